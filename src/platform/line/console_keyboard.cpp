#include "platform/line/console_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGINT};

class ConsoleKeyboard;

// The sysop's terminal and the ending signals: the terminal's settings before
// raw mode, which an ending signal's handler restores (it can reach nothing
// but static storage), what that handler notes and the pipe that wakes the
// key wait. One per process, as its terminal and its signal handlers are.
struct ConsoleState {
  termios savedTermios{};
  bool rawMode = false;
  ConsoleKeyboard* keyboard = nullptr;
  struct sigaction savedActions[3] = {};
  bool watching[3] = {};
  volatile sig_atomic_t pendingSignal = 0;
  int wakePipe[2] = {-1, -1};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the terminal mode and signal handlers' state
ConsoleState console;

// At once, not after the output has drained (TCSAFLUSH): a terminal held by
// flow control would keep the program from ending. Unread keys are dropped.
void RestoreTerminal() {
  if (!console.rawMode) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &console.savedTermios);
  tcflush(STDIN_FILENO, TCIFLUSH);
}

// A handler that was there before (the caller's line notes SIGHUP as a lost
// carrier): a signal taken over from it is still passed on, so that both see it.
void OnEndingSignal(int sig);

bool EarlierHandler(size_t i) {
  const auto handler = console.savedActions[i].sa_handler;
  return !(console.savedActions[i].sa_flags & SA_SIGINFO) && handler != SIG_DFL && handler != SIG_IGN &&
         handler != OnEndingSignal;
}

// The first ending signal asks for an orderly end: it is noted and wakes the
// key wait, which ends the program through its exit handlers (a game being
// played is then saved and unlocked). A second one, when the program did not
// get there, ends it at once: the sysop's terminal gets its settings back,
// then the signal does what it did before (a handler before ours only noted
// it: the signal then ends the program as by default).
void OnEndingSignal(int sig) {
  size_t i = 0;
  while (i < 3 && kRestoreSignals[i] != sig) ++i;
  if (i == 3) return;
  if (EarlierHandler(i)) console.savedActions[i].sa_handler(sig);
  if (console.pendingSignal == 0) {
    console.pendingSignal = sig;
    if (console.wakePipe[1] >= 0) {
      const char byte = 1;
      ssize_t ignored = write(console.wakePipe[1], &byte, 1);
      (void)ignored;
    }
    return;
  }
  RestoreTerminal();
  if (EarlierHandler(i)) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
  } else {
    sigaction(sig, &console.savedActions[i], nullptr);
  }
  raise(sig);
}

// Installs the handler for signal i; `keepHandler`: leave a handler someone
// else installed (the caller's line takes SIGHUP as a lost carrier).
void WatchSignal(size_t i, bool keepHandler) {
  if (console.watching[i]) return;
  struct sigaction current {};
  sigaction(kRestoreSignals[i], nullptr, &current);
  if (keepHandler && current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  sigaction(kRestoreSignals[i], &action, &console.savedActions[i]);
  console.watching[i] = true;
}

void OpenWakePipe() {
  if (console.wakePipe[0] < 0 && pipe2(console.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    console.wakePipe[0] = console.wakePipe[1] = -1;
}

class ConsoleKeyboard final : public LocalKeyboard {
 public:
  bool Read(std::string& out) override {
    if (gone_) return false;
    for (;;) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      int n = poll(&p, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return true;
      if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return true;
      const Got got = ReadOnce(out);
      if (got == Got::kRetry) continue;
      if (got != Got::kFull) return got != Got::kGone;
    }
  }
  bool ReadReady(std::string& out) override {
    if (gone_) return false;
    const Got got = ReadOnce(out);
    if (got == Got::kFull || got == Got::kRetry) return Read(out);  // more may be waiting
    return got != Got::kGone;
  }
  int WaitDescriptor() const override { return gone_ ? -1 : STDIN_FILENO; }

 private:
  enum class Got { kSome, kFull, kNone, kRetry, kGone };
  // One read of what the terminal holds.
  Got ReadOnce(std::string& out) {
    char buffer[256];
    ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return Got::kRetry;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Got::kNone;
    if (got <= 0) {
      gone_ = true;
      return Got::kGone;
    }
    out.append(buffer, static_cast<size_t>(got));
    return static_cast<size_t>(got) < sizeof buffer ? Got::kSome : Got::kFull;
  }

  bool gone_ = false;
};

}  // namespace

LocalKeyboard* OpenConsoleKeyboard() {
  if (console.keyboard) return console.keyboard;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &console.savedTermios) != 0) return nullptr;
  termios raw = console.savedTermios;
  // Keys arrive one by one, unechoed and untranslated; Ctrl-C is a key like any
  // other (the sysop ends the program with F10). Output processing is left alone.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return nullptr;
  console.rawMode = true;
  OpenWakePipe();
  for (size_t i = 0; i < 3; ++i) WatchSignal(i, false);
  console.keyboard = new ConsoleKeyboard;
  return console.keyboard;
}

void CloseConsoleKeyboard() {
  if (!console.keyboard) return;
  for (size_t i = 0; i < 3; ++i) {
    if (console.watching[i]) sigaction(kRestoreSignals[i], &console.savedActions[i], nullptr);
    console.watching[i] = false;
  }
  RestoreTerminal();
  console.rawMode = false;
  delete console.keyboard;
  console.keyboard = nullptr;
}

int StandardInputDescriptor() { return STDIN_FILENO; }

const int kHangupSignal = SIGHUP;

void WatchEndingSignals() {
  OpenWakePipe();
  for (size_t i = 0; i < 3; ++i) WatchSignal(i, kRestoreSignals[i] == SIGHUP);
}

int EndingSignal() { return console.pendingSignal; }

std::string SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return std::to_string(sig);
  }
}

int EndingSignalWakeDescriptor() { return console.wakePipe[0]; }

void ClearEndingSignalWake() {
  if (console.wakePipe[0] < 0) return;
  char buffer[64];
  while (read(console.wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void ResetEndingSignals() {
  for (size_t i = 0; i < 3; ++i) {
    if (console.watching[i]) sigaction(kRestoreSignals[i], &console.savedActions[i], nullptr);
    console.watching[i] = false;
  }
  console.pendingSignal = 0;
  ClearEndingSignalWake();
}

}  // namespace platform
