/*
 * Checks the small text helpers: number formatting, trimming, unsigned comparison, hex digits, the
 * table of name constants and the fixed-length string stored in records.
 */
#include "runtime/strings.h"

#include <gtest/gtest.h>

#include "runtime/constants.h"
#include "runtime/pstring.h"

// The width is a minimum: short numbers are padded on the left, longer ones are never cut. The
// smallest integer is written as a subtraction because its digits alone do not fit an int.
TEST(Strings, NumberFormatting) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {IntToStr(5, 3), "  5"},
      {IntToStr(12345, 3), "12345"},
      {IntToStr(-7, 0), "-7"},
      {IntToStr(-2147483647 - 1, 0), "-2147483648"},
      {RealToStr(30.0, 6, 1), "  30.0"},
      {RealToStr(-1.25, 6, 1), "  -1.2"},
      {RealToStr(1440.0, 6, 1), "1440.0"},
      {PadLeft("abcdefghij", 8), "abcdefghij"},
      {PadLeft("ab", 4), "  ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Strings, TrimSpacesRemovesBlanksOnly) {
  struct Case {
    std::string in, want;
  } cases[] = {{"     ", ""}, {"  a b  ", "a b"}, {"\tx\t", "\tx\t"}, {"", ""}};
  // Copied, since trimming changes the string in place.
  for (auto c : cases) {
    TrimSpaces(c.in);
    EXPECT_EQ(c.in, c.want);
  }
}

// As a signed number 65535 would be -1 and win the comparison.
TEST(Strings, WordsCompareUnsigned) {
  EXPECT_EQ(MinWord(5, 65535), 5);
  EXPECT_EQ(MinWord(5, static_cast<uint16_t>(-1)), 5);
}

TEST(Strings, HexDigitValue) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  // No check for a valid digit: 'G' gives 7 + 9 = 16.
  EXPECT_EQ(HexDigitValue('G'), (('G' & 0x0F) + 9));
}

TEST(Constants, SetFileNameConstantCutsAndIgnoresUnknownNumbers) {
  std::string before = GetFileNameConstant(kProductName);
  EXPECT_EQ(before, "Vantorum");
  EXPECT_EQ(GetFileNameConstant(kProductVersion), "0.92");
  EXPECT_EQ(GetFileNameConstant(kSysopDocFile), "SYSOP.DOC");
  SetFileNameConstant(kHallOfFameFile, std::string(100, 'x'));
  EXPECT_EQ(GetFileNameConstant(kHallOfFameFile).size(), 79u);
  SetFileNameConstant(7, "nothing");
  SetFileNameConstant(0, "nothing");
  EXPECT_EQ(GetFileNameConstant(7), "");
  // The constants are shared by the whole process, so the changed one is emptied again.
  SetFileNameConstant(kHallOfFameFile, "");
}

TEST(PStringType, CutsOnAssignmentAndClampsDamagedLength) {
  PString<5> s("abcdefgh");
  EXPECT_EQ(s.view(), "abcde");
  // The first byte is the length. 200 is more than the 5 that fit, so it is read as 5 and also
  // written back as 5.
  uint8_t stored[6] = {200, 'v', 'w', 'x', 'y', 'z'};
  s.Decode(stored);
  EXPECT_EQ(s.view(), "vwxyz");
  uint8_t again[6] = {};
  s.Encode(again);
  EXPECT_EQ(again[0], 5);
  // Bytes past the length survive a read and write unchanged.
  uint8_t partial[6] = {2, 'a', 'b', 'Q', 'R', 'S'};
  s.Decode(partial);
  s.Encode(again);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 6), std::string(reinterpret_cast<char*>(partial), 6));
}
