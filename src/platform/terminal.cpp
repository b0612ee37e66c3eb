#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace platform {
namespace {

// Large enough that a full screen of frames and colours leaves in one write.
constexpr size_t kFlushThreshold = 16384;
// What a terminal that is not reading may owe before it is dropped: a few
// screens, so a moment's stall (a scrolled-back window, a slow link) loses
// nothing, and a stalled terminal costs one write per flush and no memory.
constexpr size_t kBacklogLimit = 65536;

}  // namespace

void TerminalWriter::SetDiscard(bool on) {
  discard_ = on;
  if (on) {
    buffer_.clear();
    pending_ = 0;
  }
}

void TerminalWriter::NeverBlock() {
  if (nonBlocking_ || capture_ || !::isatty(fd_)) return;
  // An open of its own: setting O_NONBLOCK on the inherited descriptor would
  // change it for the shell and every other program sharing the terminal.
  char name[256];
  if (::ttyname_r(fd_, name, sizeof name) != 0) return;
  const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  Flush();
  fd_ = fd;
  nonBlocking_ = true;
}

void TerminalWriter::Write(std::string_view cp437) {
  if (discard_ || lost_) return;
  if (plain_) {
    plainLog_.Feed(cp437, buffer_);
  } else if (!utf8_) {
    // A terminal in another locale may take bytes 80h-9Fh (letters in code
    // page 437) for C1 controls: they show as '?'.
    const size_t from = buffer_.size();
    buffer_ += cp437;
    for (size_t i = from; i < buffer_.size(); ++i)
      if (const auto b = static_cast<uint8_t>(buffer_[i]); b >= 0x80 && b <= 0x9F) buffer_[i] = '?';
  } else {
    for (char ch : cp437) {
      auto b = static_cast<uint8_t>(ch);
      if (b < 0x80)
        buffer_.push_back(ch);
      else
        AppendUtf8(buffer_, Cp437ToUnicode(b));
    }
  }
  MaybeFlush();
}

void TerminalWriter::WriteRaw(std::string_view bytes) {
  if (discard_ || lost_) return;
  // (the console's own bytes: with utf8() false in a log, code page 437 too)
  if (plain_)
    plainLog_.Feed(bytes, buffer_);
  else
    buffer_ += bytes;
  MaybeFlush();
}

void TerminalWriter::MaybeFlush() {
  // A backlog the terminal did not take counts from where it stands, so a
  // stalled terminal is tried once per threshold's worth of new text.
  if (buffer_.size() >= pending_ + kFlushThreshold) Flush();
}

void TerminalWriter::CaptureTo(std::string* capture) {
  Flush();
  capture_ = capture;
}

void TerminalWriter::Flush(int waitMs) {
  if (buffer_.empty()) return;
  if (capture_) {
    *capture_ += buffer_;
    buffer_.clear();
    return;
  }
  if (nonBlocking_) {
    FlushNonBlocking(waitMs);
    return;
  }
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) break;  // a terminal that takes nothing for 5 s is gone
    } else {
      lost_ = true;  // the sysop's terminal is gone: what it missed is dropped
      break;
    }
  }
  buffer_.clear();
}

void TerminalWriter::FlushNonBlocking(int waitMs) {
  const int64_t deadline = CurrentClock().MonotonicMs() + waitMs;
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t left = deadline - CurrentClock().MonotonicMs();
      pollfd p{fd_, POLLOUT, 0};
      if (left > 0 && ::poll(&p, 1, static_cast<int>(left)) > 0) continue;
      break;
    }
    // Hung up or closed: nothing more goes there.
    lost_ = true;
    buffer_.clear();
    return;
  }
  buffer_.erase(0, done);
  if (buffer_.size() > kBacklogLimit) buffer_.clear();
  pending_ = buffer_.size();
}

bool LocaleNameIsUtf8(std::string_view name) {
  std::string lower;
  for (char c : name)
    if (c != '-' && c != '_') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("utf8") != std::string::npos;
}

bool LocaleIsUtf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LocaleNameIsUtf8(v);
  }
  return false;
}

}  // namespace platform
