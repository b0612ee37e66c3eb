// The door's costs at rest and per key, against a bare C door that blocks in
// poll (written and compiled by this program with cc):
//
// 1. Start to first screen: from fork to the first prompt on the caller's side,
//    local (a pseudo-terminal) and on a socket handed over through DOOR32.SYS.
// 2. A key press in the lobby menu (the cursor moving down a row): the system
//    calls the door makes for it (strace -c -f attached for the keys) and its
//    processor time (from /proc/<pid>/schedstat).
// 3. Idle: 1 and 100 doors on sockets waiting for a key for a few seconds: the
//    processor time they use and their memory from /proc/<pid>/smaps_rollup
//    (private, private dirty, proportional share).
//
//   door-bench [--starts N] [--keys N] [--seconds N] [--doors N] [--vanto PROGRAM]
//
// It measures and reports; it asserts nothing.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The door's socket in the child, named in DOOR32.SYS.
constexpr int kCallerFd = 3;

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Reads a screen and echoes each key as a small screen update, to the pty
// (the sysop's side) and, given a socket, to the caller too.
constexpr const char* kBareDoorSource = R"(#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
int main(int argc, char** argv) {
  int sock = argc > 1 ? atoi(argv[1]) : -1;
  struct termios raw;
  tcgetattr(0, &raw);
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  char screen[2048];
  int n = snprintf(screen, sizeof screen, "\x1b[2J\x1b[HBare door\r\n");
  while (n < 1900) n += snprintf(screen + n, sizeof screen - n, "\x1b[1;37mA row of the bare door's screen\r\n");
  write(1, screen, n);
  if (sock >= 0) write(sock, screen, n);
  struct pollfd p[2] = {{0, POLLIN, 0}, {sock, POLLIN, 0}};
  int count = sock >= 0 ? 2 : 1;
  char key[64], out[32];
  for (;;) {
    if (poll(p, count, -1) <= 0) continue;
    for (int i = 0; i < count; ++i) {
      if (!p[i].revents) continue;
      ssize_t r = read(p[i].fd, key, sizeof key);
      if (r <= 0) return 0;
      int m = snprintf(out, sizeof out, "\x1b[5;5H%c", key[0]);
      write(1, out, m);
      if (sock >= 0) write(sock, out, m);
    }
  }
}
)";

struct Door {
  pid_t pid = -1;
  int master = -1;  // the pseudo-terminal: the sysop's side
  int caller = -1;  // the socket's other end; -1 in local mode
  std::string seen;  // what the caller's side has shown so far
  int CallerSide() const { return caller >= 0 ? caller : master; }
};

struct Program {
  std::string name;
  std::vector<std::string> argv;  // "{fd}" becomes the socket's number in socket mode
  bool door32 = false;            // vanto: reads the socket's number from DOOR32.SYS
};

void WriteDoor32(const std::string& dir) {
  std::ofstream(dir + "/DOOR32.SYS") << "2\r\n"
                                     << kCallerFd
                                     << "\r\n38400\r\nBench\r\n1\r\nJohn Smith\r\nNeo\r\n100\r\n60\r\n1\r\n1\r\n";
}

