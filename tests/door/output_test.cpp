#include "runtime/output.h"

#include <gtest/gtest.h>

#include <functional>

#include "door/door_session.h"
#include "door/status_line.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "support/fake_line.h"
#include "support/screen.h"

namespace {

// A std::string and not a literal, so that ESC + "[2J" joins the two.
const std::string ESC = "\x1b";

// Both sides captured: the caller's line is a FakeLine, the sysop's terminal
// a string.
class OutputTest : public ::testing::Test {
 protected:
  FakeLine line;
  std::string local;
  DoorSession session;  // the caller's, on `line`

  void SetUp() override {
    FreshCase();
    ResetExitHandlers();
    SetRemoteLine(session, &line);
    platform::LocalTerminal().CaptureTo(&local);
    platform::LocalTerminal().SetUtf8(false);
    platform::LocalConsole().Reset();
  }
  void TearDown() override {
    platform::LocalTerminal().CaptureTo(nullptr);
    SetRemoteLine(session, nullptr);
    SetEndProgramHook(nullptr);
    ResetExitHandlers();
    FreshCase();
  }
  // The display, the tick counters and the caller as before a run.
  void FreshCase() {
    Display = DisplayState{};
    Ticks = TickCounters{};
    session.caller = SessionState{};
  }
  // A remote call mirrored on the sysop's screen, local side in ANSI.
  void RemoteCallWithLocalAnsi() {
    Display.localMode = false;
    Display.mirrorLocal = true;
    SetLocalDisplay(kEmulationAnsi);
  }
  std::string Remote() { return line.Take(); }
  std::string Local() {
    platform::LocalTerminal().Flush();
    std::string s;
    s.swap(local);
    return s;
  }
};

// The operations whose ANSI form is the same on both sides; the local side
// only adds a cursor home after a full-screen clear.
TEST_F(OutputTest, AnsiSequencesOnBothSides) {
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string want;
  } cases[] = {
      {"write with line end", [] { DoorWrite("abc", true); }, "abc\r\n"},
      {"write without", [] { DoorWrite("x\xB3y", false); }, "x\xB3y"},
      {"write at", [] { DoorWriteAt(3, 2, "hi"); }, ESC + "[2;3Hhi"},
      {"goto in full window", [] { DoorGotoXY(10, 5); }, ESC + "[5;10H"},
      {"goto in a window",
       [] {
         DoorWindow(31, 4, 80, 22);
         DoorGotoXY(1, 1);
       },
       ESC + "[4;31H" + ESC + "[4;31H"},
      {"goto relative to window",
       [] {
         DoorWindow(31, 4, 80, 22);
         DoorGotoXY(2, 3);
       },
       ESC + "[4;31H" + ESC + "[6;32H"},
      {"window reaching row 25", [] { DoorWindow(31, 4, 80, 25); }, ESC + "[4;31H"},
      {"swapped window collapses", [] { DoorWindow(50, 10, 40, 5); }, ESC + "[10;50H"},
      {"clear eol", [] { DoorClearEol(); }, ESC + "[K"},
      {"clear partial window row by row",
       [] {
         DoorWindow(31, 20, 80, 22);
         DoorClearScreen();
       },
       ESC + "[20;31H" + ESC + "[22;1H" + ESC + "[K" + ESC + "[21;1H" + ESC + "[K" + ESC + "[20;1H" + ESC + "[K"},
      {"window from row 1 short of the page",
       [] {
         DoorWindow(1, 1, 80, 23);
         DoorClearScreen();
       },
       [] {
         std::string s = "\x1b[1;1H";
         for (int r = 23; r >= 1; --r) s += "\x1b[" + std::to_string(r) + ";1H\x1b[K";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    RemoteCallWithLocalAnsi();
    Remote();
    Local();
    c.op();
    EXPECT_EQ(Remote(), c.want);
    EXPECT_EQ(Local(), c.want);
  }
}

TEST_F(OutputTest, WindowRecordsClampedEdges) {
  RemoteCallWithLocalAnsi();
  DoorWindow(31, 4, 80, 25);
  EXPECT_EQ(Display.winBottom, 24);
  DoorWindow(50, 10, 40, 5);
  EXPECT_EQ(Display.winLeft, 50);
  EXPECT_EQ(Display.winRight, 50);
  EXPECT_EQ(Display.winTop, 10);
  EXPECT_EQ(Display.winBottom, 10);
  DoorWindow(1, 1, 255, 255);
  EXPECT_EQ(Display.winRight, 80);
  EXPECT_EQ(Display.winBottom, 24);
}

TEST_F(OutputTest, FullScreenClearIsOneSequence) {
  RemoteCallWithLocalAnsi();
  Display.pageLength = 24;
  DoorClearScreen();
  EXPECT_EQ(Remote(), ESC + "[2J");
  EXPECT_EQ(Local(), ESC + "[2J" + ESC + "[H");
  // A caller with fewer rows: a window from the top that reaches them is the whole screen.
  Display.pageLength = 20;
  DoorWindow(1, 1, 80, 20);
  Remote();
  DoorClearScreen();
  EXPECT_EQ(Remote(), ESC + "[2J");
}

TEST_F(OutputTest, ColourSequences) {
  struct Case {
    uint8_t start;  // the attribute both sides hold
    uint8_t set;
    std::string want;
  } cases[] = {
      {0x07, 0x0F, ESC + "[00;37;01m"},
      {0x07, 0x0E, ESC + "[00;33;01m"},
      {0x07, 0x01, ESC + "[00;34m"},
      {0x07, 0x84, ESC + "[00;31;05m"},
      {0x07, 0x8A, ESC + "[32;01;05m"},
      {0x07, 0x07, ""},                          // already current
      {0x07, 0x77, ""},                          // only the background differs: nothing
      {0x17, 0x0C, ESC + "[00;31;01m" + ESC + "[44m"},  // background sent again
      {0x67, 0x88, ESC + "[30;01;05m" + ESC + "[43m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.start) << " -> " << int(c.set));
    FreshCase();
    RemoteCallWithLocalAnsi();
    Display.remoteAttr = Display.localAttr = c.start;
    DoorSetColor(static_cast<uint16_t>(c.set | (c.set << 8)));
    EXPECT_EQ(Remote(), c.want);
    EXPECT_EQ(Local(), c.want);
    // The stored attribute takes the new foreground and keeps its background.
    EXPECT_EQ(GetColors(), ((c.set & 0x8F) | (c.start & 0x70)) * 0x0101);
  }
}

TEST_F(OutputTest, ColoursAreKeptPerSide) {
  RemoteCallWithLocalAnsi();
  // The low byte 0x0F is the caller's white, the high byte 0x0E the sysop's yellow. The second
  // identical call sends nothing, because each side is compared with its own stored attribute.
  DoorSetColor(0x0E0F);
  EXPECT_EQ(Remote(), ESC + "[00;37;01m");
  EXPECT_EQ(Local(), ESC + "[00;33;01m");
  DoorSetColor(0x0E0F);
  EXPECT_EQ(Remote(), "");
  EXPECT_EQ(Local(), "");
  EXPECT_EQ(GetColors(), 0x0E0F);
}

TEST_F(OutputTest, QuietModeDropsBellsOnlyLocally) {
  RemoteCallWithLocalAnsi();
  Display.quietMode = true;
  DoorWrite("a\ab\a", false);
  EXPECT_EQ(Remote(), "a\ab\a");
  EXPECT_EQ(Local(), "ab");
}

TEST_F(OutputTest, LocalModeWritesNothingToTheLine) {
  // The reset session is already a local call, so localMode need not be set here.
  SetLocalDisplay(kEmulationAnsi);
  DoorWrite("hello", true);
  DoorGotoXY(2, 2);
  DoorClearScreen();
  DoorSetColor(0x0F0F);
  EXPECT_EQ(Remote(), "");
  EXPECT_EQ(Local(), "hello\r\n" + ESC + "[2;2H" + ESC + "[2J" + ESC + "[H" + ESC + "[00;37;01m");
}

TEST_F(OutputTest, RemoteOnlyWhenThereIsNoLocalScreen) {
  Display.localMode = false;
  Display.mirrorLocal = false;
  DoorWrite("x", false);
  DoorSetColor(0x0F0F);
  EXPECT_EQ(Remote(), "x" + ESC + "[00;37;01m");
  EXPECT_EQ(Local(), "");
  EXPECT_EQ(GetColors(), 0x070F);  // the local side's colour did not change
}

TEST_F(OutputTest, OutputWaitsForTheFlush) {
  RemoteCallWithLocalAnsi();
  DoorWrite("buffered", false);
  // Reads the two buffers directly, because Local() would flush the terminal itself and hide the
  // buffering.
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(local, "");
  DoorFlushOutput();
  EXPECT_EQ(line.sent, "buffered");
  EXPECT_EQ(local, "buffered");
}

TEST_F(OutputTest, LocalSideTranslatesToUtf8AndTheLineKeepsCp437) {
  RemoteCallWithLocalAnsi();
  platform::LocalTerminal().SetUtf8(true);
  DoorWrite("\xC9\xCD\xBB", false);
  EXPECT_EQ(Remote(), "\xC9\xCD\xBB");
  const std::string shown = Local();
  // Each of the three box characters becomes three UTF-8 bytes; the screen model then maps them
  // back to CP437.
  EXPECT_EQ(shown, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  ScreenModel screen;
  screen.FeedUtf8(shown);
  EXPECT_EQ(screen.Text(1, 1, 3), "\xC9\xCD\xBB");
}

// A caller's screen taller than the game's 24 rows (a page length of 43 or
// 50): the game's first screen clears all of it, so nothing of the BBS's
// screen stays below row 24, and the sysop's status line is drawn again.
TEST_F(OutputTest, TallScreenIsClearedWhole) {
  for (uint8_t rows : {25, 43, 50}) {
    SCOPED_TRACE(rows);
    RemoteCallWithLocalAnsi();
    Display.pageLength = rows;
    session.caller.userNameKnown = true;
    session.caller.userName = "John Smith";
    DoorWindow(1, 1, 80, 24);
    Remote();
    Local();
    ScreenModel caller(80, rows);
    for (int row = 1; row <= rows; ++row) caller.FeedCp437(ESC + "[" + std::to_string(row) + ";1HBBS menu line");
    DoorClearScreen();
    caller.FeedCp437(Remote());
    for (int row = 1; row <= rows; ++row) EXPECT_EQ(caller.Row(row), "") << "row " << row;
    EXPECT_NE(Local().find(ESC + "[25;1H[F2] toggle John Smith"), std::string::npos);
  }
}

TEST_F(OutputTest, ClearRedrawsTheStatusLineForAKnownCaller) {
  RemoteCallWithLocalAnsi();
  session.caller.userNameKnown = true;
  session.caller.userName = "John Smith";
  DoorClearScreen();
  EXPECT_EQ(Remote(), ESC + "[2J");  // the caller never sees the status line
  const std::string status = BuildStatusLine(session);
  const std::string shown = Local();
  EXPECT_EQ(shown, ESC + "[2J" + ESC + "[H" + ESC + "[00;33;01m" + ESC + "7" + ESC + "[25;1H" + status + ESC + "8" +
                       ESC + "[00;37m");
  EXPECT_EQ(GetColors(), 0x0707);
  // What the sysop sees: the line in bright yellow on row 25, the game's cursor
  // back where the clear left it, the game's colour again.
  ScreenModel screen;
  screen.FeedCp437(ESC + "[10;10H" + shown + "X");
  EXPECT_EQ(screen.Row(25), "[F2] toggle John Smith");
  EXPECT_EQ(screen.Foreground(1, 25), 3);
  EXPECT_TRUE(screen.Bold(1, 25));
  EXPECT_EQ(screen.Row(1), "X");
  EXPECT_FALSE(screen.Bold(1, 1));

  // A window that stops short of the caller's last row leaves it alone.
  DoorWindow(1, 1, 80, 23);
  Local();
  DoorClearScreen();
  EXPECT_EQ(Local().find("[25;1H"), std::string::npos);
}

TEST_F(OutputTest, StatusLineOnTheDirectConsoleKeepsCursorAndWindow) {
  Display.localMode = false;
  Display.mirrorLocal = true;
  session.caller.userNameKnown = true;
  session.caller.userName = "Zed";
  Display.pageLength = 24;
  DoorWindow(1, 1, 80, 24);
  DoorClearScreen();  // the console window ends at row 24: no redraw
  DoorWrite("game", false);
  ScreenModel screen;
  screen.FeedCp437(Local());
  EXPECT_EQ(screen.Row(25), "");

  DoorWindow(1, 1, 80, 25);  // the console window now reaches row 25
  DoorClearScreen();
  DoorWriteAt(5, 3, "ok");
  Remote();
  screen.FeedCp437(Local());
  EXPECT_EQ(screen.Row(25), "[F2] toggle Zed");
  EXPECT_EQ(screen.Foreground(1, 25), 3);
  EXPECT_TRUE(screen.Bold(1, 25));
  EXPECT_EQ(screen.Glyph(80, 25), ' ');
  EXPECT_EQ(screen.Text(5, 3, 2), "ok");
  EXPECT_EQ(screen.Foreground(5, 3), 7);
  EXPECT_FALSE(screen.Bold(5, 3));
  EXPECT_EQ(platform::LocalConsole().WindowRect().y2, 25);
}

// A line written aside (while the screen waits for a key) leaves the cursor,
// colours and window of the screen as they were, on every kind of side.
TEST_F(OutputTest, WritingAsideKeepsTheScreensCursorAndColours) {
  for (uint8_t localDisplay : {kEmulationAnsi, kEmulationDirectConsole}) {
    SCOPED_TRACE(int(localDisplay));
    SetUp();
    Display.localMode = false;
    Display.mirrorLocal = true;
    SetLocalDisplay(localDisplay);
    DoorWindow(31, 4, 80, 22);
    DoorSetColor(0x0A0A);  // bright green on both sides
    DoorWriteAt(5, 2, "ab");
    DoorWriteAside(2, 24, "Notice", 0x0E);
    DoorWrite("cd", false);
    DoorFlushOutput();
    ScreenModel remote, sysop;
    remote.FeedCp437(Remote());
    sysop.FeedCp437(Local());
    for (const ScreenModel* screen : {&remote, &sysop}) {
      EXPECT_EQ(screen->Text(35, 5, 4), "abcd");
      EXPECT_EQ(screen->Foreground(37, 5), 2);
      EXPECT_TRUE(screen->Bold(37, 5));
      EXPECT_EQ(screen->Text(2, 24, 6), "Notice");
      EXPECT_EQ(screen->Foreground(2, 24), 3);
      EXPECT_TRUE(screen->Bold(2, 24));
    }
    EXPECT_EQ(Display.winLeft, 31);
    EXPECT_EQ(Display.winTop, 4);
  }
}

TEST_F(OutputTest, DirectConsoleDrawsWhatTheCallerSees) {
  Display.localMode = false;
  Display.mirrorLocal = true;
  DoorWindow(31, 4, 80, 25);
  EXPECT_EQ(Display.winBottom, 24);
  EXPECT_EQ(platform::LocalConsole().WindowRect().y2, 25);
  DoorSetColor(0x0C0C);
  DoorWriteAt(2, 3, "Red");
  DoorWrite("\r\nnext", false);
  ScreenModel caller, sysop;
  caller.FeedCp437(Remote());
  sysop.FeedCp437(Local());
  for (const ScreenModel* s : {&caller, &sysop}) {
    EXPECT_EQ(s->Text(32, 6, 3), "Red");
    EXPECT_EQ(s->Foreground(32, 6), 1);
    EXPECT_TRUE(s->Bold(32, 6));
  }
  // The console library's carriage return goes to its window's left edge;
  // the caller's terminal goes to column 1.
  EXPECT_EQ(sysop.Text(31, 7, 4), "next");
  EXPECT_EQ(caller.Text(1, 7, 4), "next");
}

TEST_F(OutputTest, ExitRestoresTheConsole) {
  InitTerminalOutput();
  // Set again after InitTerminalOutput, so the capture is CP437 whatever that call chose.
  platform::LocalTerminal().SetUtf8(false);
  SetLocalDisplay(kEmulationAnsi);
  DoorWrite(ESC + "[1;31mred on the last row" + ESC + "[25;1Hbottom", false);
  // The hook has to leave EndProgram by throwing, or the test process would end; by then the exit
  // handlers have written their part.
  SetEndProgramHook([](int) { throw 0; });
  EXPECT_THROW(EndProgram(0), int);
  ScreenModel screen;
  const std::string shown = Local();
  screen.FeedCp437(shown);
  // The row the program wrote on is blank again, the cursor waits there at column 1, and the
  // attribute reset is the last thing sent.
  EXPECT_EQ(screen.Row(25), "");
  EXPECT_EQ(screen.Cursor(), std::make_pair(1, 25));
  EXPECT_TRUE(shown.ends_with(ESC + "[0m"));
}

}  // namespace
