// Several processes append and rewrite records of one mailbox at the same time.
// Afterwards every appended record is there exactly once, and none is torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/messages.h"
#include "data_fixture.h"

namespace {

constexpr int kWriters = 6;
constexpr int kRunMs = 3000;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Tag(int writer, int64_t seq) {
  return "w" + std::to_string(writer) + "-" + std::to_string(seq);
}

// Every field of the record carries the writer and sequence number, so a record
// pieced together from two writes shows at once.
MessageRecord Tagged(int writer, int64_t seq) {
  MessageRecord m;
  m.fromPlanet = "W" + std::to_string(writer);
  m.toPlanet = Tag(writer, seq);
  m.sentTurn = static_cast<int16_t>(seq);
  for (auto& line : m.lines) line = Tag(writer, seq) + std::string(30, static_cast<char>('a' + writer));
  return m;
}

bool ReadMessageAt(const GameContext& ctx, int64_t index, MessageRecord& m) {
  SharedFile f(GamePath(ctx, MessageFileName(1)));
  if (OpenShared(f, MessageRecord::kSize, kReadDenyNone, kOpenExisting) != 0) return false;
  const bool present = index < FileSizeRecords(f);
  if (present) {
    uint8_t bytes[MessageRecord::kSize];
    SeekRecord(f, index);
    ReadRecord(f, bytes);
    DecodeRecord(bytes, m);
  }
  CloseShared(f);
  return present;
}

struct Report {
  int writer;
  int64_t appended;
};

// One node: appends its records and, between appends, marks and unmarks records
// of any writer (read, change the recipient, write back at the index).
[[noreturn]] void RunWriter(const std::string& directory, int writer, int start, int report) {
  SetEndProgramHook([](int code) { _exit(code == 0 ? 1 : code); });
  GameContext ctx;  // game 1 of the shared directory
  ctx.directory = directory;
  ctx.game = 1;
  char go;
  (void)!read(start, &go, 1);
  std::mt19937 gen(static_cast<unsigned>(writer) * 7919u);
  const int64_t deadline = NowMs() + kRunMs;
  int64_t appended = 0;
  while (NowMs() < deadline) {
    AppendMessageRecord(ctx, Tagged(writer, appended++));
    MessageRecord m;
    const int64_t index = static_cast<int64_t>(gen() % static_cast<unsigned>(appended * kWriters));
    if (ReadMessageAt(ctx, index, m)) {
      if (m.toPlanet == kDeletedMarker)
        m.toPlanet = Tag(m.fromPlanet.view()[1] - '0', static_cast<uint16_t>(m.sentTurn));
      else
        m.toPlanet = kDeletedMarker;
      RewriteMessageRecord(ctx, m, index);
    }
    usleep(200 + gen() % 800);  // a node does other things between its writes
  }
  const Report done{writer, appended};
  (void)!write(report, &done, sizeof done);
  _exit(0);
}

class ConcurrentMailboxTest : public DataDirTest {};

TEST_F(ConcurrentMailboxTest, AppendsAndRewritesFromManyProcessesLoseAndTearNothing) {
  int start[2], report[2];
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(report), 0);
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      close(report[0]);
      RunWriter(dir.path(), w, start[0], report[1]);
    }
    pids.push_back(pid);
  }
  close(start[0]);
  close(report[1]);
  close(start[1]);  // all start together, on a file that does not exist yet

  std::map<int, int64_t> appendedBy;
  for (size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer ended with " << status;
  }
  Report done{};
  while (read(report[0], &done, sizeof done) == sizeof done) appendedBy[done.writer] = done.appended;
  close(report[0]);
  ASSERT_EQ(appendedBy.size(), static_cast<size_t>(kWriters));

  int64_t total = 0;
  for (const auto& [w, n] : appendedBy) total += n;
  ASSERT_GT(total, kWriters * 100) << "the writers hardly ran";
  const std::string bytes = Bytes("COMM1.DAT");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(total) * MessageRecord::kSize);

  std::set<std::pair<int, int64_t>> seen;
  for (int64_t i = 0; i < total; ++i) {
    MessageRecord m;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + i * MessageRecord::kSize, m);
    const int w = m.fromPlanet.view()[1] - '0';
    ASSERT_TRUE(w >= 0 && w < kWriters) << "record " << i;
    const int64_t seq = static_cast<uint16_t>(m.sentTurn);
    // Sequence numbers above 65535 would wrap the 16-bit field; the run is far shorter.
    const MessageRecord expected = Tagged(w, seq);
    for (int k = 0; k < kMessageLines; ++k)
      ASSERT_EQ(m.lines[k], expected.lines[k].view()) << "torn record " << i;
    ASSERT_TRUE(m.toPlanet == kDeletedMarker || m.toPlanet == expected.toPlanet.view())
        << "record " << i << ": " << m.toPlanet.str();
    ASSERT_TRUE(seen.insert({w, seq}).second) << "record " << i << " appears twice";
  }
  // Every writer's records 0 .. n - 1, each exactly once.
  for (const auto& [w, n] : appendedBy)
    for (int64_t seq = 0; seq < n; ++seq) ASSERT_TRUE(seen.count({w, seq})) << Tag(w, seq) << " lost";
}

}  // namespace
