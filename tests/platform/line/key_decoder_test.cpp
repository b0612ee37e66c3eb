/*
 * Drives the key decoder with timed bytes and checks the keys, scan codes, cursor keys and
 * position reports it appends to a vector. Time is passed in as a number, so no test sleeps:
 * Feed() takes the arrival time of a byte, DeadlineMs() tells when an unfinished sequence runs out
 * (-1 when none is open), and Expire() settles it. The same bytes can mean different things from
 * the console and from the caller, so each decoder is built for one source. A table covers the
 * known sequences, and a pseudo-random run covers the general limits.
 */
#include "platform/line/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::DecodedKey;
using platform::KeyDecoder;
using platform::KeySource;

namespace {

// Bytes that arrive together at one time; a later chunk of the same case must not have a smaller
// atMs.
struct Chunk {
  int64_t atMs;
  std::string bytes;
};

struct Case {
  const char* name;
  KeySource source;
  std::vector<Chunk> chunks;
  std::vector<DecodedKey> want;
};

DecodedKey Scan(uint8_t code) { return {true, code}; }
DecodedKey Key(char c) { return {false, static_cast<uint8_t>(c)}; }
// Differs from Key(c) only in the cursor flag, which is how a caller's arrow up (pad 8) is told
// from a typed 8.
DecodedKey Pad(char c) { return {false, static_cast<uint8_t>(c), true}; }
DecodedKey Report(uint16_t column) { return {false, 0, false, column}; }

// Turns keys into text so that a failed comparison prints readable lists. A nonzero reportColumn
// decides first, then scan, then cursor: Report(40) gives "report:40 " and Pad('8') gives "pad:56
// ".
std::string Describe(const std::vector<DecodedKey>& keys) {
  std::string s;
  for (const auto& k : keys)
    s += k.reportColumn ? "report:" + std::to_string(k.reportColumn) + " "
                        : (k.scan ? "scan:" : k.cursor ? "pad:" : "key:") + std::to_string(k.code) + " ";
  return s;
}

constexpr auto kConsole = KeySource::kConsole;
constexpr auto kCaller = KeySource::kCaller;

}  // namespace

