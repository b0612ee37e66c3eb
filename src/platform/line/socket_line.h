// What the two socket drivers (telnet and raw) share: sends that never wait
// and never raise SIGPIPE, and a hang-up that shuts the connection down.
#pragma once

#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "platform/line/line_base.h"

namespace platform {

class SocketLine : public DescriptorLine {
 public:
  SocketLine(int fd, bool closeAtExit, std::string description, size_t ringSize, const LineOptions& options)
      : DescriptorLine(fd, fd, std::move(description), ringSize, false, options) {
    SetCloseAtDestruction(closeAtExit);
  }

 protected:
  ssize_t WriteSome(const char* data, size_t n) override {
    ssize_t w = ::send(inFd(), data, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (w >= 0) return w;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return -1;
  }

  void DropLine() override { ::shutdown(inFd(), SHUT_RDWR); }
};

}  // namespace platform
