#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The door server's signal plumbing: what its handler notes and the pipe that
// wakes its wait (a signal handler can reach nothing but static storage).
struct ServerSignals {
  int pipe[2] = {-1, -1};
  std::atomic<bool> stopAsked{false};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a signal handler's state
ServerSignals serverSignals;

void OnSignal(int signal) {
  const int saved = errno;
  if (signal == SIGTERM || signal == SIGINT) serverSignals.stopAsked = true;
  const char c = 1;
  (void)!::write(serverSignals.pipe[1], &c, 1);
  errno = saved;
}

}  // namespace

pid_t StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory, const std::vector<int>& inherited, std::string& error) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // The child: its own session, the default signals, the inherited
    // descriptors kept over exec.
    ::setsid();
    for (int s : {SIGTERM, SIGINT, SIGCHLD, SIGPIPE, SIGHUP}) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd : inherited) ::fcntl(fd, F_SETFD, 0);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

std::vector<pid_t> ReapEnded() {
  std::vector<pid_t> ended;
  for (;;) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) break;
    ended.push_back(pid);
  }
  return ended;
}

void WatchServerSignals() {
  if (serverSignals.pipe[0] < 0 && ::pipe2(serverSignals.pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGCHLD}) ::sigaction(s, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int ServerSignalDescriptor() { return serverSignals.pipe[0]; }

bool TakeServerSignals() {
  char buf[64];
  while (::read(serverSignals.pipe[0], buf, sizeof buf) > 0) {
  }
  return serverSignals.stopAsked;
}

}  // namespace platform
