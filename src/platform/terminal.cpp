#include "platform/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"

namespace platform {
namespace {

// Large enough that a full screen of frames and colours leaves in one write.
constexpr size_t kFlushThreshold = 16384;

}  // namespace

void TerminalWriter::SetDiscard(bool on) {
  discard_ = on;
  if (on) buffer_.clear();
}

void TerminalWriter::Write(std::string_view cp437) {
  if (discard_) return;
  if (!utf8_) {
    buffer_ += cp437;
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
  if (discard_) return;
  buffer_ += bytes;
  MaybeFlush();
}

void TerminalWriter::MaybeFlush() {
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void TerminalWriter::CaptureTo(std::string* capture) {
  Flush();
  capture_ = capture;
}

void TerminalWriter::Flush() {
  if (buffer_.empty()) return;
  if (capture_) {
    *capture_ += buffer_;
    buffer_.clear();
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
      break;  // the sysop's terminal is gone: what it missed is dropped
    }
  }
  buffer_.clear();
}

TerminalWriter& LocalTerminal() {
  static TerminalWriter writer(STDOUT_FILENO);
  return writer;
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
