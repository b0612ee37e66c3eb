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
// --syscalls: also runs vanturn, and the door entering and leaving its game
// ten times, under strace -f -c -w, and shows where their time goes by system
// call on the volume and locally (the door's calls per visit: ten visits less
// none).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "e2e/vanturn_fixture.h"
#include "support/pty_process.h"
#include "turn/housekeeping.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string vantoProgram = VANTO_BIN, vanturnProgram = VANTURN_BIN;
const char* const kStrace = "/usr/bin/strace";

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
  // trace: the file for strace -f -c -w's summary of the door's calls, or empty.
  explicit Door(const std::string& dir, const std::string& trace = "") {
    PtyProcess::Options options;
    options.directory = dir;
    options.env = {"VANTO_SEED=4711"};
    if (trace.empty())
      pty_ = std::make_unique<PtyProcess>(vantoProgram, std::vector<std::string>{"/L"}, options);
    else
      pty_ = std::make_unique<PtyProcess>(
          kStrace, std::vector<std::string>{"-f", "-c", "-w", "-o", trace, vantoProgram, "/L"}, options);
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

// strace -c's summary: the seconds and the calls of each system call.
struct Calls {
  double seconds = 0;
  double calls = 0;
};
using CallTable = std::map<std::string, Calls>;

CallTable ReadCalls(const std::string& file) {
  CallTable t;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // % time, seconds, usecs/call, calls, [errors,] syscall
    if (w.size() < 5 || !std::isdigit(static_cast<unsigned char>(w[0][0])) || w.back() == "total") continue;
    t[w.back()] = {std::atof(w[1].c_str()), std::atof(w[3].c_str())};
  }
  return t;
}

CallTable Less(CallTable a, const CallTable& b, double divisor) {
  for (auto& [name, c] : a) {
    if (auto it = b.find(name); it != b.end()) {
      c.seconds -= it->second.seconds;
      c.calls -= it->second.calls;
    }
    c.seconds /= divisor;
    c.calls /= divisor;
  }
  return a;
}

// The calls that took the most time on the volume, with the same calls locally.
void ShowCalls(const std::string& what, const CallTable& volume, const CallTable& local, const char* unit,
               double scale) {
  std::vector<std::pair<std::string, Calls>> rows(volume.begin(), volume.end());
  std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.second.seconds > y.second.seconds; });
  double total = 0, calls = 0, localTotal = 0, localCalls = 0;
  for (const auto& [name, c] : volume) total += c.seconds, calls += c.calls;
  for (const auto& [name, c] : local) localTotal += c.seconds, localCalls += c.calls;
  std::printf("\n%s: system calls by their time on the volume (strace -f -c -w)\n", what.c_str());
  std::printf("  %-18s %10s %12s %12s\n", "call", "calls", (std::string("volume ") + unit).c_str(),
              (std::string("local ") + unit).c_str());
  for (size_t i = 0; i < rows.size() && i < 10; ++i) {
    const auto it = local.find(rows[i].first);
    std::printf("  %-18s %10.1f %12.3f %12.3f\n", rows[i].first.c_str(), rows[i].second.calls,
                rows[i].second.seconds * scale, it == local.end() ? 0.0 : it->second.seconds * scale);
  }
  std::printf("  %-18s %10.1f %12.3f %12.3f  (local: %.1f calls)\n", "all", calls, total * scale, localTotal * scale,
              localCalls);
}

bool TraceDoor(const std::string& dir, int visits, const std::string& trace) {
  if (!Fresh(dir)) return false;
  WriteDoorGame(dir);
  Door door(dir, trace);
  if (!door.Await("Enter Name:")) return false;
  door.Send("Tester\r");
  if (!door.Await("Do you have ANSI? (Y/n)")) return false;
  door.Send("\r");
  if (!door.Await("Quit Vanto")) return false;
  for (int v = 0; v < visits; ++v)
    if (door.Time("e\r", "Main Menu") < 0 || door.Time("x", "Enter A Game") < 0) return false;
  return door.Quit() == 0;
}

// The system calls of vanturn's run and of the door's visits at each place.
bool TraceCalls(const std::vector<std::string>& dirs, int records) {
  if (access(kStrace, X_OK) != 0) {
    std::printf("\n(no %s: no system calls shown)\n", kStrace);
    return true;
  }
  CallTable turn[2], visit[2];
  const std::string traces = std::filesystem::temp_directory_path() / ("volume-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(traces);
  bool ok = true;
  for (int p = 0; p < 2 && ok; ++p) {
    const std::string base = dirs[static_cast<size_t>(p)] + "/volume-bench";
    const std::string tag = traces + "/" + std::to_string(p);
    std::string output;
    ok = Fresh(base + "/turn") && Run({VANTURN_RUN_BIN, "--build-only", base + "/turn", std::to_string(records)}) == 0 &&
         Run({kStrace, "-f", "-c", "-w", "-o", tag + ".turn", vanturnProgram}, base + "/turn", &output) == 0;
    if (!ok) std::fprintf(stderr, "volume-bench: vanturn under strace:\n%s\n", output.c_str());
    ok = ok && TraceDoor(base + "/door", 0, tag + ".door0") && TraceDoor(base + "/door", 10, tag + ".door10");
    turn[p] = ReadCalls(tag + ".turn");
    visit[p] = Less(ReadCalls(tag + ".door10"), ReadCalls(tag + ".door0"), 10);
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(traces, ec);
  if (!ok) return false;
  ShowCalls("vanturn, one run", turn[0], turn[1], "s", 1);
  ShowCalls("door: one visit (enter the game, leave it)", visit[0], visit[1], "ms", 1000);
  return true;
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
  bool syscalls = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--runs" || a == "--records") && i + 1 < argc) {
      (a == "--runs" ? runs : records) = std::max(1, std::atoi(argv[++i]));
    } else if ((a == "--vanturn" || a == "--vanto") && i + 1 < argc) {
      (a == "--vanturn" ? vanturnProgram : vantoProgram) = std::filesystem::absolute(argv[++i]).string();
    } else if (a == "--syscalls") {
      syscalls = true;
    } else if (!a.empty() && a[0] != '-') {
      dirs.push_back(a);
    } else {
      std::fprintf(stderr, "usage: volume-bench VOLUME_DIR LOCAL_DIR [--runs N] [--records N] [--vanturn PROGRAM] [--vanto PROGRAM] [--syscalls]\n");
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
  if (syscalls && !TraceCalls(dirs, records)) {
    std::fprintf(stderr, "volume-bench: the runs under strace went wrong (see above)\n");
    return 1;
  }
  if (!f[0].ok || !f[1].ok) {
    std::fprintf(stderr, "volume-bench: a measurement went wrong (see above)\n");
    return 1;
  }
  return 0;
}
