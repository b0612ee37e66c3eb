#include "platform/line/line_base.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"

namespace platform {

namespace {

// Largest piece read at once.
constexpr size_t kReadChunk = 4096;
// Largest piece written at once: a pipe or terminal that reported room for
// output takes it without blocking.
constexpr size_t kWriteChunk = 4096;
// Output queued beyond this leaves at once.
constexpr size_t kSendQueueLimit = 8192;
// Longest single wait inside a send; the carrier is looked at between waits.
constexpr int64_t kSendWaitSliceMs = 500;
// While clear-to-send is low the line is looked at this often.
constexpr int64_t kCtsPollMs = 20;

// The hang-up signal's plumbing: what its handler notes and the pipe that
// wakes a wait for the line (a signal handler can reach nothing but static
// storage).
struct HangupSignal {
  volatile sig_atomic_t seen = 0;
  int wakePipe[2] = {-1, -1};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a signal handler's state
HangupSignal hangup;

void OnHangup(int) {
  hangup.seen = 1;
  if (hangup.wakePipe[1] >= 0) {
    char b = 'h';
    ssize_t ignored = ::write(hangup.wakePipe[1], &b, 1);
    (void)ignored;
  }
}

}  // namespace

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

void WatchHangupSignal() {
  if (hangup.wakePipe[0] < 0 && ::pipe2(hangup.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    hangup.wakePipe[0] = hangup.wakePipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnHangup;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &sa, nullptr);
}

bool HangupSignalled() { return hangup.seen != 0; }

void ClearHangupWake() {
  if (hangup.wakePipe[0] >= 0) {
    char buf[64];
    while (::read(hangup.wakePipe[0], buf, sizeof buf) > 0) {
    }
  }
}

void ResetHangupSignal() {
  hangup.seen = 0;
  ClearHangupWake();
}

int HangupWakeDescriptor() { return hangup.wakePipe[0]; }

DescriptorKind KindOfDescriptor(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return DescriptorKind::Closed;
  if (S_ISSOCK(st.st_mode)) return DescriptorKind::Socket;
  if (::isatty(fd)) return DescriptorKind::Terminal;
  return DescriptorKind::Other;
}

bool ByteRing::Push(uint8_t b) {
  if (count_ == buf_.size()) return false;
  buf_[head_] = b;
  head_ = (head_ + 1) % buf_.size();
  ++count_;
  return true;
}

int ByteRing::Pop() {
  if (count_ == 0) return -1;
  uint8_t b = buf_[tail_];
  tail_ = (tail_ + 1) % buf_.size();
  --count_;
  return b;
}

DescriptorLine::DescriptorLine(int inFd, int outFd, std::string description, size_t ringSize,
                               bool dropOverflow, const LineOptions& options)
    : inFd_(inFd),
      outFd_(outFd),
      description_(std::move(description)),
      ring_(ringSize),
      dropOverflow_(dropOverflow),
      options_(options) {}

DescriptorLine::~DescriptorLine() {
  if (closeFds_) {
    if (inFd_ >= 0) ::close(inFd_);
    if (outFd_ >= 0 && outFd_ != inFd_) ::close(outFd_);
  }
}

int DescriptorLine::WaitDescriptor() const {
  // A dead line would make every wait return at once; the door then waits on
  // its clock alone (a carrier check, when on, ends the wait anyway).
  // SIGHUP wakes the key wait through HangupWakeDescriptor().
  if (lost_ || HangupSignalled()) return -1;
  return inFd_;
}

void DescriptorLine::Decode(const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) PushKey(static_cast<uint8_t>(data[i]));
}

void DescriptorLine::Encode(std::string_view bytes) { AppendWire(bytes); }

ssize_t DescriptorLine::WriteSome(const char* data, size_t n) {
  pollfd p{outFd_, POLLOUT, 0};
  int r = ::poll(&p, 1, 0);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  if (!(p.revents & POLLOUT)) return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? -1 : 0;
  ssize_t w = ::write(outFd_, data, std::min(n, kWriteChunk));
  if (w >= 0) return w;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  return -1;  // EPIPE, EIO (the other end of a terminal is gone), ...
}

size_t DescriptorLine::ReadRoom() const {
  return dropOverflow_ ? kReadChunk : std::min(kReadChunk, ring_.space());
}

size_t DescriptorLine::ReadOnce(size_t room) {
  char buf[kReadChunk];
  ssize_t n = ::read(inFd_, buf, std::min(room, sizeof buf));
  if (n > 0) {
    Decode(buf, static_cast<size_t>(n));
    return static_cast<size_t>(n);
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  lost_ = true;  // end of file, or the other end hung up
  return 0;
}

void DescriptorLine::Pump() {
  if (lost_ || inFd_ < 0) return;
  for (;;) {
    const size_t room = ReadRoom();
    if (room == 0) return;
    pollfd p{inFd_, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r <= 0) return;
    if (p.revents & POLLNVAL) {
      lost_ = true;
      return;
    }
    // The internal driver takes everything and drops what does not fit.
    if (ReadOnce(room) == 0 || !dropOverflow_) return;
  }
}

void DescriptorLine::ReceiveReady() {
  if (lost_ || inFd_ < 0) return;
  const size_t room = ReadRoom();
  if (room == 0) return;
  // A read that filled its buffer may have left more behind.
  if (ReadOnce(room) == room && dropOverflow_) Pump();
}

bool DescriptorLine::CharAvailable() {
  if (ring_.empty()) Pump();
  return !ring_.empty();
}

int DescriptorLine::ReadChar() {
  if (ring_.empty()) Pump();
  return ring_.Pop();
}

void DescriptorLine::FlushInput() {
  // What the kernel holds counts as received too; a bounded number of rounds
  // keeps a caller who types without pause from holding the door here.
  for (int round = 0; round < 16; ++round) {
    Pump();
    bool had = !ring_.empty();
    ring_.Clear();
    if (!had) break;
  }
}

bool DescriptorLine::Carrier() {
  if (!lost_ && !HangupSignalled()) Pump();
  return CarrierWithoutReading();
}

bool DescriptorLine::CarrierWithoutReading() {
  if (HangupSignalled()) lost_ = true;
  if (lost_) return false;
  return !options_.carrierCheck || ModemCarrier();
}

void DescriptorLine::Send(std::string_view bytes) {
  if (lost_ || stalled_) return;
  Encode(bytes);
  if (wire_.size() >= kSendQueueLimit) Flush();
}

void DescriptorLine::Flush() {
  if (HangupSignalled()) lost_ = true;
  if (wire_.empty()) return;
  if (lost_ || stalled_) {
    wire_.clear();
    return;
  }
  Clock& clock = CurrentClock();
  int64_t lastProgress = clock.MonotonicMs();
  size_t done = 0;
  while (done < wire_.size()) {
    bool cts = ClearToSend();
    if (cts) {
      ssize_t n = WriteSome(wire_.data() + done, wire_.size() - done);
      if (n < 0) {
        lost_ = true;
        break;
      }
      if (n > 0) {
        done += static_cast<size_t>(n);
        lastProgress = clock.MonotonicMs();
        continue;
      }
    }
    // The line cannot take more now: look at the carrier and the stall limit,
    // then wait for room (or for clear-to-send to come back).
    if (HangupSignalled() || (options_.carrierCheck && !ModemCarrier())) {
      lost_ = true;
      break;
    }
    int64_t left = lastProgress + options_.stallMs - clock.MonotonicMs();
    if (left <= 0) {
      stalled_ = true;
      break;
    }
    if (!cts) {
      clock.SleepMs(std::min(left, kCtsPollMs));
    } else {
      pollfd p{outFd_, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(std::min(left, kSendWaitSliceMs)));
    }
  }
  wire_.clear();
}

void DescriptorLine::HangUp() {
  Flush();
  DropLine();
  lost_ = true;
}

}  // namespace platform
