// The stdio door: the caller is on the door's standard input and output, as
// every Linux BBS package can hand a door its caller. The BBS owns the
// protocol there, so bytes pass unchanged both ways. A terminal on standard
// input (BBS packages run such doors on a pseudo-terminal in cooked mode) is
// put in raw mode for the run and gets its settings back at the end.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/line/line_base.h"

namespace platform {

namespace {

constexpr size_t kRingSize = 4096;

class StdioLine final : public DescriptorLine {
 public:
  explicit StdioLine(const LineOptions& options)
      : DescriptorLine(STDIN_FILENO, STDOUT_FILENO, " Standard I/O", kRingSize, false, options) {
    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
      haveSaved_ = true;
      termios t = saved_;
      t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                          IXON | IXOFF | IXANY);
      t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      t.c_cflag |= CS8;
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
  }
  ~StdioLine() override {
    if (haveSaved_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }

 private:
  termios saved_{};
  bool haveSaved_ = false;
};

}  // namespace

std::unique_ptr<RemoteLine> OpenStdioLine(const LineOptions& options) {
  return std::make_unique<StdioLine>(options);
}

}  // namespace platform
