// The door and vanturn against files of a gigabyte, in a scratch directory:
//
//   1. ONLINE.DOC of N GB (one line of text without a line end, the shape
//      that used to be held whole): the time from the lobby's O to the first
//      page's prompt and the door's peak memory.
//   2. GAMES.DAT of N GB (one real game, then zeros): the time from the
//      door's start to the lobby with its game list, the door's peak memory
//      and its VANTO.LOG damage line; then one run of vanturn, its time, peak
//      memory and damage report.
//
//   big-files [--gigabytes N] [--page-ms N] [--peak-kb N]
//
// Exit code 0 when the first page and the lobby come within the time limit
// (1000 ms), the door stays under the memory limit (16384 kB) and both damage
// reports are there.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.h"

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

long PeakKbOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A door in local mode under a pseudo-terminal, driven by what it shows.
class Door {
 public:
  explicit Door(const std::string& dir) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(VANTO_BIN, VANTO_BIN, "/L", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Door() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  pid_t pid() const { return pid_; }
  // Reads what the door shows until `text` appears (searched from the last
  // match on); false after `ms`.
  bool WaitFor(const std::string& text, int64_t ms) {
    const int64_t deadline = NowMs() + ms;
    for (;;) {
      if (const size_t at = seen_.find(text, from_); at != std::string::npos) {
        from_ = at + text.size();
        return true;
      }
      const int64_t left = deadline - NowMs();
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(n));
    }
  }
  void Send(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  // Quits from the lobby; the door's peak memory over its whole run (kB).
  long QuitAndPeak() {
    Send("q");
    std::array<char, 4096> drain{};
    rusage usage{};
    int status = 0;
    const int64_t deadline = NowMs() + 10000;
    while (wait4(pid_, &status, WNOHANG, &usage) != pid_) {
      if (NowMs() > deadline) return -1;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) (void)!read(master_, drain.data(), drain.size());
    }
    ended_ = true;
    return usage.ru_maxrss;
  }
  bool ToLobby() {
    if (!WaitFor("Enter Name:", 5000)) return false;
    Send("Tester\r");
    if (!WaitFor("(Y/n)", 5000)) return false;
    Send("\r");
    return true;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string seen_;
  size_t from_ = 0;
};

bool WriteBigDoc(const std::string& path, int64_t bytes) {
  std::string block;
  while (block.size() < (1u << 20)) block += "All work and no play makes the sysop a dull boy. ";
  block.resize(1u << 20);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  for (int64_t done = 0; done < bytes; done += static_cast<int64_t>(block.size()))
    if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return close(fd), false;
  return close(fd) == 0;
}

bool WriteBigRegistry(const std::string& path, int64_t bytes) {
  GameRecord game;
  game.gameName = "Real";
  game.turn = 3;
  game.lastTurnOfGame = 40;
  game.minPlayers = 6;
  std::array<uint8_t, GameRecord::kSize> record{};
  EncodeRecord(game, record.data());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()) &&
                  ftruncate(fd, bytes) == 0;
  return close(fd) == 0 && ok;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TurnRun {
  int64_t ms = -1;
  long peakKb = -1;
  int exitCode = -1;
  std::string output;
};

TurnRun RunVanturn(const std::string& dir) {
  TurnRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  const int64_t start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(VANTURN_BIN, VANTURN_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  rusage usage{};
  int status = 0;
  wait4(pid, &status, 0, &usage);
  run.ms = NowMs() - start;
  run.peakKb = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t gigabytes = 1, pageLimitMs = 1000, peakLimitKb = 16384;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--gigabytes" && i + 1 < argc) gigabytes = std::atoll(argv[++i]);
    else if (a == "--page-ms" && i + 1 < argc) pageLimitMs = std::atoll(argv[++i]);
    else if (a == "--peak-kb" && i + 1 < argc) peakLimitKb = std::atoll(argv[++i]);
    else {
      std::fprintf(stderr, "usage: big-files [--gigabytes N] [--page-ms N] [--peak-kb N]\n");
      return 2;
    }
  }
  char dirTemplate[] = "/tmp/vanto-big-XXXXXX";
  const char* made = mkdtemp(dirTemplate);
  if (!made) return std::perror("mkdtemp"), 2;
  const std::string dir = made;
  const int64_t bytes = gigabytes << 30;
  bool ok = true;

  std::printf("ONLINE.DOC of %lld GB (one line, no line end)\n", static_cast<long long>(gigabytes));
  if (!WriteBigDoc(dir + "/ONLINE.DOC", bytes)) return std::perror("ONLINE.DOC"), 2;
  {
    Door door(dir);
    if (!door.ToLobby() || !door.WaitFor("Quit Vanto", 5000)) return std::fprintf(stderr, "no lobby\n"), 1;
    const int64_t start = NowMs();
    door.Send("o");
    const bool page = door.WaitFor("X to Exit, Any Other Key Continues", 60000);
    const int64_t pageMs = NowMs() - start;
    const long atPage = PeakKbOf(door.pid());
    door.Send(" ");
    door.WaitFor("X to Exit, Any Other Key Continues", 5000);
    door.Send("x");
    door.WaitFor("Quit Vanto", 5000);
    const long peak = door.QuitAndPeak();
    std::printf("  first page after %lld ms%s; door peak %ld kB at the first page, %ld kB over the run\n",
                static_cast<long long>(pageMs), page ? "" : " (NOT SHOWN)", atPage, peak);
    ok = ok && page && pageMs <= pageLimitMs && peak > 0 && peak <= peakLimitKb;
  }
  unlink((dir + "/ONLINE.DOC").c_str());

  std::printf("GAMES.DAT of %lld GB (one game, then zeros)\n", static_cast<long long>(gigabytes));
  if (!WriteBigRegistry(dir + "/GAMES.DAT", bytes)) return std::perror("GAMES.DAT"), 2;
  {
    const int64_t start = NowMs();
    Door door(dir);
    const bool lobby = door.ToLobby() && door.WaitFor("Real", 60000) && door.WaitFor("Quit Vanto", 60000);
    const int64_t lobbyMs = NowMs() - start;
    const long peak = door.QuitAndPeak();
    const std::string log = ReadFile(dir + "/VANTO.LOG");
    const bool logged = log.find(" vanto damage=") != std::string::npos;
    std::printf("  lobby with its list %lld ms after the start (name and ANSI answers included)%s; door peak %ld kB; "
                "VANTO.LOG damage line: %s\n",
                static_cast<long long>(lobbyMs), lobby ? "" : " (NOT SHOWN)", peak, logged ? "yes" : "NO");
    ok = ok && lobby && lobbyMs <= pageLimitMs && peak > 0 && peak <= peakLimitKb && logged;
  }
  {
    const TurnRun run = RunVanturn(dir);
    const bool reported = run.output.find("GAMES.DAT holds") != std::string::npos;
    std::printf("  vanturn: %lld ms, peak %ld kB, exit code %d, damage reported: %s\n",
                static_cast<long long>(run.ms), run.peakKb, run.exitCode, reported ? "yes" : "NO");
    ok = ok && reported && run.ms <= 10 * pageLimitMs;
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
