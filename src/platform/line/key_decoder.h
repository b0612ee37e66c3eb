// Turns the bytes of a terminal into keys. Two sources speak through it:
//
// - the sysop's terminal: the escape sequences of F2, F7, F8, F9 and F10 (xterm,
//   vt220/rxvt and Linux-console forms) become those keys' scan codes; every
//   other escape sequence (F1, cursor keys, Home, ...) is an extended key and is
//   swallowed; an ESC with nothing after it within 50 ms is the key ESC;
// - the caller's terminal: the cursor keys (ESC [ A/B/C/D, ESC O A/B/C/D) become
//   the keys 8, 2, 6 and 4 that the game's menus move with, and Home, End, PgUp
//   and PgDn the keys 7, 1, 9 and 3, as on a keypad with Num Lock off; each is
//   marked as a cursor key, so a field that takes digits can refuse it; every other escape
//   sequence (function keys, ESC [ 3 ~) is dropped whole, and a
//   cursor-position report comes out as a report, which is never a key; the rest of a sequence split across reads is awaited for 250 ms.
//
// On both sides CR LF and CR NUL count as one ENTER (CR), and so does a lone LF.
// An escape sequence that stops before its final byte is dropped when its time
// is up; a lone ESC is delivered. Sequences longer than any key sends are
// consumed to their end and dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class KeySource : uint8_t { kConsole, kCaller };

struct DecodedKey {
  bool scan = false;  // true: a function key's scan code; false: a character
  uint8_t code = 0;
  bool cursor = false;  // a cursor key standing for a keypad digit
  // Not a key: the caller's terminal answered a cursor-position question
  // (ESC [ row ; column R) with this column (1 and up; 0: a key).
  uint16_t reportColumn = 0;
  bool operator==(const DecodedKey&) const = default;
};

// Scan codes of the sysop's function keys.
inline constexpr uint8_t kScanF2 = 0x3C, kScanF7 = 0x41, kScanF8 = 0x42, kScanF9 = 0x43,
                         kScanF10 = 0x44;

class KeyDecoder {
 public:
  explicit KeyDecoder(KeySource source) : source_(source) {}

  // Feeds one byte received at nowMs; finished keys are appended to out.
  void Feed(uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& out);
  // Settles a sequence whose time is up at nowMs (a lone ESC becomes the key ESC).
  void Expire(int64_t nowMs, std::vector<DecodedKey>& out);
  // When the unfinished sequence times out; -1 when none is waiting.
  int64_t DeadlineMs() const;
  // Forgets an unfinished sequence (input flushed).
  void Reset();

  // How long the rest of a sequence is awaited on each side.
  static int64_t WaitLimitMs(KeySource source);

  // The state machine's states (public for the transition table).
  enum class State : uint8_t { kGround, kAfterCr, kEscape, kCsiEntry, kCsi, kLinuxFn, kSs3 };

 private:
  void Step(uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& out);
  void Finish(std::vector<DecodedKey>& out);

  KeySource source_;
  State state_ = State::kGround;
  int64_t startMs_ = 0;    // when the ESC of the unfinished sequence arrived
  std::string sequence_;   // the bytes after ESC so far
  bool overlong_ = false;  // more bytes than any key sends: dropped at its end
};

}  // namespace platform
