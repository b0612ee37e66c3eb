#include "platform/console_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

termios savedTermios;
bool rawMode = false;

constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction savedActions[3];

void RestoreTerminal() {
  if (rawMode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
}

// A signal that ends the program still leaves the sysop's terminal usable:
// put its settings back, then let the signal do what it did before.
void OnEndingSignal(int sig) {
  RestoreTerminal();
  for (size_t i = 0; i < 3; ++i)
    if (kRestoreSignals[i] == sig) sigaction(sig, &savedActions[i], nullptr);
  raise(sig);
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
      char buffer[256];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (got <= 0) {
        gone_ = true;
        return false;
      }
      out.append(buffer, static_cast<size_t>(got));
      if (static_cast<size_t>(got) < sizeof buffer) return true;
    }
  }
  int WaitDescriptor() const override { return gone_ ? -1 : STDIN_FILENO; }

 private:
  bool gone_ = false;
};

ConsoleKeyboard* keyboard = nullptr;

}  // namespace

LocalKeyboard* OpenConsoleKeyboard() {
  if (keyboard) return keyboard;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTermios) != 0) return nullptr;
  termios raw = savedTermios;
  // Keys arrive one by one, unechoed and untranslated; Ctrl-C is a key like any
  // other (the sysop ends the program with F10). Output processing is left alone.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return nullptr;
  rawMode = true;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < 3; ++i) sigaction(kRestoreSignals[i], &action, &savedActions[i]);
  keyboard = new ConsoleKeyboard;
  return keyboard;
}

void CloseConsoleKeyboard() {
  if (!keyboard) return;
  for (size_t i = 0; i < 3; ++i) sigaction(kRestoreSignals[i], &savedActions[i], nullptr);
  RestoreTerminal();
  rawMode = false;
  delete keyboard;
  keyboard = nullptr;
}

int StandardInputDescriptor() { return STDIN_FILENO; }

}  // namespace platform
