// The serial line: the internal driver on a device the door opens itself, and
// the same driver on a serial descriptor the BBS handed over.
//
// The line is put in raw mode but keeps its speed and data format (the BBS's
// locked rate stays). HUPCL is cleared so that closing the line at the end
// keeps the call, and CLOCAL is set so that the kernel never acts on the
// carrier itself: the door reads carrier detect and clear-to-send from the
// modem lines and decides. At the end the line gets its old settings back,
// except HUPCL, which stays off.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/line/line_base.h"

namespace platform {

namespace {

constexpr size_t kReceiveRingSize = 1024;
constexpr size_t kHandedRingSize = 4096;

void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                      IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

class SerialLine final : public DescriptorLine {
 public:
  SerialLine(int fd, std::string description, size_t ringSize, bool dropOverflow, bool closeAtEnd,
             const LineOptions& options)
      : DescriptorLine(fd, fd, std::move(description), ringSize, dropOverflow, options) {
    SetCloseAtDestruction(closeAtEnd);
    // A send must never block beyond the stall limit: the descriptor works
    // without waiting while the door has it (a handed-over one gets its flags
    // back at the end).
    savedFlags_ = ::fcntl(fd, F_GETFL);
    if (savedFlags_ >= 0) ::fcntl(fd, F_SETFL, savedFlags_ | O_NONBLOCK);
    if (::tcgetattr(fd, &saved_) == 0) {
      haveSaved_ = true;
      termios t = saved_;
      MakeRaw(t);
      t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
      t.c_cflag |= CLOCAL | CREAD;
      ::tcsetattr(fd, TCSANOW, &t);
    }
  }

  ~SerialLine() override {
    if (haveSaved_) {
      termios t = saved_;
      t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
      ::tcsetattr(inFd(), TCSANOW, &t);
    }
    if (savedFlags_ >= 0) ::fcntl(inFd(), F_SETFL, savedFlags_);
  }

 protected:
  // A driver without modem-status lines (a pseudo-terminal) has carrier and
  // clear-to-send.
  bool ModemStatus(int bit) {
    int status = 0;
    if (::ioctl(inFd(), TIOCMGET, &status) != 0) return true;
    return (status & bit) != 0;
  }
  bool ModemCarrier() override { return ModemStatus(TIOCM_CD); }
  bool ClearToSend() override { return ModemStatus(TIOCM_CTS); }

  // DTR and RTS down for about two seconds; they stay down afterwards.
  void DropLine() override {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(inFd(), TIOCMBIC, &bits);
    CurrentClock().SleepMs(options().hangUpMs);
  }

 private:
  termios saved_{};
  bool haveSaved_ = false;
  int savedFlags_ = -1;
};

}  // namespace

std::string ComPortDevice(int comNumber) {
  std::string named = GetEnv(("VANTO_COM" + std::to_string(comNumber)).c_str());
  if (!named.empty()) return named;
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool ComPortNamed(int comNumber) { return !GetEnv(("VANTO_COM" + std::to_string(comNumber)).c_str()).empty(); }

std::string DeviceForPortAddress(uint16_t base, const std::string& sysRoot) {
  DIR* dir = ::opendir(sysRoot.c_str());
  if (!dir) return {};
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.rfind("ttyS", 0) == 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    std::ifstream in(sysRoot + "/" + name + "/port");
    std::string text;
    if (!(in >> text)) continue;
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (errno != 0 || end == text.c_str() || *end != '\0') continue;
    if (value != 0 && value == base) return "/dev/" + name;
  }
  return {};
}

std::unique_ptr<RemoteLine> OpenSerialDevice(const std::string& path, std::string& errorText,
                                             const LineOptions& options) {
  // Non-blocking: the open must not wait for a carrier, and a send must never
  // block beyond the stall limit.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    errorText = path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    errorText = path + ": not a serial device";
    return nullptr;
  }
  return std::make_unique<SerialLine>(fd, " Internal Comm Active", kReceiveRingSize, true, true, options);
}

std::unique_ptr<RemoteLine> OpenHandedSerial(int fd, bool closeAtExit, const LineOptions& options) {
  return std::make_unique<SerialLine>(fd, " Serial handle " + std::to_string(fd), kHandedRingSize, false,
                                      closeAtExit, options);
}

}  // namespace platform
