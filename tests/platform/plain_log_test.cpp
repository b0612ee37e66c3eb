// The console turned into a log: what each sequence of console bytes leaves
// as lines.
#include "platform/plain_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Logged(std::string_view bytes) {
  platform::PlainLog log;
  std::string out;
  log.Feed(bytes, out);
  return out;
}

TEST(PlainLogTest, ConsoleBytesBecomeLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string lines;
  };
  const Case cases[] = {
      {"colours dropped, CR LF one line", "\x1b[1;36mUpdating\x1b[1;31m: \x1b[1;33mGame\r\n", "Updating: Game\n"},
      {"empty lines stay", "\r\n\r\nA\r\n\r\n", "\n\nA\n\n"},
      {"an open line waits", "Vanturn is now DONE!\r\n\x1b[1;37m", "Vanturn is now DONE!\n"},
      {"code page 437 as UTF-8", "Caf\x82 \xCD\xCD\r\n", "Caf\xc3\xa9 \xe2\x95\x90\xe2\x95\x90\n"},
      {"a status row rewritten: each text a line",
       "\x1b[23;1H\x1b[K\x1b[24;1H\x1b[K\x1b[23;1HUpdating Player: P\x1b[24;1HStatus:"
       "\x1b[24;10H\x1b[KOne\x1b[24;10H\x1b[KTwo\x1b[24;10H\x1b[KDone!\r\n",
       "Updating Player: P\nStatus:  One\nStatus:  Two\nStatus:  Done!\n"},
      {"a blank clear logs nothing", "\x1b[5;1H\x1b[K\x1b[6;1H\x1b[K\x1b[2J\x1b[H", ""},
      {"a line left for another row is logged", "\x1b[3;1HLeft\x1b[4;1HNext\r\n", "Left\nNext\n"},
      {"text after a cleared line ends its own line", "\x1b[24;1HA\x1b[24;1H\x1b[KB\r\n", "A\nB\n"},
      {"two-byte sequences and bells vanish", "\x1b" "7Bell\a\x1b" "8\r\n", "Bell\n"},
      {"backspace overwrites", "AB\bC\r\n", "AC\n"},
      {"trailing blanks dropped", "A   \r\n", "A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Logged(c.bytes), c.lines);
  }
}

// Bytes arrive in pieces (every flush): a sequence split between two stays one.
TEST(PlainLogTest, SequencesSplitAcrossWrites) {
  platform::PlainLog log;
  std::string out;
  const std::string bytes = "\x1b[24;10H\x1b[KOne\x1b[24;10H\x1b[K\x1b[1;37mTwo\r\n";
  for (char c : bytes) log.Feed(std::string_view(&c, 1), out);
  EXPECT_EQ(out, "         One\n         Two\n");
}

// Outside input may be anything: a line without end stays bounded, an
// endless sequence is cut and shows nothing.
TEST(PlainLogTest, BoundedWhateverComes) {
  EXPECT_EQ(Logged(std::string(5000, 'x') + "\r\n").size(), 1025u);
  EXPECT_EQ(Logged("\x1b[" + std::string(5000, '1') + "mA\r\n"), "A\n");
}

}  // namespace
