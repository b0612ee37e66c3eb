#include "runtime/shared_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "support/pty_process.h"

namespace {

// A steady clock, so that a change of the system time cannot upset the measured waits.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A child process that opens the file with the mode, holds it for holdMs and
// reports through a pipe once it holds it.
pid_t HoldInChild(const std::string& name, uint8_t mode, int holdMs) {
  // The parent blocks on this pipe until the child has tried its open, so the lock is in place
  // before the test goes on.
  int p[2];
  if (pipe(p) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    SharedFile f(name);
    char ok = OpenShared(f, 1, mode, kOpenExisting) == 0 ? 'y' : 'n';
    (void)!write(p[1], &ok, 1);
    usleep(static_cast<useconds_t>(holdMs) * 1000);
    // Leaves without running destructors or the test framework's cleanup, which belong to the
    // parent.
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early gives end of file: c stays 0 and
  // the check below fails instead of hanging.
  close(p[1]);
  char c = 0;
  (void)!read(p[0], &c, 1);
  close(p[0]);
  EXPECT_EQ(c, 'y');
  return pid;
}

// Ends the holder without waiting out its ten seconds. Once waitpid returns the process is gone
// and its locks with it, so a test may open the file next.
int ReapChild(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  return status;
}

class SharedFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, which must therefore stay declared above it.
  std::string name = dir.File("DATA.DAT");
  void SetUp() override { dir.Write("DATA.DAT", "0123456789"); }
};

TEST_F(SharedFilesTest, DenyAllWriterKeepsReaderAndWriterOutAfterRetries) {
  pid_t holder = HoldInChild(name, kWriteDenyAll, 10000);
  for (uint8_t mode : {kReadDenyNone, kWriteDenyAll}) {
    SharedFile f(name);
    int64_t start = NowMs();
    EXPECT_EQ(OpenShared(f, 1, mode, kOpenExisting), kShareConflict) << int{mode};
    // The retries really wait instead of spinning through ten attempts at once.
    EXPECT_GE(NowMs() - start, 500);
    EXPECT_FALSE(f.IsOpen());
  }
  ReapChild(holder);
}

// With extra patience an open waits out a holder past the ten attempts (about
// 0.9 s), and still gives up once the patience is spent.
TEST_F(SharedFilesTest, ExtraPatienceWaitsOutALongerHolderWithinItsBound) {
  SetExtraOpenPatienceMs(5000);
  pid_t holder = HoldInChild(name, kWriteDenyAll, 1800);
  SharedFile f(name);
  int64_t start = NowMs();
  EXPECT_EQ(OpenShared(f, 1, kWriteDenyAll, kOpenExisting), 0);
  EXPECT_GE(NowMs() - start, 1000);
  CloseShared(f);
  ReapChild(holder);

  SetExtraOpenPatienceMs(600);
  holder = HoldInChild(name, kWriteDenyAll, 10000);
  start = NowMs();
  EXPECT_EQ(OpenShared(f, 1, kReadDenyNone, kOpenExisting), kShareConflict);
  const int64_t waited = NowMs() - start;
  EXPECT_GE(waited, 1400);
  EXPECT_LT(waited, 4000);
  SetExtraOpenPatienceMs(0);
  ReapChild(holder);
}

TEST_F(SharedFilesTest, ReadersNeverBlockEachOther) {
  pid_t holder = HoldInChild(name, kReadDenyNone, 10000);
  SharedFile f(name);
  int64_t start = NowMs();
  ASSERT_EQ(OpenShared(f, 1, kReadDenyNone, kOpenExisting), 0);
  // Far below the retry time, which shows that the open succeeded without waiting.
  EXPECT_LT(NowMs() - start, 100);
  char c;
  ReadRecord(f, &c);
  EXPECT_EQ(c, '0');
  CloseShared(f);
  // ...but a reader keeps a writer out.
  SharedFile w(name);
  EXPECT_EQ(OpenShared(w, 1, kWriteDenyAll, kOpenExisting), kShareConflict);
  ReapChild(holder);
}

TEST_F(SharedFilesTest, ShortHoldIsWaitedOut) {
  // 250 ms is shorter than the 500 ms that the retries last at least, so the open succeeds once
  // the child lets go.
  pid_t holder = HoldInChild(name, kWriteDenyAll, 250);
  SharedFile f(name);
  EXPECT_EQ(OpenShared(f, 1, kWriteDenyAll, kOpenExisting), 0);
  CloseShared(f);
  ReapChild(holder);
}

// Classic POSIX record locks belong to the process: they would not conflict here, and closing any
// descriptor of the file would drop them all. This test rules out a lock of that kind.
TEST_F(SharedFilesTest, TwoOpensInOneProcessConflictAndClosingOneKeepsTheOther) {
  SharedFile a(name), b(name), c(name);
  ASSERT_EQ(OpenShared(a, 1, kWriteDenyAll, kOpenExisting), 0);
  EXPECT_EQ(OpenShared(b, 1, kReadDenyNone, kOpenExisting), kShareConflict);
  CloseShared(a);
  ASSERT_EQ(OpenShared(b, 1, kReadDenyNone, kOpenExisting), 0);
  ASSERT_EQ(OpenShared(c, 1, kReadDenyNone, kOpenExisting), 0);
  CloseShared(c);
  // b still holds its lock after c was closed.
  SharedFile w(name);
  EXPECT_EQ(OpenShared(w, 1, kWriteDenyAll, kOpenExisting), kShareConflict);
}

// The file may be emptied only once the lock is held. Truncating as part of the open would wipe
// the holder's data before the conflict was noticed.
TEST_F(SharedFilesTest, CreateNeverEmptiesAFileUnderItsHolder) {
  pid_t holder = HoldInChild(name, kReadDenyNone, 10000);
  SharedFile f(name);
  EXPECT_EQ(OpenShared(f, 1, kWriteDenyAll, kOpenCreate), kShareConflict);
  EXPECT_EQ(dir.Read("DATA.DAT"), "0123456789");
  ReapChild(holder);
  ASSERT_EQ(OpenShared(f, 1, kWriteDenyAll, kOpenCreate), 0);
  EXPECT_EQ(FileSizeRecords(f), 0);
  CloseShared(f);
}

TEST_F(SharedFilesTest, RecordsAndPartialTail) {
  SharedFile f(name);
  ASSERT_EQ(OpenShared(f, 3, kWriteDenyAll, kOpenExisting), 0);
  EXPECT_EQ(FileSizeRecords(f), 3);  // ten bytes: three whole records, a partial tail
  // Record 3 starts at byte 9, so the write replaces the partial tail "9" and the file ends up as
  // 12 bytes, four whole records.
  SeekRecord(f, FileSizeRecords(f));
  WriteRecord(f, "abc");
  EXPECT_EQ(FileSizeRecords(f), 4);
  CloseShared(f);
  ASSERT_EQ(OpenShared(f, 3, kReadDenyNone, kOpenExisting), 0);
  // Records count from 0, so record 1 covers bytes 3 to 5.
  SeekRecord(f, 1);
  char rec[3];
  ReadRecord(f, rec);
  EXPECT_EQ(std::string(rec, 3), "345");
  CloseShared(f);
  EXPECT_EQ(dir.Read("DATA.DAT"), "012345678abc");
}

// Lines end at CR LF or a bare LF, and the byte 0x1A ends the text for reading. Appending goes to
// the real end of the file, behind that byte, and writes CR LF.
TEST_F(SharedFilesTest, TextLines) {
  dir.Write("T.TXT", "one\r\ntwo\nthree\x1Atail");
  SharedFile f(dir.File("T.TXT"));
  ASSERT_EQ(OpenSharedText(f, kReadDenyNone, kOpenExisting), 0);
  std::string line;
  std::vector<std::string> lines;
  while (ReadTextLine(f, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  CloseShared(f);
  ASSERT_EQ(OpenSharedText(f, kWriteDenyWrite, kOpenAppend), 0);
  WriteTextLine(f, "more");
  CloseShared(f);
  EXPECT_EQ(dir.Read("T.TXT"), std::string("one\r\ntwo\nthree\x1Atailmore\r\n"));
}

// Lines in pieces of at most four bytes: a long line goes on piece after
// piece, a CR LF is never torn apart (the CR before an LF is not text), a lone
// CR is text, a line cut off by the end of the file still ends.
TEST_F(SharedFilesTest, TextPieces) {
  dir.Write("T.TXT", "abcdefghij\r\nabc\r\n\r\nab\rcd\nlast");
  SharedFile f(dir.File("T.TXT"));
  ASSERT_EQ(OpenSharedText(f, kReadDenyNone, kOpenExisting), 0);
  std::vector<std::string> seen;
  std::string piece;
  for (TextPiece read; (read = ReadTextPiece(f, piece, 4)) != TextPiece::kEnd;)
    seen.push_back(piece + (read == TextPiece::kPart ? "+" : "|"));
  EXPECT_EQ(seen, (std::vector<std::string>{"abcd+", "efgh+", "ij|", "abc|", "|", "ab\rc+", "d|", "last|"}));
  CloseShared(f);
}

TEST_F(SharedFilesTest, FileExistsAndPathIsValid) {
  EXPECT_TRUE(FileExists(name));
  EXPECT_FALSE(FileExists(dir.File("NONE.DAT")));
  // The check must not leave traces: no missing directory is made, and a new name is not left as
  // an empty file.
  EXPECT_FALSE(PathIsValid(dir.File("nodir/X.LOG")));
  EXPECT_FALSE(dir.Exists("nodir"));
  EXPECT_TRUE(PathIsValid(dir.File("NEW.LOG")));
  EXPECT_FALSE(dir.Exists("NEW.LOG"));
  // A file another program holds is a valid place; it is left alone.
  pid_t holder = HoldInChild(name, kWriteDenyAll, 10000);
  EXPECT_TRUE(PathIsValid(name));
  EXPECT_EQ(dir.Read("DATA.DAT"), "0123456789");
  ReapChild(holder);
}

TEST_F(SharedFilesTest, TransferOnFailedOpenIsAnIoErrorStop) {
  SharedFile f(dir.File("MISSING.DAT"));
  EXPECT_EQ(OpenShared(f, 1, kReadDenyNone, kOpenExisting), 2);
  // The stop ends the process, so it runs in a child. Exit code 0 would mean that the read
  // returned.
  pid_t pid = fork();
  if (pid == 0) {
    char c;
    ReadRecord(f, &c);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 103);
}

// Blanks around the value are trimmed and a directory gets ERR.LOG added. A place that cannot be
// written gives an empty name.
TEST(ErrorLogName, FromVrxlog) {
  TempDir dir;
  mkdir(dir.File("LOGS").c_str(), 0777);
  mkdir(dir.File("log.d").c_str(), 0777);
  struct Case {
    std::string value, want;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {dir.File("LOGS"), dir.File("LOGS/ERR.LOG")},
      {"  " + dir.File("LOGS/") + "  ", dir.File("LOGS/ERR.LOG")},
      {dir.File("DOOR.ERR"), dir.File("DOOR.ERR")},
      {dir.File("log.d"), dir.File("log.d/ERR.LOG")},  // an existing directory with a dot
      {"LOGS", dir.File("LOGS/ERR.LOG")},              // relative to the current directory
      {dir.File("NOPE"), ""},
      {dir.File("NOPE/X.ERR"), ""},
      {"/proc/vanto-cannot-write.log", ""},
      {std::string(300, 'a'), ""},
  };
  // The second argument stands in for the current directory, which only the relative "LOGS" case
  // depends on.
  for (const auto& c : cases) EXPECT_EQ(ResolveErrorLogName(c.value, dir.path()), c.want) << c.value;
}

}  // namespace
