// The sysop's terminal as a byte sink: standard output, buffered, with the
// game's code page 437 bytes translated to UTF-8 when the sysop's locale is UTF-8.
// Both ways of driving the local screen (the direct console and ANSI text)
// write through the one writer, so their bytes stay in order.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TerminalWriter {
 public:
  explicit TerminalWriter(int fd) : fd_(fd) {}
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  void SetUtf8(bool on) { utf8_ = on; }
  bool utf8() const { return utf8_; }
  // With no local screen (the caller is on standard output) every byte is dropped.
  void SetDiscard(bool on);
  bool discarding() const { return discard_; }

  // Text in code page 437: bytes 80h-FFh become UTF-8 when utf8() is set;
  // everything below 80h (ANSI sequences included) passes unchanged.
  void Write(std::string_view cp437);
  // Bytes already in the terminal's own form.
  void WriteRaw(std::string_view bytes);
  // Hands what is buffered to the terminal.
  void Flush();

  // Tests: the bytes go to the string instead of the descriptor (nullptr ends it).
  void CaptureTo(std::string* capture);

 private:
  void MaybeFlush();
  int fd_;
  bool utf8_ = false;
  bool discard_ = false;
  std::string buffer_;
  std::string* capture_ = nullptr;
};

// The writer on standard output.
TerminalWriter& LocalTerminal();

// True when the locale the sysop runs under is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty decides.
bool LocaleIsUtf8();
// The rule on its own, for one locale name ("C.UTF-8", "de_DE.utf8", ...).
bool LocaleNameIsUtf8(std::string_view name);

}  // namespace platform
