// The costs of a game directory on a shared volume against a local directory,
// in one run: vanturn over the same registry, the door entering a game, a key
// in the game to its screen, the message reader's walk, the compaction of a
// mailbox and one lock call. It reports; it asserts nothing.
//
// Usage: volume-bench VOLUME_DIR LOCAL_DIR [--runs N] [--records N]
//                     [--vanturn PROGRAM] [--vanto PROGRAM]
// (bench/volume-bench, as root, mounts a GlusterFS volume the way
// scripts/multihost-test does and runs this on it.)
// --runs: repetitions of each timing (default 3, the median is shown);
// --records: messages, news items and offers per game of vanturn's registry
// (default 300; bench/vanturn-run builds it);
// --vanturn, --vanto: another build of the programs to measure (an older one,
// to compare). The compaction and the lock call are this build's own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "e2e/vanturn_fixture.h"
#include "support/pty_process.h"
#include "turn/housekeeping.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string vantoProgram = VANTO_BIN, vanturnProgram = VANTURN_BIN;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool Fresh(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return std::filesystem::create_directories(dir, ec);
}

// Runs the program with its standard output (and, with `output`, its errors)
// into `output` or nowhere; the exit code.
int Run(const std::vector<std::string>& args, const std::string& dir = ".", std::string* output = nullptr) {
  int p[2];
  if (pipe(p) != 0) return 125;
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    close(p[0]);
    dup2(p[1], 1);
    if (output) dup2(p[1], 2);
    close(p[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(p[1]);
  char buf[65536];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
    if (output) output->append(buf, static_cast<size_t>(n));
  close(p[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The door in local mode under a pseudo-terminal; Await waits for a text shown
// after the last keys sent.
class Door {
 public:
  explicit Door(const std::string& dir) {
    PtyProcess::Options options;
    options.directory = dir;
    options.env = {"VANTO_SEED=4711"};
    pty_ = std::make_unique<PtyProcess>(vantoProgram, std::vector<std::string>{"/L"}, options);
  }
  void Send(std::string_view keys) {
    mark_ = pty_->output().size();
    pty_->Send(keys);
  }
  bool Await(std::string_view text, int timeoutMs = 30000) {
    const bool ok = pty_->WaitFor(
        [&](const ScreenModel&) { return PlainText(pty_->output().substr(mark_)).find(text) != std::string::npos; },
        timeoutMs);
    if (!ok) std::fprintf(stderr, "volume-bench: no \"%.*s\" on\n%s\n", static_cast<int>(text.size()), text.data(),
                          pty_->screen().Dump().c_str());
    return ok;
  }
  // The time from the keys to the text on the screen, ms; -1 when it never came.
  double Time(std::string_view keys, std::string_view text) {
    const auto start = Clock::now();
    Send(keys);
    return Await(text) ? MsSince(start) : -1;
  }
  int Quit() {
    Send("q");
    return pty_->WaitExit(30000);
  }

 private:
  std::unique_ptr<PtyProcess> pty_;
  size_t mark_ = 0;
};

struct Figures {
  double vanturn = -1, enter = -1, key = -1, walk = -1, compaction = -1, lock = -1;
  bool ok = true;
};

constexpr int kDoorMessages = 200;  // in the door's game, every tenth for the caller

// One game of 20 planets, the caller's in slot 0, and a mailbox of
// kDoorMessages messages.
void WriteDoorGame(const std::string& dir) {
  GameFixture game("Benchgame", 5, 2, 20);
  game.game.userNames[0] = "Tester";
  game.planets[0].userName = "Tester";
  for (size_t i = 0; i < game.planets.size(); ++i) {
    game.planets[i].locationX = static_cast<int16_t>(1 + i * 2);
    game.planets[i].locationY = static_cast<int16_t>(1 + i);
  }
  std::vector<MessageRecord> mail;
  for (int i = 0; i < kDoorMessages; ++i) {
    MessageRecord m = Message(game.planets[static_cast<size_t>(i % 10 == 0 ? 0 : 1 + i % 19)].planetName.str(),
                              "Message " + std::to_string(i));
    m.fromPlanet = game.planets[5].planetName.view();
    mail.push_back(m);
  }
  TempDir files;
  WriteGames(files, {game});
  files.Write(MessageFileName(1), Bytes(mail));
  for (const auto& f : std::filesystem::directory_iterator(files.path()))
    std::filesystem::copy_file(f.path(), dir + "/" + f.path().filename().string());
}

// The door's paths in one call: entering the game and leaving it, a menu key
// in the game, and the reader's walk over the caller's messages (held, so the
// next walk finds them again).
void MeasureDoor(const std::string& dir, int runs, Figures& f) {
  if (!Fresh(dir)) {
    f.ok = false;
    return;
  }
  WriteDoorGame(dir);
  Door door(dir);
  if (!door.Await("Enter Name:")) return void(f.ok = false);
  door.Send("Tester\r");
  if (!door.Await("Do you have ANSI? (Y/n)")) return void(f.ok = false);
  door.Send("\r");
  if (!door.Await("Quit Vanto")) return void(f.ok = false);
  std::vector<double> enter, key, walk;
  for (int r = 0; r < runs && f.ok; ++r) {
    enter.push_back(door.Time("e\r", "Main Menu"));
    for (int k = 0; k < 10; ++k) {
      key.push_back(door.Time("e", "Empire Menu"));
      key.push_back(door.Time("m", "Main Menu"));
    }
    if (door.Time("t", "Trade Menu") < 0) return void(f.ok = false);
    // The first message, then each next one: one step of the walk each.
    if (door.Time("r", "Hold Message") < 0) return void(f.ok = false);
    for (int m = 1; m < kDoorMessages / 10; ++m) walk.push_back(door.Time("h", "Hold Message"));
    if (door.Time("h", "Read Messages") < 0 || door.Time("m", "Main Menu") < 0 ||
        door.Time("x", "Enter A Game") < 0)
      return void(f.ok = false);
    for (const auto* v : {&enter, &key, &walk})
      if (std::find(v->begin(), v->end(), -1.0) != v->end()) f.ok = false;
  }
  if (door.Quit() != 0) f.ok = false;
  f.enter = Median(enter);
  f.key = Median(key);
  f.walk = Median(walk);
}

// vanturn over bench/vanturn-run's registry, built anew for each run.
void MeasureVanturn(const std::string& dir, int runs, int records, Figures& f) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    if (!Fresh(dir) || Run({VANTURN_RUN_BIN, "--build-only", dir, std::to_string(records)}) != 0) {
      f.ok = false;
      return;
    }
    std::string output;
    const auto start = Clock::now();
    const int code = Run({vanturnProgram}, dir, &output);
    times.push_back(MsSince(start));
    if (code != 0) {
      std::fprintf(stderr, "volume-bench: vanturn ended with %d:\n%s\n", code, output.c_str());
      f.ok = false;
      return;
    }
  }
  f.vanturn = Median(times);
}

// The turn processor's compaction of one mailbox of `records` messages, a
// third of them deleted.
void MeasureCompaction(const std::string& dir, int runs, int records, Figures& f) {
  std::vector<MessageRecord> mail;
  for (int i = 0; i < records; ++i) mail.push_back(Message(i % 3 == 0 ? "DEL" : "Someone", "A line"));
  const std::string bytes = Bytes(mail);
  const std::string home = std::filesystem::current_path();
  std::vector<double> times;
  for (int r = 0; r < runs && f.ok; ++r) {
    if (!Fresh(dir)) return void(f.ok = false);
    {
      FILE* out = std::fopen((dir + "/COMM1.DAT").c_str(), "wb");
      if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) f.ok = false;
      if (out) std::fclose(out);
    }
    std::filesystem::current_path(dir);
    const auto start = Clock::now();
    CompactFile("COMM1.DAT", MessageRecord::kSize,
                [](const uint8_t* m) { return AddresseeOf(m).view() != "DEL"; });
    times.push_back(MsSince(start));
    std::filesystem::current_path(home);
    if (std::filesystem::file_size(dir + "/COMM1.DAT") != MessageRecord::kSize * static_cast<size_t>(records - (records + 2) / 3))
      f.ok = false;
  }
  f.compaction = Median(times);
}

// One lock call: a write lock taken or released, the mean of 400, in µs.
void MeasureLock(const std::string& dir, Figures& f) {
  const int fd = ::open((dir + "/COST.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return void(f.ok = false);
  const int n = 200;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) f.ok = false;
    fl.l_type = F_UNLCK;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) f.ok = false;
  }
  f.lock = 1000.0 * MsSince(start) / (2.0 * n);
  ::close(fd);
}

void Row(const char* what, double volume, double local, const char* unit) {
  char ratio[32] = "-";
  if (volume >= 0 && local > 0) std::snprintf(ratio, sizeof ratio, "%.1fx", volume / local);
  std::printf("%-60s %10.3f %10.3f %-3s %8s\n", what, volume, local, unit, ratio);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> dirs;
  int runs = 3, records = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--runs" || a == "--records") && i + 1 < argc) {
      (a == "--runs" ? runs : records) = std::max(1, std::atoi(argv[++i]));
    } else if ((a == "--vanturn" || a == "--vanto") && i + 1 < argc) {
      (a == "--vanturn" ? vanturnProgram : vantoProgram) = std::filesystem::absolute(argv[++i]).string();
    } else if (!a.empty() && a[0] != '-') {
      dirs.push_back(a);
    } else {
      std::fprintf(stderr, "usage: volume-bench VOLUME_DIR LOCAL_DIR [--runs N] [--records N] [--vanturn PROGRAM] [--vanto PROGRAM]\n");
      return 64;
    }
  }
  if (dirs.size() != 2) {
    std::fprintf(stderr, "usage: volume-bench VOLUME_DIR LOCAL_DIR [--runs N] [--records N]\n");
    return 64;
  }
  setenv("VANTURN_PAUSE_MS", "0", 1);
  unsetenv("VANTURN_LOCK_WAIT");
  std::printf("vanturn: %s\nvanto: %s\n", vanturnProgram.c_str(), vantoProgram.c_str());
  Figures f[2];
  for (int p = 0; p < 2; ++p) {
    const std::string base = dirs[static_cast<size_t>(p)] + "/volume-bench";
    MeasureVanturn(base + "/turn", runs, records, f[p]);
    MeasureDoor(base + "/door", runs, f[p]);
    MeasureCompaction(base + "/compaction", runs, 3 * records, f[p]);
    MeasureLock(base, f[p]);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  std::printf("%-60s %10s %10s %-3s %8s\n", "", "volume", "local", "", "ratio");
  Row(("vanturn, 15 games x 20 planets, " + std::to_string(records) + " records per file").c_str(), f[0].vanturn,
      f[1].vanturn, "ms");
  Row("door: enter a game, key to Main Menu", f[0].enter, f[1].enter, "ms");
  Row("door: a menu key in the game, key to its screen", f[0].key, f[1].key, "ms");
  Row(("door: reader's walk, key to next message (1 in 10 of " + std::to_string(kDoorMessages) + ")").c_str(),
      f[0].walk, f[1].walk, "ms");
  Row(("compaction: a mailbox of " + std::to_string(3 * records) + " messages, a third deleted").c_str(),
      f[0].compaction, f[1].compaction, "ms");
  Row("one lock call (take or release)", f[0].lock, f[1].lock, "us");
  std::printf("(the median of %d runs each; the door's keys the median of all its presses)\n", runs);
  if (!f[0].ok || !f[1].ok) {
    std::fprintf(stderr, "volume-bench: a measurement went wrong (see above)\n");
    return 1;
  }
  return 0;
}
