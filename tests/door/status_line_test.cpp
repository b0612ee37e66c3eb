/*
 * Builds the 79-character status line from a session and compares it, column by column, with the
 * text expected for each display state, and checks that nothing is written in local mode. The line
 * draws on the session's caller, the remote line's description, and the process-wide Display and
 * Ticks, so each case starts from fresh copies before its setup changes them. The clock is
 * process-wide too and is taken out again at the end.
 */
#include "door/status_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "door/door_session.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "runtime/timer.h"
#include "support/fake_line.h"

namespace {

// A clock that stands still, so the time left is what the test set.
class StoppedClock : public platform::Clock {
 public:
  int64_t MonotonicMs() override { return 1000; }
  void SleepMs(int64_t) override {}
  int WaitReadable(std::span<const int>, int64_t) override { return -1; }
  platform::DateTime LocalNow() override { return {}; }
};

// Fills up with spaces to the full width of the line; the cases then overwrite the right-hand end
// with replace, which keeps the length when both parts are equally long.
std::string Padded(std::string s) {
  s.resize(79, ' ');
  return s;
}

TEST(StatusLine, TheFourStates) {
  StoppedClock clock;
  platform::SetClock(&clock);
  FakeLine line;
  line.description = " Internal Comm Active";
  struct Case {
    const char* what;
    std::function<void(SessionState&)> setup;
    std::string want;
  } cases[] = {
      {"name unknown", [](SessionState&) {}, Padded("[F2] toggle Player Name Unknown")},
      {"name and detail",
       [](SessionState& caller) {
         caller.userName = "John Smith";
         caller.userNameKnown = true;
         caller.callerDetail = "Springfield";
         caller.callerDetailKnown = true;
       },
       Padded("[F2] toggle John Smith, Springfield")},
      {"time left",
       [](SessionState& caller) {
         caller.userName = "Ann";
         caller.userNameKnown = true;
         caller.timeKnown = true;
         // At 1092 ticks a minute this shows as 30.0. The time field takes 12 columns from 67,
         // which ends exactly at 79.
         Ticks.ticksLeft = 30 * 1092;
       },
       Padded("[F2] toggle Ann").replace(67, 12, "Time:   30.0")},
      {"negative time",
       [](SessionState& caller) {
         caller.timeKnown = true;
         Ticks.ticksLeft = -1638;  // a minute and a half over
       },
       Padded("[F2] toggle Player Name Unknown").replace(67, 12, "Time:   -1.5")},
      {"a long name is cut under the time",
       [](SessionState& caller) {
         // The fixed text takes 12 columns, the name 39 and the comma with its space 2, so only 14
         // of the 39 letters of the detail fit before the time at column 67.
         caller.userName = std::string(39, 'N');
         caller.userNameKnown = true;
         caller.callerDetail = std::string(39, 'D');
         caller.callerDetailKnown = true;
         caller.timeKnown = true;
         Ticks.ticksLeft = 1092 * 45;
       },
       "[F2] toggle " + std::string(39, 'N') + ", " + std::string(14, 'D') + "Time:   45.0"},
      {"key help, time unknown",
       [](SessionState& caller) { caller.statusLineState = 0; },
       "[F2] toggle   [F7] less time   [F8] more time   [F9] hang up   [F10] exit1440.0"},
      {"communications driver",
       [](SessionState& caller) { caller.statusLineState = 2; },
       Padded("[F2] toggle Player Name Unknown").replace(58, 21, " Internal Comm Active")},
      {"remote video",
       [](SessionState& caller) {
         // State 3 shows the video mode in place of the time, even though the time is known.
         caller.statusLineState = 3;
         caller.timeKnown = true;
       },
       Padded("[F2] toggle Player Name Unknown").replace(60, 19, " Remote Video: ANSI")},
      {"unknown emulation",
       [](SessionState& caller) {
         caller.statusLineState = 3;
         Display.remoteEmulation = 9;
       },
       Padded("[F2] toggle Player Name Unknown").replace(57, 22, " Remote Video: Unknown")},
      {"control bytes in a name show as question marks",
       [](SessionState& caller) {
         // Escape and carriage return each become one question mark, so they cannot act on the
         // terminal; the printable [2J between them stays as text.
         caller.userName = "a\x1b[2Jb\rc";
         caller.userNameKnown = true;
       },
       Padded("[F2] toggle a?[2Jb?c")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Display = DisplayState{};
    Ticks = TickCounters{};
    DoorSession session;
    SetRemoteLine(session, &line);
    // Comes before setup, so that the ticks a case sets are the last ones written.
    InitTimer();
    c.setup(session.caller);
    const std::string got = BuildStatusLine(session);
    EXPECT_EQ(got.size(), 79u);
    EXPECT_EQ(got, c.want);
  }
  // The clock is a local variable, so the global pointer to it must not outlive this test.
  platform::SetClock(nullptr);
  Display = DisplayState{};
  Ticks = TickCounters{};
}

TEST(StatusLine, NothingInLocalMode) {
  Display = DisplayState{};
  DoorSession session;
  std::string local;
  platform::LocalTerminal().CaptureTo(&local);
  session.caller.userNameKnown = true;
  ShowStatusLine(session);
  // Text still buffered would be missed by the comparison, and the test would pass although
  // something had been written.
  platform::LocalTerminal().Flush();
  platform::LocalTerminal().CaptureTo(nullptr);
  EXPECT_EQ(local, "");
}

}  // namespace
