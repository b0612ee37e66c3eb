/*
 * Plays the caller's terminal for the door tests and starts the door as a child process on given
 * descriptors. Bytes read by CallerEnd pass through the telnet parser, which sorts them into
 * recorded commands and text for the screen model; waits read in short slices and test the screen
 * between reads. DoorProcess forks, places the descriptors, executes the program and later reaps
 * it. The scripted dialogues build on Send and WaitForText, and the socket helpers work on
 * loopback ports. Time limits are mostly deadlines on one steady clock.
 */
#include "line_support.h"

#include "support/ordinary_user.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <utility>

namespace {

// Monotonic, so a change of the system's date cannot stretch or cut a wait.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;

}  // namespace

// Eleven CR LF lines, of which just the comm type, the handle and the alias (seventh) vary:
// Door32(2, 5) begins "2", "5", "38400".
std::string Door32(int commType, int handle, const std::string& alias) {
  return std::to_string(commType) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nSome BBS 1.0\r\n7\r\nJohn Smith\r\n" + alias + "\r\n100\r\n45\r\n1\r\n3\r\n";
}

namespace {

// Sends each step's keys only after the previous step's text has appeared. The wait looks at the
// screen before it reads, so text still standing from an earlier step would pass at once; choose
// text that is new to the step.
std::string Steps(CallerEnd& caller, std::initializer_list<std::pair<std::string, std::string>> steps) {
  for (const auto& [keys, shown] : steps) {
    caller.Send(keys);
    if (!caller.WaitForText(shown)) return "no \"" + shown + "\" on\n" + caller.screen().Dump();
  }
  return "";
}

}  // namespace

std::string CreateGameFromTheStart(CallerEnd& caller, const std::string& typed, const std::string& shown) {
  if (!caller.WaitForText("Do you have ANSI? (Y/n)")) return "no ANSI question on\n" + caller.screen().Dump();
  return Steps(caller, {{"y", "Quit Vanto"}, {"sd", "Enter Game Name:"}, {typed + "\r", shown}});
}

std::string FoundPlanetInFirstGame(CallerEnd& caller) {
  return Steps(caller, {
                           {"e", "Select Which Game To Play"},
                           {"\r", "Welcome to Vantorum"},
                           {"terra\r", "Now you need to choose a name that"},
                           {"Bossman\r", "A Aborts - Any Other Key Enters Game"},
                           {"g", "Quick Game Background"},
                           {" ", "Each planet has a"},
                           {" ", "Starting Statistics"},
                           {" ", "Main Menu"},
                       });
}

CallerEnd::~CallerEnd() { Close(); }

// Setting -1 makes a second Close harmless and turns later sends and reads into no-ops. The object
// owns the descriptor, so nobody else may close it.
void CallerEnd::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// A write may take only part of the bytes, hence the loop. Interruption or a full buffer is
// retried; another error drops the rest without a report.
void CallerEnd::Send(std::string_view bytes) {
  size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The parser state and the half-read command live in members because a read may end in the middle
// of a command. For example "A", FFh FBh 01h, "B" shows "AB" and adds the three bytes to
// commands_, even when split over two calls.
void CallerEnd::Take(std::string_view bytes) {
  std::string shown;
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (!telnet_) {
      shown += ch;
      continue;
    }
    switch (state_) {
      case 0:
        if (b == IAC) {
          state_ = 1;
          command_.assign(1, ch);
        } else {
          shown += ch;
        }
        break;
      case 1:
        if (b == IAC) {
          shown += ch;  // IAC IAC: one FFh
          // WILL to DONT (251 to 254) are followed by an option byte, so the command is not
          // complete yet.
          state_ = 0;
        } else if (b >= WILL && b <= DONT) {
          command_ += ch;
          state_ = 2;
        } else if (b == SB) {
          command_ += ch;
          state_ = 3;
        } else {
          // Any other command is complete with its second byte.
          commands_ += command_ + ch;
          state_ = 0;
        }
        break;
      case 2:
        commands_ += command_ + ch;
        state_ = 0;
        break;
      case 3:
        command_ += ch;
        if (b == IAC) state_ = 4;
        break;
      case 4:
        command_ += ch;
        if (b == SE) {
          commands_ += command_;
          state_ = 0;
        } else {
          // Only SE ends a subnegotiation; a doubled IAC or another byte after IAC belongs to its
          // contents.
          state_ = 3;
        }
        break;
    }
  }
  data_ += shown;
  if (utf8_)
    screen_.FeedUtf8(shown);
  else
    screen_.FeedCp437(shown);
}

