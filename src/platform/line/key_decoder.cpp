#include "platform/line/key_decoder.h"

#include <string_view>

namespace platform {
namespace {

using State = KeyDecoder::State;

enum class Action : uint8_t {
  kDeliver,  // the byte is a key
  kEnter,    // CR or LF: the key ENTER (CR)
  kDrop,     // the byte is consumed (the LF or NUL after a CR)
  kAgain,    // the byte is looked at again in the ground state
  kStart,    // ESC: a sequence may follow
  kEscEsc,   // ESC after ESC: the first one was the key ESC
  kEscThen,  // ESC and a byte that starts no sequence: both are keys
  kCollect,  // a byte inside a sequence
  kFinish,   // the final byte of a sequence
  kAbort,    // a byte that cannot be inside a sequence: drop the sequence, look again
};

struct Transition {
  State state;
  uint8_t lo, hi;
  Action action;
  State next;
};

// First match wins within a state.
constexpr Transition kTable[] = {
    {State::kGround, 0x1B, 0x1B, Action::kStart, State::kEscape},
    {State::kGround, 0x0D, 0x0D, Action::kEnter, State::kAfterCr},
    {State::kGround, 0x0A, 0x0A, Action::kEnter, State::kGround},
    {State::kGround, 0x00, 0xFF, Action::kDeliver, State::kGround},

    {State::kAfterCr, 0x0A, 0x0A, Action::kDrop, State::kGround},
    {State::kAfterCr, 0x00, 0x00, Action::kDrop, State::kGround},
    {State::kAfterCr, 0x00, 0xFF, Action::kAgain, State::kGround},

    {State::kEscape, '[', '[', Action::kCollect, State::kCsiEntry},
    {State::kEscape, 'O', 'O', Action::kCollect, State::kSs3},
    {State::kEscape, 0x1B, 0x1B, Action::kEscEsc, State::kEscape},
    {State::kEscape, 0x00, 0xFF, Action::kEscThen, State::kGround},

    // ESC [ [ A..E: the Linux console's F1 to F5.
    {State::kCsiEntry, '[', '[', Action::kCollect, State::kLinuxFn},
    {State::kCsiEntry, 0x20, 0x3F, Action::kCollect, State::kCsi},
    {State::kCsiEntry, 0x40, 0x7E, Action::kFinish, State::kGround},
    {State::kCsiEntry, 0x00, 0xFF, Action::kAbort, State::kGround},

    {State::kCsi, 0x20, 0x3F, Action::kCollect, State::kCsi},
    {State::kCsi, 0x40, 0x7E, Action::kFinish, State::kGround},
    {State::kCsi, 0x00, 0xFF, Action::kAbort, State::kGround},

    {State::kLinuxFn, 0x40, 0x7E, Action::kFinish, State::kGround},
    {State::kLinuxFn, 0x00, 0xFF, Action::kAbort, State::kGround},

    {State::kSs3, 0x30, 0x3F, Action::kCollect, State::kSs3},
    {State::kSs3, 0x40, 0x7E, Action::kFinish, State::kGround},
    {State::kSs3, 0x00, 0xFF, Action::kAbort, State::kGround},
};

struct KnownSequence {
  std::string_view bytes;  // after the ESC
  DecodedKey key;
};

// The sysop's function keys. xterm sends ESC O Q for F2, vt220 and rxvt
// ESC [ 12 ~, the Linux console ESC [ [ B; F7 to F10 are the same everywhere.
constexpr KnownSequence kConsoleKeys[] = {
    {"OQ", {true, kScanF2}},    {"[12~", {true, kScanF2}}, {"[[B", {true, kScanF2}},
    {"[18~", {true, kScanF7}},  {"[19~", {true, kScanF8}}, {"[20~", {true, kScanF9}},
    {"[21~", {true, kScanF10}},
};

constexpr DecodedKey Pad(uint8_t digit) { return DecodedKey{false, digit, true}; }

// The caller's cursor keys, in normal and in application cursor mode, as the
// keypad's digits with Num Lock off: Home 7, End 1, PgUp 9, PgDn 3 (xterm,
// vt220 and rxvt forms).
constexpr KnownSequence kCallerKeys[] = {
    {"[A", Pad('8')},  {"[B", Pad('2')},  {"[C", Pad('6')},  {"[D", Pad('4')},
    {"OA", Pad('8')},  {"OB", Pad('2')},  {"OC", Pad('6')},  {"OD", Pad('4')},
    {"[H", Pad('7')},  {"OH", Pad('7')},  {"[1~", Pad('7')}, {"[7~", Pad('7')},
    {"[F", Pad('1')},  {"OF", Pad('1')},  {"[4~", Pad('1')}, {"[8~", Pad('1')},
    {"[5~", Pad('9')}, {"[6~", Pad('3')},
};

// Longer than any key's sequence; the rest of a longer one is only counted.
constexpr size_t kMaxSequence = 16;

constexpr DecodedKey Char(uint8_t c) { return DecodedKey{false, c}; }

// The column of a cursor-position report, "[" row ";" column "R" after the
// ESC; 0 when the sequence is none.
uint16_t ReportedColumn(std::string_view s) {
  if (s.size() < 5 || s.front() != '[' || s.back() != 'R') return 0;
  const size_t semicolon = s.find(';');
  if (semicolon == std::string_view::npos || semicolon < 2 || semicolon + 2 >= s.size()) return 0;
  auto number = [](std::string_view digits) {
    unsigned v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9' || v > 9999) return 0u;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
  };
  const unsigned row = number(s.substr(1, semicolon - 1));
  const unsigned column = number(s.substr(semicolon + 1, s.size() - semicolon - 2));
  return row != 0 && column != 0 ? static_cast<uint16_t>(column) : 0;
}

const Transition& Lookup(State state, uint8_t byte) {
  for (const Transition& t : kTable)
    if (t.state == state && byte >= t.lo && byte <= t.hi) return t;
  return kTable[0];  // not reached: every state ends with a catch-all row
}

}  // namespace

int64_t KeyDecoder::WaitLimitMs(KeySource source) { return source == KeySource::kConsole ? 50 : 250; }

int64_t KeyDecoder::DeadlineMs() const {
  switch (state_) {
    case State::kGround:
    case State::kAfterCr:
      return -1;
    default:
      return startMs_ + WaitLimitMs(source_);
  }
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  overlong_ = false;
}

void KeyDecoder::Expire(int64_t nowMs, std::vector<DecodedKey>& out) {
  const int64_t deadline = DeadlineMs();
  if (deadline < 0 || nowMs < deadline) return;
  if (state_ == State::kEscape) out.push_back(Char(0x1B));
  Reset();
}

void KeyDecoder::Feed(uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& out) {
  Expire(nowMs, out);
  Step(byte, nowMs, out);
}

void KeyDecoder::Finish(std::vector<DecodedKey>& out) {
  if (!overlong_) {
    if (source_ == KeySource::kConsole) {
      for (const auto& k : kConsoleKeys)
        if (k.bytes == sequence_) out.push_back(k.key);
    } else {
      bool known = false;
      for (const auto& k : kCallerKeys)
        if (k.bytes == sequence_) out.push_back(k.key), known = true;
      if (const uint16_t column = ReportedColumn(sequence_); !known && column != 0) {
        DecodedKey report;
        report.reportColumn = column;
        out.push_back(report);
      }
    }
  }
  Reset();
}

void KeyDecoder::Step(uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& out) {
  const Transition& t = Lookup(state_, byte);
  switch (t.action) {
    case Action::kDeliver:
      out.push_back(Char(byte));
      break;
    case Action::kEnter:
      out.push_back(Char(0x0D));
      break;
    case Action::kDrop:
      break;
    case Action::kAgain:
      state_ = State::kGround;
      Step(byte, nowMs, out);
      return;
    case Action::kStart:
      sequence_.clear();
      overlong_ = false;
      startMs_ = nowMs;
      break;
    case Action::kEscEsc:
      out.push_back(Char(0x1B));
      startMs_ = nowMs;
      break;
    case Action::kEscThen:
      out.push_back(Char(0x1B));
      Reset();
      Step(byte, nowMs, out);
      return;
    case Action::kCollect:
      if (sequence_.size() < kMaxSequence)
        sequence_.push_back(static_cast<char>(byte));
      else
        overlong_ = true;
      break;
    case Action::kFinish:
      if (sequence_.size() < kMaxSequence)
        sequence_.push_back(static_cast<char>(byte));
      else
        overlong_ = true;
      Finish(out);
      return;
    case Action::kAbort:
      Reset();
      Step(byte, nowMs, out);
      return;
  }
  state_ = t.next;
}

}  // namespace platform
