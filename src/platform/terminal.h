// The sysop's terminal as a byte sink: standard output, buffered, with the
// game's code page 437 bytes translated to UTF-8 when the sysop's locale is UTF-8.
// Both ways of driving the local screen (the direct console and ANSI text)
// write through the one writer, so their bytes stay in order.
#pragma once

#include <string>
#include <string_view>

#include "platform/plain_log.h"

namespace platform {

class TerminalWriter {
 public:
  explicit TerminalWriter(int fd) : fd_(fd) {}
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  void SetUtf8(bool on) { utf8_ = on; }
  bool utf8() const { return utf8_ && !plain_; }
  // A log instead of a terminal (the turn processor's standard output is a
  // file or a pipe): everything written goes through PlainLog, plain UTF-8
  // lines whatever the locale.
  void SetPlain(bool on) { plain_ = on; }
  bool plain() const { return plain_; }
  // With no local screen (the caller is on standard output) every byte is dropped.
  void SetDiscard(bool on);
  bool discarding() const { return discard_; }

  // The door's form: a terminal is written through a non-blocking open of its
  // own, so a sysop's terminal that stops reading never holds the program up.
  // What it does not take at once waits for the next flush, up to a limit;
  // beyond that the backlog is dropped. Other outputs (a file, a pipe) and the
  // turn processor's terminal are written as before, waiting for the reader.
  void NeverBlock();
  // The terminal has gone (a write failed: hung up, closed): nothing more is
  // written. The door ends a local run on this, a remote call plays on.
  bool lost() const { return lost_; }

  // Text in code page 437: bytes 80h-FFh become UTF-8 when utf8() is set;
  // otherwise 80h-9Fh (which the terminal may take for C1 controls) become
  // '?'. Everything below 80h (ANSI sequences included) passes unchanged.
  void Write(std::string_view cp437);
  // Bytes already in the terminal's own form.
  void WriteRaw(std::string_view bytes);
  // Hands what is buffered to the terminal. After NeverBlock, waitMs is how
  // long in all it may wait for a terminal that is not reading (the end of
  // the program gives its last screen a moment); 0: never wait.
  void Flush(int waitMs = 0);

  // Tests: the bytes go to the string instead of the descriptor (nullptr ends it).
  void CaptureTo(std::string* capture);

 private:
  void MaybeFlush();
  void FlushNonBlocking(int waitMs);
  int fd_;
  bool utf8_ = false;
  bool plain_ = false;
  PlainLog plainLog_;
  bool discard_ = false;
  bool nonBlocking_ = false;
  bool lost_ = false;
  size_t pending_ = 0;  // what the last flush left unwritten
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
