/*
 * Checks the text side of the bulletins: planet names converted from code page 437 to the encoding
 * of each kind of file, dates, the ranking table and the directory the files go to. The
 * conversions and the table are compared byte for byte, since column widths, line ends and colour
 * sequences are part of the result.
 */
#include "data/bulletin_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Control bytes become '?' in every form, so a name cannot carry an escape sequence into a
// bulletin. Bytes above 127 survive in the ANSI form, and become two UTF-8 bytes here: 8E is C3
// 84, FF is the no-break space C2 A0.
TEST(BulletinText, NamesForEachKindOfFile) {
  struct Case {
    std::string cp437, ascii, ansi, utf8;
  } cases[] = {
      {"Terra", "Terra", "Terra", "Terra"},
      {"\x8e" "rde", "?rde", "\x8e" "rde", "\xC3\x84rde"},
      {"a\x1b[2Jb", "a?[2Jb", "a?[2Jb", "a?[2Jb"},
      {"\x7f\x01\xff", "???", "??\xff", "??\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiText(c.cp437), c.ascii);
    EXPECT_EQ(AnsiText(c.cp437), c.ansi);
    EXPECT_EQ(Utf8Text(c.cp437), c.utf8);
    // The way back gives the ANSI form, not the original bytes, because a control byte has already
    // become '?'.
    EXPECT_EQ(Cp437Text(c.utf8), AnsiText(c.cp437)) << c.utf8;
  }
  // What code page 437 lacks, and broken UTF-8, become '?'.
  EXPECT_EQ(Cp437Text("\xE2\x82\xAC x \xC3"), "? x ?");
  // C3 announces a second byte, but 28 cannot be one: only C3 is replaced and the parenthesis is
  // kept.
  EXPECT_EQ(Cp437Text("\xC3\x28"), "?(");
}

TEST(BulletinText, Dates) {
  EXPECT_EQ(DateText(20261218), "2026-12-18");
  EXPECT_EQ(DateText(0), "");
  // 0 stands for no date in both directions; the reader takes only four, two and two digits with
  // hyphens between.
  EXPECT_EQ(DateFromText("2026-12-18"), 20261218);
  for (const char* bad : {"", "2026-1-18", "2026/12/18", "20261218xx", "2026-1x-18"})
    EXPECT_EQ(DateFromText(bad), 0) << bad;
}

TEST(BulletinText, RankingTableColumns) {
  // The 25-letter name is cut to its column's 20 characters, so the columns after it stay aligned.
  const std::vector<RankRow> rows = {{1, "Vega", "Bob", 123456, ""}, {2, std::string(25, 'P'), "Ann", -7, ""}};
  const std::string plain = RankingTable(rows, TextStyle::Plain);
  EXPECT_EQ(plain,
            "    #  Planet                Leader                       Score\r\n"
            "    1  Vega                  Bob                         123456\r\n"
            "    2  PPPPPPPPPPPPPPPPPPPP  Ann                             -7\r\n");
  const std::string ansi = RankingTable(rows, TextStyle::Ansi);
  EXPECT_NE(ansi.find("\x1b[1;36m    1  \x1b[1;37mVega"), std::string::npos);
  // The table ends with a colour reset, so its colours do not run on into text that follows.
  EXPECT_EQ(ansi.substr(ansi.size() - 4), "\x1b[0m");
}

TEST(BulletinText, ABoardColumnOnlyWhenAPlanetHasABoard) {
  // One board is enough to bring in the column. Terra's line ends after the score without padding,
  // and the 16-letter board is cut to 12.
  const std::vector<RankRow> rows = {{1, "Vega", "Bob", 123456, "XA"}, {2, "Terra", "Ann", -7, ""},
                                     {3, "Mars", "Cy", 5, "ABCDEFGHIJKLMNOP"}};
  const std::string plain = RankingTable(rows, TextStyle::Plain);
  EXPECT_EQ(plain,
            "    #  Planet                Leader                       Score  Board\r\n"
            "    1  Vega                  Bob                         123456  XA\r\n"
            "    2  Terra                 Ann                             -7\r\n"
            "    3  Mars                  Cy                               5  ABCDEFGHIJKL\r\n");
  EXPECT_NE(RankingTable(rows, TextStyle::Ansi).find("123456  \x1b[1;36mXA\r\n"), std::string::npos);
}

TEST(BulletinText, DirectoryFromTheEnvironmentElseTheDataDirectory) {
  GameContext here, there;
  there.directory = "/srv/bbs/data";
  ::unsetenv("VANTO_BULLETINS");
  // The variable belongs to the whole process, so it is cleared before the first check and again
  // at the end. An empty directory gives "./".
  EXPECT_EQ(BulletinPath(BulletinDirectory(here), "SCORES.TXT"), "./SCORES.TXT");
  EXPECT_EQ(BulletinPath(BulletinDirectory(there), "SCORES.TXT"), "/srv/bbs/data/SCORES.TXT");
  ::setenv("VANTO_BULLETINS", "/srv/bbs/text/", 1);
  // The variable wins over the context's directory, and its trailing slash is not doubled.
  EXPECT_EQ(BulletinPath(BulletinDirectory(there), "SCORES.TXT"), "/srv/bbs/text/SCORES.TXT");
  ::setenv("VANTO_BULLETINS", "/srv/bbs/text", 1);
  EXPECT_EQ(BulletinPath(BulletinDirectory(here), "SCORES.TXT"), "/srv/bbs/text/SCORES.TXT");
  ::unsetenv("VANTO_BULLETINS");
}

}  // namespace