TEST(KeyDecoder, Table) {
  // 43 bytes that have the form of a cursor key but are too long for one. The decoder must swallow
  // them through the final A, so that only the z after them is a key.
  const std::string longCsi = "\x1b[" + std::string(40, '1') + "A";
  const Case cases[] = {
      // The sysop's function keys in their terminals' forms.
      {"xterm F2", kConsole, {{0, "\x1bOQ"}}, {Scan(0x3C)}},
      {"vt220 F2", kConsole, {{0, "\x1b[12~"}}, {Scan(0x3C)}},
      {"linux F2", kConsole, {{0, "\x1b[[B"}}, {Scan(0x3C)}},
      {"F7 F8 F9 F10", kConsole, {{0, "\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
       {Scan(0x41), Scan(0x42), Scan(0x43), Scan(0x44)}},
      // Other extended keys typed locally are swallowed.
      {"F1 and cursor keys swallowed", kConsole,
       {{0, "\x1bOP\x1b[[A\x1b[A\x1bOB\x1b[1;5C\x1b[3~x"}}, {Key('x')}},
      {"local lone ESC", kConsole, {{0, "\x1b"}}, {Key(0x1B)}},
      {"local ESC then slow bytes are keys", kConsole, {{0, "\x1b"}, {60, "[A"}},
       {Key(0x1B), Key('['), Key('A')}},
      {"local typed text", kConsole, {{0, "ab\r"}}, {Key('a'), Key('b'), Key('\r')}},
      // The caller's cursor keys move the game's cursors.
      {"arrows", kCaller, {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, {Pad('8'), Pad('2'), Pad('6'), Pad('4')}},
      {"application arrows", kCaller, {{0, "\x1bOA\x1bOB\x1bOC\x1bOD"}},
       {Pad('8'), Pad('2'), Pad('6'), Pad('4')}},
      // Home, End, PgUp and PgDn as the keypad's 7, 1, 9 and 3.
      {"Home in four forms", kCaller, {{0, "\x1b[H\x1bOH\x1b[1~\x1b[7~"}}, {Pad('7'), Pad('7'), Pad('7'), Pad('7')}},
      {"End in four forms", kCaller, {{0, "\x1b[F\x1bOF\x1b[4~\x1b[8~"}}, {Pad('1'), Pad('1'), Pad('1'), Pad('1')}},
      {"PgUp PgDn", kCaller, {{0, "\x1b[5~\x1b[6~"}}, {Pad('9'), Pad('3')}},
      {"typed digits are no cursor keys", kCaller, {{0, "7193"}}, {Key('7'), Key('1'), Key('9'), Key('3')}},
      {"other sequences dropped whole", kCaller,
       {{0, "\x1b[3~\x1b[11~\x1b[2~\x1bOP\x1b[1;2A\x1b[;40R\x1b[0;40R" "A"}}, {Key('A')}},
      // A cursor-position report is a report, never a key; split over reads too.
      {"cursor-position reports", kCaller, {{0, "\x1b[12;40R" "a\x1b[1;"}, {10, "1R"}},
       {Report(40), Key('a'), Report(1)}},
      {"the sysop's terminal reports nothing", kConsole, {{0, "\x1b[12;40R" "a"}}, {Key('a')}},
      {"remote F2 is no sysop key", kCaller, {{0, "\x1bOQ"}}, {}},
      {"split across reads", kCaller, {{0, "\x1b"}, {100, "["}, {200, "A"}}, {Pad('8')}},
      {"rest too late: partial sequence dropped", kCaller, {{0, "\x1b["}, {300, "A"}}, {Key('A')}},
      {"lone ESC", kCaller, {{0, "\x1b"}}, {Key(0x1B)}},
      {"ESC ESC", kCaller, {{0, "\x1b\x1b"}}, {Key(0x1B), Key(0x1B)}},
      {"ESC and a letter", kCaller, {{0, "\x1bx"}}, {Key(0x1B), Key('x')}},
      {"control byte inside a sequence", kCaller, {{0, "\x1b[1\r"}}, {Key('\r')}},
      {"overlong sequence", kCaller, {{0, longCsi + "z"}}, {Key('z')}},
      // Line ends and editing keys.
      {"CR LF", kCaller, {{0, "\r\n"}}, {Key('\r')}},
      {"CR NUL", kCaller, {{0, std::string("\r\0", 2)}}, {Key('\r')}},
      {"lone LF", kCaller, {{0, "\n"}}, {Key('\r')}},
      {"CR LF split", kCaller, {{0, "\r"}, {5000, "\nx"}}, {Key('\r'), Key('x')}},
      {"two ENTERs", kCaller, {{0, "\r\r\n\n"}}, {Key('\r'), Key('\r'), Key('\r')}},
      {"DEL and control keys as received", kCaller, {{0, "\x7f\x08\t\x03"}},
       {Key(0x7F), Key(0x08), Key('\t'), Key(0x03)}},
      {"high bytes", kCaller, {{0, "\xff\x80"}}, {Key('\xff'), Key('\x80')}},
  };
  for (const Case& c : cases) {
    // A fresh decoder for each case, so an open sequence or a remembered CR cannot reach the next
    // one.
    KeyDecoder decoder(c.source);
    std::vector<DecodedKey> got;
    for (const Chunk& chunk : c.chunks)
      for (char b : chunk.bytes) decoder.Feed(static_cast<uint8_t>(b), chunk.atMs, got);
    // Far later than any time in the table, so a sequence still open at the end is settled: a lone
    // ESC becomes a key, where without this call it would still be held back.
    decoder.Expire(1000000, got);
    EXPECT_EQ(Describe(got), Describe(c.want)) << c.name;
  }
}

// The limit is reached exactly at the deadline. For the console an ESC at 1000 gives the deadline
// 1050: Expire(1049) delivers nothing, Expire(1050) delivers the ESC and leaves no deadline.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  struct {
    KeySource source;
    int64_t limit;
  } sides[] = {{kConsole, 50}, {kCaller, 250}};
  for (const auto& side : sides) {
    KeyDecoder decoder(side.source);
    std::vector<DecodedKey> got;
    EXPECT_EQ(decoder.DeadlineMs(), -1);
    decoder.Feed(0x1B, 1000, got);
    EXPECT_EQ(decoder.DeadlineMs(), 1000 + side.limit);
    decoder.Expire(1000 + side.limit - 1, got);
    EXPECT_TRUE(got.empty());
    decoder.Expire(1000 + side.limit, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Key(0x1B));
    EXPECT_EQ(decoder.DeadlineMs(), -1);
  }
  // A CR waits for nothing: it is delivered at once.
  KeyDecoder decoder(kCaller);
  std::vector<DecodedKey> got;
  decoder.Feed('\r', 0, got);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(decoder.DeadlineMs(), -1);
}

// Bytes from a caller are outside input: whatever arrives, the decoder never
// delivers more keys than bytes, never a scan code from the caller, and is
// back at rest once the waiting time of a sequence is over.
TEST(KeyDecoder, AnyBytesAtAll) {
  // A fixed seed makes each run feed the same bytes, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition, and the shift drops the low bits, which repeat after short
  // periods in such a generator.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  for (KeySource source : {kConsole, kCaller}) {
    for (int run = 0; run < 200; ++run) {
      KeyDecoder decoder(source);
      std::vector<DecodedKey> got;
      int64_t now = 0;
      size_t fed = 0;
      // From 0 to 63 bytes; a run of length 0 checks that an unused decoder is at rest too.
      const int length = static_cast<int>(next() % 64);
      for (int i = 0; i < length; ++i) {
        // Mostly the bytes that matter to the machine, sometimes anything.
        static const uint8_t interesting[] = {0x1B, '[', 'O', '1', ';', '~', 'A', 'Q', '\r', '\n', 0, 0x7F};
        // Two times in three the byte comes from the table, as purely random bytes would seldom
        // form a sequence.
        const uint8_t b = next() % 3 ? interesting[next() % sizeof interesting] : static_cast<uint8_t>(next());
        // Steps of 0 to 299 ms fall on both sides of the 50 ms and 250 ms limits, and time never
        // runs backwards.
        now += next() % 300;
        decoder.Feed(b, now, got);
        ++fed;
      }
      // 1000 ms after the last byte is beyond the longer limit of 250 ms, so nothing may still be
      // waiting.
      decoder.Expire(now + 1000, got);
      EXPECT_LE(got.size(), fed);
      EXPECT_EQ(decoder.DeadlineMs(), -1);
      if (source == kCaller) {
        for (const auto& k : got) EXPECT_FALSE(k.scan);
      }
    }
  }
}
