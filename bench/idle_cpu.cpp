// Starts a door in local mode under a pseudo-terminal, lets it wait for a key,
// and reports the processor time it used. A door that waits the way it should
// (blocked until a key or a deadline) uses next to none; one that spins uses
// seconds.
//
//   idle-cpu [--seconds N] [--limit-ms N] [-- program args...]
//
// Without a program it runs the built vanto with /L; when vanto ends before it
// waits for a key, the door runtime's own key wait (bench/wait-key) is measured
// instead, and the report says so. Exit code 0 when the time is under the limit.
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

struct Run {
  bool started = false;
  bool endedEarly = false;  // it ended before the waiting time was over
  double userMs = 0, systemMs = 0;
  int64_t waitedMs = 0;
};

// Reads (and drops) what the program shows until the deadline or its end.
// Returns true when it ended.
bool Drain(int master, pid_t pid, int64_t deadline, int& status) {
  char buffer[4096];
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{master, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left > 100 ? 100 : left));
    if (n > 0 && read(master, buffer, sizeof buffer) <= 0) {
      // The other side closed: wait for the end.
      waitpid(pid, &status, 0);
      return true;
    }
  }
}

Run Measure(const std::vector<std::string>& command, int64_t seconds, const std::string& directory) {
  Run run;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return run;
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  run.started = true;
  const int64_t start = NowMs();
  int status = 0;
  bool ended = Drain(master, pid, start + seconds * 1000, status);
  run.waitedMs = NowMs() - start;
  run.endedEarly = ended;
  if (!ended) {
    // F10, the sysop's exit; a door that does not end on it is killed.
    const char f10[] = "\x1b[21~";
    ssize_t ignored = write(master, f10, sizeof f10 - 1);
    (void)ignored;
    if (!Drain(master, pid, NowMs() + 2000, status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  // The child is reaped: its times are this process's children's times.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  run.userMs = usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0;
  run.systemMs = usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
  close(master);
  return run;
}

std::string Joined(const std::vector<std::string>& command) {
  std::string s;
  for (const auto& a : command) s += (s.empty() ? "" : " ") + a;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t seconds = 10;
  double limitMs = 20;
  std::vector<std::string> command;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoll(argv[++i]);
    } else if (a == "--limit-ms" && i + 1 < argc) {
      limitMs = std::atof(argv[++i]);
    } else if (a == "--") {
      for (++i; i < argc; ++i) command.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "usage: idle-cpu [--seconds N] [--limit-ms N] [-- program args...]\n");
      return 2;
    }
  }
  char dirTemplate[] = "/tmp/vanto-idle-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }

  const bool chosen = !command.empty();
  if (!chosen) command = {VANTO_BIN, "/L"};
  // Runs one after the other: RUSAGE_CHILDREN adds up, so measure in a fresh child.
  auto measureInChild = [&](const std::vector<std::string>& cmd) {
    int fds[2];
    if (pipe(fds) != 0) return Run{};
    pid_t helper = fork();
    if (helper == 0) {
      close(fds[0]);
      Run r = Measure(cmd, seconds, dir);
      ssize_t ignored = write(fds[1], &r, sizeof r);
      (void)ignored;
      _exit(0);
    }
    close(fds[1]);
    Run r;
    if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Run{};
    close(fds[0]);
    waitpid(helper, nullptr, 0);
    return r;
  };

  Run run = measureInChild(command);
  std::string note;
  if (!chosen && run.started && run.endedEarly) {
    note = " (vanto ended before waiting for a key; measured the door runtime's key wait, bench/wait-key)";
    command = {WAIT_KEY_BIN};
    run = measureInChild(command);
  }
  rmdir(dir);
  if (!run.started) {
    std::fprintf(stderr, "idle-cpu: could not start %s\n", Joined(command).c_str());
    return 2;
  }
  if (run.endedEarly) {
    std::fprintf(stderr, "idle-cpu: %s ended after %lld ms instead of waiting for a key\n",
                 Joined(command).c_str(), static_cast<long long>(run.waitedMs));
    return 2;
  }
  const double total = run.userMs + run.systemMs;
  const bool ok = total < limitMs;
  std::printf("idle-cpu: %s waited %.1f s for a key: %.1f ms CPU (user %.1f, system %.1f), limit %.0f ms: %s%s\n",
              Joined(command).c_str(), run.waitedMs / 1000.0, total, run.userMs, run.systemMs, limitMs,
              ok ? "ok" : "TOO MUCH", note.c_str());
  return ok ? 0 : 1;
}