// False means a timeout as well as the end of the line; closed_ tells them apart.
bool CallerEnd::ReadOnce(int timeoutMs) {
  if (fd_ < 0 || closed_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[8192];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // A pseudo-terminal master reports the loss of its other side as an error on Linux, not as end
  // of file, so both count as closed.
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  Take(std::string_view(buf, static_cast<size_t>(n)));
  return true;
}

bool CallerEnd::WaitFor(const std::function<bool(const ScreenModel&)>& done, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    if (done(screen_)) return true;
    int64_t left = deadline - NowMs();
    if (left <= 0 || closed_) return done(screen_);
    // Short slices let the predicate be tested again even when no bytes arrive: with 120 ms left
    // the waits are at most 50, 50 and 20.
    ReadOnce(static_cast<int>(left > 50 ? 50 : left));
  }
}

bool CallerEnd::WaitForText(std::string_view text, int timeoutMs) {
  std::string t(text);
  return WaitFor([&](const ScreenModel& s) { return s.Contains(t); }, timeoutMs);
}

void CallerEnd::Drain(int ms) {
  const int64_t deadline = NowMs() + ms;
  while (NowMs() < deadline && !closed_) ReadOnce(static_cast<int>(deadline - NowMs()));
}

bool CallerEnd::WaitClosed(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (!closed_ && NowMs() < deadline) ReadOnce(static_cast<int>(deadline - NowMs()));
  return closed_;
}

DoorProcess::DoorProcess(const std::vector<std::string>& args, const Options& options) {
  const std::string program = options.ordinaryUser ? ProgramForOrdinaryUser(options.program) : options.program;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int null = ::open("/dev/null", O_RDWR);
    int in = options.stdinFd >= 0 ? options.stdinFd : null;
    int out = options.stdoutFd >= 0 ? options.stdoutFd : null;
    int err = options.stderrFd >= 0 ? options.stderrFd : null;
    // Move the three out of the way first, so that dup2 never overwrites one
    // still needed.
    int a = ::fcntl(in, F_DUPFD, 10), b = ::fcntl(out, F_DUPFD, 10), c = ::fcntl(err, F_DUPFD, 10);
    ::dup2(a, 0);
    ::dup2(b, 1);
    ::dup2(c, 2);
    ::close(a);
    ::close(b);
    ::close(c);
    ::setsid();
    // Comes before chdir, so the directory must be reachable for the ordinary user. The codes 125,
    // 126 and 127 tell which stage failed.
    if (options.ordinaryUser && !BecomeOrdinaryUser()) _exit(125);
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) _exit(126);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TERM", "xterm", 1);
    for (const auto& e : options.env) {
      // Split at the first '=', so "A=b=c" sets A to "b=c"; an entry without '=' removes that
      // variable.
      size_t eq = e.find('=');
      if (eq == std::string::npos)
        ::unsetenv(e.c_str());
      else
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // _exit keeps the child from running the test program's exit handlers or flushing its copied
    // buffers.
    _exit(127);
  }
}

DoorProcess::~DoorProcess() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
}

void DoorProcess::Stop() {
  if (!exited_ && pid_ > 0) ::kill(pid_, SIGTERM);
  WaitExit(2000);
}

int DoorProcess::WaitExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (!exited_) {
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      // Once reaped, the pid may be given to another process; this flag keeps the destructor and
      // Stop from signalling it.
      exited_ = true;
      break;
    }
    if (NowMs() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      exited_ = true;
      return -1;
    }
    ::usleep(10000);
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A door ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

// The time limit covers the whole call, not each read. While any process still holds the write end
// open, only the limit ends it.
std::string ReadAll(int fd, int timeoutMs) {
  std::string all;
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  return all;
}

void CloseOnExec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  CloseOnExec(fd);
  return fd;
}

// The port stays zero in the address, which makes bind pick a free one; getsockname then tells
// which.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

bool Listening(int port) {
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  char want[32];
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  while (std::getline(tcp, line)) {
    std::istringstream in(line);
    std::string slot, local, remote, state;
    in >> slot >> local >> remote >> state;
    // 0A is the listening state; established connections on the same port are passed over.
    if (local == want && state == "0A") return true;
  }
  return false;
}

bool WaitListening(int port) {
  for (int i = 0; i < 300 && !Listening(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Listening(port);
}