Door Start(const Program& program, bool socket, const std::string& dir) {
  Door door;
  int pair[2] = {-1, -1};
  if (socket) {
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    fcntl(pair[0], F_SETFD, FD_CLOEXEC);
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  door.pid = forkpty(&door.master, nullptr, nullptr, &size);
  if (door.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (socket) {
      dup2(pair[1], kCallerFd);
      if (pair[1] != kCallerFd) close(pair[1]);
    }
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    std::vector<std::string> args = program.argv;
    if (program.door32 && socket) args.push_back("/T:" + dir);
    if (program.door32 && !socket) args.push_back("/L");
    if (!program.door32 && socket) args.push_back(std::to_string(kCallerFd));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  fcntl(door.master, F_SETFD, FD_CLOEXEC);
  if (socket) {
    close(pair[1]);
    door.caller = pair[0];
  }
  return door;
}

// Reads both sides until the caller's side has shown `marker` (true) or the
// time is up. The sysop's side is drained too, so the door never blocks on it.
bool ReadUntil(Door& door, const std::string& marker, double timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  char buffer[8192];
  while (door.seen.find(marker) == std::string::npos) {
    const double left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p[2] = {{door.master, POLLIN, 0}, {door.caller, POLLIN, 0}};
    if (poll(p, door.caller >= 0 ? 2 : 1, static_cast<int>(left) + 1) <= 0) continue;
    for (auto& q : p) {
      if (!(q.revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(q.fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      if (q.fd == door.CallerSide()) door.seen.append(buffer, static_cast<size_t>(n));
    }
  }
  return true;
}

// Reads both sides until neither has said anything for `quietMs`.
void ReadUntilQuiet(Door& door, double quietMs) {
  char buffer[8192];
  for (;;) {
    pollfd p[2] = {{door.master, POLLIN, 0}, {door.caller, POLLIN, 0}};
    if (poll(p, door.caller >= 0 ? 2 : 1, static_cast<int>(quietMs)) <= 0) return;
    for (auto& q : p)
      if ((q.revents & (POLLIN | POLLHUP)) && read(q.fd, buffer, sizeof buffer) <= 0) return;
  }
}

void Stop(Door& door) {
  if (door.caller >= 0) close(door.caller);  // the caller hangs up
  kill(door.pid, SIGTERM);
  ReadUntilQuiet(door, 50);
  int status = 0;
  if (waitpid(door.pid, &status, WNOHANG) != door.pid) {
    kill(door.pid, SIGKILL);
    waitpid(door.pid, &status, 0);
  }
  close(door.master);
  door = Door{};
}

// Processor time of a process and all its threads so far, in ms (on the CPU,
// user and kernel).
double CpuMsAllThreads(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(t.path() / "schedstat");
    double ns = 0;
    in >> ns;
    total += ns / 1e6;
  }
  return total;
}

// A process's memory from /proc/<pid>/smaps_rollup, in KB: private (pages no
// other process maps: clean, as the program's own file pages when it runs
// alone, and dirty), private dirty (written pages: what each further door
// really costs) and its proportional share.
struct Memory {
  double privateKb = 0, dirtyKb = 0, pssKb = 0;
};

Memory MemoryOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key, unit;
  double kb = 0;
  Memory m;
  std::getline(in, unit);  // the address range of the rollup
  while (in >> key >> kb >> unit) {
    if (key == "Private_Clean:" || key == "Private_Dirty:") m.privateKb += kb;
    if (key == "Private_Dirty:") m.dirtyKb += kb;
    if (key == "Pss:") m.pssKb += kb;
  }
  return m;
}

// The prompts the program shows first, and what brings it to the keys.
struct Script {
  std::string firstScreen;  // shown on the caller's side once the first screen is out
  std::vector<std::pair<std::string, std::string>> answers;  // send, then wait for
  std::string key;  // the key pressed over and over
};

Script ScriptFor(const Program& program, bool socket) {
  if (!program.door32) return {"Bare door", {}, "2"};
  Script s;
  s.firstScreen = socket ? "(Y/n)" : "Enter Name:";
  if (!socket) s.answers.push_back({"Bench\r", "(Y/n)"});
  s.answers.push_back({"Y", "Quit Vanto"});
  s.key = "2";
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct StartCase {
  const Program* program;
  bool socket;
  std::vector<double> times;
  bool failed = false;
};

// The starts of every program and mode take turns, so that a change in the
// machine's load falls on all of them alike.
void StartTimes(std::vector<StartCase>& cases, int starts, const std::string& dir) {
  for (int i = 0; i < starts; ++i) {
    for (StartCase& c : cases) {
      if (c.failed) continue;
      const Script script = ScriptFor(*c.program, c.socket);
      const double t0 = NowMs();
      Door door = Start(*c.program, c.socket, dir);
      if (ReadUntil(door, script.firstScreen, 5000))
        c.times.push_back(NowMs() - t0);
      else
        c.failed = true;
      Stop(door);
    }
  }
  for (const StartCase& c : cases) {
    const char* mode = c.socket ? "socket" : "local";
    if (c.failed || c.times.empty()) {
      std::printf("  %-10s %-6s no first screen\n", c.program->name.c_str(), mode);
      continue;
    }
    std::printf("  %-10s %-6s first screen after %.2f ms (median of %d, fastest %.2f ms)\n",
                c.program->name.c_str(), mode, Median(c.times), starts,
                *std::min_element(c.times.begin(), c.times.end()));
  }
}

// Presses the key `keys` times, each after the last update is out.
void PressKeys(Door& door, const std::string& key, int keys) {
  for (int i = 0; i < keys; ++i) {
    const size_t before = door.seen.size();
    if (write(door.CallerSide(), key.data(), key.size()) < 0) return;
    // The update: something on the caller's side, then a quiet moment.
    const double deadline = NowMs() + 2000;
    char buffer[8192];
    while (door.seen.size() == before && NowMs() < deadline) {
      pollfd p[2] = {{door.master, POLLIN, 0}, {door.caller, POLLIN, 0}};
      if (poll(p, door.caller >= 0 ? 2 : 1, 100) <= 0) continue;
      for (auto& q : p) {
        if (!(q.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(q.fd, buffer, sizeof buffer);
        if (n > 0 && q.fd == door.CallerSide()) door.seen.append(buffer, static_cast<size_t>(n));
      }
    }
    ReadUntilQuiet(door, 3);
  }
}

// Parses strace -c output: total calls, and "name n" for each call.
std::string StraceSummary(const std::string& file, int keys, double& perKey) {
  std::ifstream in(file);
  std::string line, parts;
  perKey = -1;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 5 || f[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    const double calls = std::atof(f[3].c_str());
    if (f.back() == "total") {
      perKey = calls / keys;
      continue;
    }
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.2g", parts.empty() ? "" : ", ", f.back().c_str(), calls / keys);
    parts += part;
  }
  return parts;
}

void KeyCosts(const Program& program, bool socket, int keys, const std::string& dir) {
  const Script script = ScriptFor(program, socket);
  const char* mode = socket ? "socket" : "local";
  Door door = Start(program, socket, dir);
  bool ready = ReadUntil(door, script.firstScreen, 5000);
  for (const auto& [send, wait] : script.answers) {
    if (!ready) break;
    ready = write(door.CallerSide(), send.data(), send.size()) >= 0 && ReadUntil(door, wait, 5000);
  }
  if (!ready) {
    std::printf("  %-10s %-6s did not reach its keys\n", program.name.c_str(), mode);
    Stop(door);
    return;
  }
  ReadUntilQuiet(door, 50);
  // Processor time, without a tracer.
  const double cpu0 = CpuMsAllThreads(door.pid);
  PressKeys(door, script.key, keys);
  const double cpuPerKeyUs = (CpuMsAllThreads(door.pid) - cpu0) * 1000 / keys;

  // System calls, with strace attached for the keys only.
  const std::string out = dir + "/strace.out";
  pid_t tracer = fork();
  if (tracer == 0) {
    const std::string pid = std::to_string(door.pid);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execlp("strace", "strace", "-c", "-f", "-o", out.c_str(), "-p", pid.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  usleep(500 * 1000);  // attached
  PressKeys(door, script.key, keys);
  ReadUntilQuiet(door, 20);
  kill(tracer, SIGINT);
  int status = 0;
  waitpid(tracer, &status, 0);
  double callsPerKey = -1;
  const std::string parts = StraceSummary(out, keys, callsPerKey);
  std::filesystem::remove(out);
  Stop(door);
  if (callsPerKey < 0)
    std::printf("  %-10s %-6s per key: %.0f us CPU; no strace summary (is strace installed?)\n",
                program.name.c_str(), mode, cpuPerKeyUs);
  else
    std::printf("  %-10s %-6s per key: %.1f system calls (%s), %.0f us CPU\n", program.name.c_str(), mode,
                callsPerKey, parts.c_str(), cpuPerKeyUs);
}

void Idle(const Program& program, int doors, int seconds, const std::string& base) {
  const Script script = ScriptFor(program, true);
  std::vector<Door> started;
  for (int i = 0; i < doors; ++i) {
    const std::string dir = base + "/idle" + std::to_string(i);
    std::filesystem::create_directories(dir);
    WriteDoor32(dir);
    started.push_back(Start(program, true, dir));
  }
  int waiting = 0;
  for (Door& d : started)
    if (ReadUntil(d, script.firstScreen, 10000)) ++waiting;
  for (Door& d : started) ReadUntilQuiet(d, 1);
  double cpu0 = 0;
  for (Door& d : started) cpu0 += CpuMsAllThreads(d.pid);
  // The doors' outputs are drained while they wait (they should send nothing).
  const double end = NowMs() + seconds * 1000.0;
  while (NowMs() < end) {
    std::vector<pollfd> p;
    for (Door& d : started) {
      p.push_back({d.master, POLLIN, 0});
      p.push_back({d.caller, POLLIN, 0});
    }
    if (poll(p.data(), p.size(), 100) > 0) {
      char buffer[4096];
      for (auto& q : p)
        if (q.revents & POLLIN) (void)!read(q.fd, buffer, sizeof buffer);
    }
  }
  double cpu = -cpu0;  // (a tiny negative difference is rounding)
  Memory memory;
  for (Door& d : started) {
    cpu += CpuMsAllThreads(d.pid);
    const Memory m = MemoryOf(d.pid);
    memory.privateKb += m.privateKb;
    memory.dirtyKb += m.dirtyKb;
    memory.pssKb += m.pssKb;
  }
  for (Door& d : started) Stop(d);
  cpu = std::max(cpu, 0.0);
  const double n = doors > 0 ? doors : 1;
  std::printf("  %-10s %3d idle door%s (%d waiting) for %d s: %.2f ms CPU in all; per door: private %.0f KB "
              "(dirty %.0f KB), Pss %.0f KB\n",
              program.name.c_str(), doors, doors == 1 ? " " : "s", waiting, seconds, cpu, memory.privateKb / n,
              memory.dirtyKb / n, memory.pssKb / n);
}

bool BuildBareDoor(const std::string& dir, std::string& binary) {
  const std::string source = dir + "/bare_door.c";
  binary = dir + "/bare-door";
  std::ofstream(source) << kBareDoorSource;
  const std::string command = "cc -O2 -o '" + binary + "' '" + source + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int starts = 20, keys = 200, seconds = 5, doors = 100;
  std::string vanto = VANTO_BIN;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (a == "--vanto") vanto = argv[i + 1];
    if (a == "--starts") starts = v;
    if (a == "--keys") keys = v;
    if (a == "--seconds") seconds = v;
    if (a == "--doors") doors = v;
  }
  signal(SIGPIPE, SIG_IGN);
  char dirTemplate[] = "/tmp/door-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 2;
  const std::string dir = dirTemplate;
  WriteDoor32(dir);
  std::string bare;
  if (!BuildBareDoor(dir, bare)) {
    std::fprintf(stderr, "door-bench: cc could not build the bare door\n");
    return 2;
  }
  const Program programs[] = {{"vanto", {vanto}, true}, {"bare door", {bare}, false}};

  std::printf("start to first screen (target: 5 ms)\n");
  std::vector<StartCase> cases;
  for (const Program& p : programs)
    for (bool socket : {false, true}) cases.push_back({&p, socket, {}});
  StartTimes(cases, starts, dir);
  std::printf("a key press (target: at most 5 system calls)\n");
  for (const Program& p : programs)
    for (bool socket : {false, true}) KeyCosts(p, socket, keys, dir);
  std::printf("idle doors on sockets (target: no CPU, about 512 KB private memory per door)\n");
  for (const Program& p : programs)
    for (int n : {1, doors}) Idle(p, n, seconds, dir);
  std::filesystem::remove_all(dir);
  return 0;
}
