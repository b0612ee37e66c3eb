/*
 * Starts a child on a new pseudo-terminal and keeps the master side, through which keys go out and
 * output comes in. Output is read only inside the waiting calls: WaitFor, Drain and WaitExit go
 * through ReadOnce, which adds each chunk to the raw log and to the screen model. WaitFor and
 * WaitExit set exited_ once the child is reaped, so that later calls do not signal a pid the
 * system may have given to another process.
 */
#include "support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyProcess::PtyProcess(const std::string& program, const std::vector<std::string>& args,
                       const Options& options)
    : utf8_(options.utf8), screen_(options.cols, options.rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(options.cols);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  int slave = -1;
  // forkpty makes the terminal the child's controlling one and its standard streams; the other
  // branch has to connect the streams by hand.
  if (options.controlling) {
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  } else {
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    pid_ = fork();
    if (pid_ == 0) {
      // A session of its own without a controlling terminal: the terminal is
      // only the child's standard input, output and error.
      setsid();
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
      if (slave > STDERR_FILENO) close(slave);
      close(master_);
    } else if (slave >= 0) {
      close(slave);
    }
  }
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    setenv("LANG", options.utf8 ? "C.UTF-8" : "C", 1);
    // LC_ALL and LC_CTYPE outrank LANG, so a value inherited from the test's environment would
    // undo the line above.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("TERM", "xterm", 1);
    // An entry without '=' removes that variable. Only the first '=' splits, so "A=b=c" sets A to
    // "b=c".
    for (const auto& e : options.env) {
      size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // A full terminal buffer must not block Send, which then waits in poll for at most 100 ms a try.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);  // no later child keeps the terminal open
}

PtyProcess::~PtyProcess() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::Send(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool PtyProcess::ReadOnce(int timeoutMs) {
  // After CloseTerminal master_ is -1, which poll ignores, so the call waits out its timeout and
  // returns false.
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  std::string_view chunk(buf, static_cast<size_t>(n));
  output_.append(chunk);
  if (utf8_)
    screen_.FeedUtf8(chunk);
  else
    screen_.FeedCp437(chunk);
  return true;
}

bool PtyProcess::WaitFor(const std::function<bool(const ScreenModel&)>& done, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    if (done(screen_)) return true;
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    // Slices of at most 50 ms let the loop notice the child's end well before a long deadline.
    if (!ReadOnce(static_cast<int>(left > 50 ? 50 : left))) {
      // Nothing new: the program may have ended.
      if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
      if (exited_) {
        // Output written just before the end may still sit in the terminal, so it is read before
        // the last check.
        while (ReadOnce(0)) {
        }
        return done(screen_);
      }
    }
  }
}

bool PtyProcess::WaitForText(std::string_view text, int timeoutMs) {
  std::string t(text);
  return WaitFor([&](const ScreenModel& s) { return s.Contains(t); }, timeoutMs);
}

void PtyProcess::Drain(int ms) {
  const int64_t deadline = NowMs() + ms;
  while (NowMs() < deadline) ReadOnce(static_cast<int>(deadline - NowMs()));
}

int PtyProcess::WaitExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (!exited_) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      break;
    }
    if (NowMs() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      exited_ = true;
      return -1;
    }
    // Reading while waiting keeps the child from blocking on a full terminal buffer and so never
    // ending.
    ReadOnce(20);
  }
  while (ReadOnce(0)) {
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A child killed by SIGTERM (15) gives 143, as in a shell.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

void PtyProcess::Signal(int sig) {
  if (!exited_) kill(pid_, sig);
}

void PtyProcess::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vanto-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and tmpl then holds the real
  // name.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream f(File(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream f(File(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }
