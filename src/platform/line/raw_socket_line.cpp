// A socket handed over by a door server for an rlogin call: the bytes go both
// ways as they are (no telnet is sent or read), except the window-size
// message an rlogin client may send at any time, FF FF 73 73 and 8 bytes of
// size, which is dropped rather than read as keys. The message may arrive
// split over reads; bytes that only began to look like it are keys after all.
#include <array>

#include "platform/line/socket_line.h"

namespace platform {

namespace {

constexpr size_t kRingSize = 4096;
constexpr std::array<uint8_t, 4> kWindowMark = {0xFF, 0xFF, 0x73, 0x73};
constexpr int kWindowSizeBytes = 8;

class RawSocketLine final : public SocketLine {
 public:
  RawSocketLine(int fd, bool closeAtExit, const LineOptions& options)
      : SocketLine(fd, closeAtExit, " Raw socket " + std::to_string(fd), kRingSize, options) {}

 protected:
  void Decode(const char* data, size_t n) override {
    for (size_t i = 0; i < n; ++i) Byte(static_cast<uint8_t>(data[i]));
  }

 private:
  void Byte(uint8_t b) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (b == kWindowMark[matched_]) {
      if (++matched_ == kWindowMark.size()) {
        matched_ = 0;
        skip_ = kWindowSizeBytes;
      }
      return;
    }
    // Not the message: the bytes held were keys. Of the mark's prefixes only
    // FF, FF FF can be followed by a new start (FF), which keeps one FF held.
    if (matched_ == 2 && b == 0xFF) {
      PushKey(0xFF);
      return;
    }
    for (size_t i = 0; i < matched_; ++i) PushKey(kWindowMark[i]);
    matched_ = 0;
    if (b == kWindowMark[0]) {
      matched_ = 1;
      return;
    }
    PushKey(b);
  }

  size_t matched_ = 0;  // bytes of the mark seen so far
  int skip_ = 0;        // size bytes still to drop
};

}  // namespace

std::unique_ptr<RemoteLine> OpenRawSocket(int fd, bool closeAtExit, const LineOptions& options) {
  return std::make_unique<RawSocketLine>(fd, closeAtExit, options);
}

}  // namespace platform
