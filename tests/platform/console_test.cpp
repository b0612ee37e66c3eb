/*
 * Drives a console on a captured writer and checks both sides of it: what a terminal would show,
 * by feeding the sent bytes to a screen model, and what the console itself reports about cursor,
 * attribute and cells. Small writes stay in the writer until a flush, so a test has to flush or
 * call Show before it looks at the bytes or the screen. The locale and writer tests at the end use
 * no console.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "support/screen.h"

namespace {

// A console on a writer whose bytes are captured and fed to a screen model.
class ConsoleTest : public ::testing::Test {
 protected:
  // The console is built from the writer, so the writer has to be declared first.
  platform::TerminalWriter out{-1};
  platform::Console con{out};
  std::string bytes;
  ScreenModel screen;

  void SetUp() override { out.CaptureTo(&bytes); }
  // Feeds what the console sent since the last call into the screen model.
  void Show() {
    // The whole batch is decoded in the encoding set at this moment, so bytes sent before a
    // SetUtf8 must be shown or cleared first.
    out.Flush();
    if (out.utf8())
      screen.FeedUtf8(bytes);
    else
      screen.FeedCp437(bytes);
    // Without this the next call would feed the same bytes again; the screen model keeps its state
    // between calls.
    bytes.clear();
  }
};

TEST_F(ConsoleTest, WritesAtTheCursorInItsAttribute) {
  con.GotoXY(5, 3);
  con.SetTextAttr(0x1E);  // yellow on blue
  con.Write("Hi");
  Show();
  EXPECT_EQ(screen.Text(5, 3, 2), "Hi");
  EXPECT_TRUE(screen.Bold(5, 3));
  // The attribute numbers colours with blue as bit 0 and red as bit 2, ANSI the other way round.
  // The low half Eh is bright plus 6, which becomes ANSI 3; background 1 becomes 4.
  EXPECT_EQ(screen.Foreground(5, 3), 3);
  EXPECT_EQ(screen.Background(6, 3), 4);
  EXPECT_EQ(con.WhereX(), 7);
  EXPECT_EQ(con.CellAttr(6, 3), 0x1E);
}

TEST_F(ConsoleTest, InterpretsOnlyBellBackspaceLineFeedAndCarriageReturn) {
  // The backspace goes from column 4 to 3, where X replaces c; after the carriage return Z
  // replaces a. The line feed then leaves the cursor at column 2 of row 2.
  con.Write("abc\bX\rZ\ndef\a");
  Show();
  EXPECT_EQ(screen.Row(1), "ZbX");
  // Line feed goes down without returning to column 1.
  EXPECT_EQ(screen.Text(2, 2, 3), "def");
  // BEL reaches the terminal and moves nothing.
  EXPECT_EQ(con.WhereX(), 5);
}

TEST_F(ConsoleTest, ShowsEscapeAndOtherControlsAsGlyphs) {
  out.SetUtf8(true);
  con.Write("\x1b[31mX\t\x01");
  out.Flush();
  // No raw control byte reaches the terminal except the console's own sequences.
  EXPECT_EQ(bytes.find("\x1b[31m"), std::string::npos);
  EXPECT_NE(bytes.find("\xe2\x86\x90[31m"), std::string::npos);  // U+2190 for ESC
  Show();
  EXPECT_EQ(screen.Text(2, 1, 5), "[31mX");
  // The m of the would-be colour sequence stands here; had the sequence been obeyed, the colour
  // would be 1.
  EXPECT_EQ(screen.Foreground(5, 1), 7);
}

TEST_F(ConsoleTest, TranslatesHighBytesOnlyForUtf8Terminals) {
  con.Write("\xC9\xCD");
  out.Flush();
  EXPECT_NE(bytes.find("\xC9\xCD"), std::string::npos);
  bytes.clear();
  out.SetUtf8(true);
  con.Write("\xBB");
  out.Flush();
  EXPECT_NE(bytes.find("\xE2\x95\x97"), std::string::npos);  // U+2557
}

TEST_F(ConsoleTest, WrapsAndScrollsInsideAPartialWindow) {
  // The 80th dot on row 25 scrolls the screen, so rows 1 to 24 end up dotted and row 25 blank.
  for (int row = 1; row <= 25; ++row) {
    con.GotoXY(1, row);
    con.Write(std::string(80, '.'));
    if (row < 25) con.GotoXY(1, row + 1);
  }
  con.Window(10, 5, 14, 7);
  con.Write("ABCDEFGHIJKLMNOPQ");
  Show();
  // 17 characters in a 5 x 3 window: four rows written, so one scroll.
  EXPECT_EQ(screen.Text(10, 5, 5), "FGHIJ");
  EXPECT_EQ(screen.Text(10, 6, 5), "KLMNO");
  EXPECT_EQ(screen.Text(10, 7, 5), "PQ   ");
  // Nothing outside the window moved.
  EXPECT_EQ(screen.Text(9, 5, 1), ".");
  EXPECT_EQ(screen.Text(15, 6, 1), ".");
  EXPECT_EQ(screen.Row(4), std::string(80, '.'));
  EXPECT_EQ(screen.Row(8), std::string(80, '.'));
  // The position counts from the window's corner: PQ fills columns 1 and 2 of its third row.
  EXPECT_EQ(con.WhereX(), 3);
  EXPECT_EQ(con.WhereY(), 3);
}

TEST_F(ConsoleTest, ScrollsAFullWidthWindowAndKeepsTheRowsAbove) {
  con.Write("top");
  con.Window(1, 20, 80, 25);
  // Eight lines and the empty one after them need nine rows, the window has six: three scrolls
  // push out line0 to line2.
  for (int i = 0; i < 8; ++i) con.Write("line" + std::to_string(i) + "\r\n");
  Show();
  EXPECT_EQ(screen.Row(1), "top");
  EXPECT_EQ(screen.Row(20), "line3");
  EXPECT_EQ(screen.Row(24), "line7");
  EXPECT_EQ(screen.Row(25), "");
  EXPECT_EQ(screen.Row(19), "");
  // The fifth character is the digit, so the console's own cells must have scrolled along with the
  // terminal. CellChar takes screen rows here, not window rows.
  for (int y = 20; y <= 24; ++y) EXPECT_EQ(static_cast<char>(con.CellChar(5, y)), screen.Row(y)[4]);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  con.Window(1, 1, 80, 25);
  con.GotoXY(1, 25);
  // One short of the full row: the cursor rests on column 80 and nothing scrolls yet.
  con.Write(std::string(79, 'x'));
  EXPECT_EQ(con.WhereY(), 25);
  EXPECT_EQ(con.WhereX(), 80);
  con.GotoXY(1, 1);
  con.Write("first");
  con.GotoXY(1, 25);
  // The 80th character scrolls at once, without waiting for another one to be written.
  con.Write(std::string(80, 'y'));
  Show();
  EXPECT_EQ(screen.Row(24), std::string(80, 'y'));
  EXPECT_EQ(screen.Row(25), "");
  EXPECT_EQ(screen.Row(1), "");  // "first" scrolled off
}

TEST_F(ConsoleTest, ClearsTheWindowInTheCurrentBackground) {
  con.Write(std::string(80 * 3, '#'));
  con.Window(5, 2, 20, 3);
  con.SetTextAttr(0x40);  // black on red
  con.ClrScr();
  con.Write("in");
  Show();
  EXPECT_EQ(screen.Text(4, 2, 1), "#");
  EXPECT_EQ(screen.Text(5, 2, 16), "in              ");
  EXPECT_EQ(screen.Text(21, 3, 1), "#");
  EXPECT_EQ(screen.Background(20, 3), 1);
  EXPECT_EQ(screen.Row(1), std::string(80, '#'));

  // The attribute survives the change of window, so ClrEol below still clears in red.
  con.Window(1, 1, 80, 25);
  con.GotoXY(40, 1);
  con.ClrEol();
  Show();
  EXPECT_EQ(screen.Row(1), std::string(39, '#'));
  EXPECT_EQ(screen.Background(80, 1), 1);
}

TEST_F(ConsoleTest, IgnoresImpossibleWindowsAndPositions) {
  con.Window(10, 10, 20, 12);
  // Each of these three is refused as a whole: left edge right of the right edge, column 81, row
  // 0. The first window stays.
  con.Window(50, 10, 40, 5);
  con.Window(1, 1, 81, 25);
  con.Window(1, 0, 80, 25);
  EXPECT_EQ(con.WindowRect().x1, 10);
  EXPECT_EQ(con.WindowRect().y2, 12);
  con.GotoXY(3, 2);
  con.GotoXY(12, 1);  // beyond the right edge
  con.GotoXY(0, 1);
  EXPECT_EQ(con.WhereX(), 3);
  EXPECT_EQ(con.WhereY(), 2);
}

TEST_F(ConsoleTest, RedrawsAfterSomethingElseWroteToTheTerminal) {
  con.Write("ab");
  Show();
  screen.FeedCp437("\x1b[10;10H\x1b[35m");  // ANSI text written past the console
  // Position and colour must be sent again now, or the c would land at column 10, row 10 in
  // magenta.
  con.Forget();
  con.Write("c");
  Show();
  EXPECT_EQ(screen.Row(1), "abc");
  EXPECT_EQ(screen.Foreground(3, 1), 7);
}

TEST_F(ConsoleTest, ColourChangesKeepTheOtherHalf) {
  con.SetTextAttr(0x17);
  // Colour sets the low half and the blink bit: 17h keeps background 1 and becomes 9Ch. The
  // background call then replaces only bits 4 to 6, giving ACh.
  con.TextColor(0x8C);
  EXPECT_EQ(con.TextAttr(), 0x9C);
  con.TextBackground(2);
  EXPECT_EQ(con.TextAttr(), 0xAC);
  EXPECT_EQ(platform::AttributeSequence(0x9C), "\x1b[0;1;5;31;44m");
}

TEST(Locale, Utf8Names) {
  struct Case {
    const char* name;
    bool utf8;
  } cases[] = {{"C.UTF-8", true}, {"de_DE.utf8", true}, {"en_US.UTF8", true},
               {"C", false},      {"POSIX", false},     {"en_US.ISO-8859-1", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::LocaleNameIsUtf8(c.name), c.utf8) << c.name;
}

TEST(Locale, FirstNonEmptyVariableDecides) {
  // An empty variable counts as unset, so LC_CTYPE decides here, and LANG once that is gone.
  setenv("LC_ALL", "", 1);
  setenv("LC_CTYPE", "C", 1);
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_FALSE(platform::LocaleIsUtf8());
  unsetenv("LC_CTYPE");
  EXPECT_TRUE(platform::LocaleIsUtf8());
  setenv("LC_ALL", "POSIX", 1);
  EXPECT_FALSE(platform::LocaleIsUtf8());
  unsetenv("LC_ALL");
  unsetenv("LANG");
}

TEST(TerminalWriter, BuffersUntilFlushed) {
  platform::TerminalWriter out(-1);
  std::string got;
  out.CaptureTo(&got);
  out.Write("abc");
  EXPECT_EQ(got, "");
  out.Flush();
  EXPECT_EQ(got, "abc");
  out.Write(std::string(20000, 'x'));  // a large burst goes out without waiting for a flush
  EXPECT_EQ(got.size(), 20003u);
  // From here on bytes are dropped, and a flush does not bring them back.
  out.SetDiscard(true);
  out.Write("lost");
  out.Flush();
  EXPECT_EQ(got.size(), 20003u);
}

}  // namespace
