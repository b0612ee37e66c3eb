/*
 * Checks the code page 437 conversions in both directions, the screen model that reads terminal
 * output, and the byte-at-a-time UTF-8 reader. The screen test feeds one model code page 437 bytes
 * and another UTF-8, and expects both to give glyphs back as code page 437 bytes. The reader test
 * feeds single bytes, collects finished characters in a string and asks Pending() whether a
 * sequence is still open.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen.h"

TEST(Cp437, KnownGlyphsAndRoundTrip) {
  EXPECT_EQ(platform::Cp437ToUnicode(0xB3), U'\u2502');
  EXPECT_EQ(platform::Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(platform::Cp437ToUnicode(0x80), U'\u00C7');
  EXPECT_EQ(platform::Cp437ToUnicode(0xFF), U'\u00A0');
  // The counter is an int because a uint8_t would wrap from FFh to 0 and the loop would never end.
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<uint8_t>(b))), b);
  EXPECT_EQ(platform::Cp437ToUtf8("a\xC4z"), "a\u2500z");
}

TEST(ScreenModelHelper, ReadsGlyphsAndColoursFromBothKindsOfStream) {
  ScreenModel remote;
  // The escape sequence gives row 2, column 3, while the model's calls take the column first: R is
  // at (3, 2), and three glyphs leave the cursor at (6, 2).
  remote.FeedCp437("\x1b[2;3H\x1b[00;31;01mR\x1b[00;34;05m\x9b\xc9");
  EXPECT_EQ(remote.Glyph(3, 2), 'R');
  EXPECT_TRUE(remote.Bold(3, 2));
  EXPECT_EQ(remote.Foreground(3, 2), 1);
  EXPECT_EQ(remote.Glyph(4, 2), 0x9B);  // not taken for a control
  EXPECT_TRUE(remote.Blink(5, 2));
  EXPECT_EQ(remote.Foreground(5, 2), 4);
  EXPECT_EQ(remote.Glyph(5, 2), 0xC9);
  EXPECT_EQ(remote.Cursor(), std::make_pair(6, 2));
  ScreenModel local;
  local.FeedUtf8("\x1b[44m" + platform::Cp437ToUtf8("\xcd\xcd"));
  EXPECT_EQ(local.Text(1, 1, 2), "\xcd\xcd");
  EXPECT_EQ(local.Background(1, 1), 4);
  EXPECT_TRUE(local.Contains("\xcd\xcd"));
}

// UTF-8 read a byte at a time: each malformed sequence is one kInvalid, a
// byte that cannot continue a sequence is read afresh.
TEST(Cp437, Utf8ReaderTable) {
  constexpr char32_t kBad = platform::Utf8Reader::kInvalid;
  struct {
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xE2\x94\x80\xF0\x9F\x98\x80", U"\u2500\U0001F600"},
      {"\xC0\xAF", {kBad, kBad}},       // C0 starts nothing; AF continues nothing
      {"\xE0\x80\xAF", {kBad}},         // overlong
      {"\xED\xA0\x80", {kBad}},         // a surrogate
      {"\xF4\x90\x80\x80", {kBad}},     // past U+10FFFF
      {"\xC3" "A", {kBad, U'A'}},       // broken off: the letter stays
      {"\xFF\xFE", {kBad, kBad}},
  };
  for (const auto& c : cases) {
    platform::Utf8Reader reader;
    std::u32string got;
    for (char b : c.bytes) reader.Feed(static_cast<uint8_t>(b), got);
    EXPECT_EQ(got, c.chars) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(reader.Pending());
  }
  platform::Utf8Reader reader;
  std::u32string got;
  reader.Feed(0xE2, got);
  EXPECT_TRUE(reader.Pending());
  EXPECT_TRUE(got.empty());
  // 7Fh becomes the house sign here, while ESC and BEL pass through as controls.
  EXPECT_EQ(platform::Cp437ToUtf8Terminal("\x7F\x82\x1b\a"), "\xE2\x8C\x82\xC3\xA9\x1b\a");
}
