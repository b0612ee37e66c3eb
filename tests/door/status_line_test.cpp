#include "door/status_line.h"

#include <gtest/gtest.h>

#include "door/serial.h"
#include "door/session.h"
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

std::string Padded(std::string s) {
  s.resize(79, ' ');
  return s;
}

TEST(StatusLine, TheFourStates) {
  StoppedClock clock;
  platform::SetClock(&clock);
  FakeLine line;
  line.description = " Internal Comm Active";
  SetRemoteLine(&line);
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string want;
  } cases[] = {
      {"name unknown", [] {}, Padded("[F2] toggle Player Name Unknown")},
      {"name and detail",
       [] {
         Session.userName = "John Smith";
         Session.userNameKnown = true;
         Session.callerDetail = "Springfield";
         Session.callerDetailKnown = true;
       },
       Padded("[F2] toggle John Smith, Springfield")},
      {"time left",
       [] {
         Session.userName = "Ann";
         Session.userNameKnown = true;
         Session.timeKnown = true;
         Ticks.ticksLeft = 30 * 1092;
       },
       Padded("[F2] toggle Ann").replace(67, 12, "Time:   30.0")},
      {"negative time",
       [] {
         Session.timeKnown = true;
         Ticks.ticksLeft = -1638;  // a minute and a half over
       },
       Padded("[F2] toggle Player Name Unknown").replace(67, 12, "Time:   -1.5")},
      {"a long name is cut under the time",
       [] {
         Session.userName = std::string(39, 'N');
         Session.userNameKnown = true;
         Session.callerDetail = std::string(39, 'D');
         Session.callerDetailKnown = true;
         Session.timeKnown = true;
         Ticks.ticksLeft = 1092 * 45;
       },
       "[F2] toggle " + std::string(39, 'N') + ", " + std::string(14, 'D') + "Time:   45.0"},
      {"key help, time unknown",
       [] { Session.statusLineState = 0; },
       "[F2] toggle   [F7] less time   [F8] more time   [F9] hang up   [F10] exit1440.0"},
      {"communications driver",
       [] { Session.statusLineState = 2; },
       Padded("[F2] toggle Player Name Unknown").replace(58, 21, " Internal Comm Active")},
      {"remote video",
       [] {
         Session.statusLineState = 3;
         Session.timeKnown = true;
       },
       Padded("[F2] toggle Player Name Unknown").replace(60, 19, " Remote Video: ANSI")},
      {"unknown emulation",
       [] {
         Session.statusLineState = 3;
         Display.remoteEmulation = 9;
       },
       Padded("[F2] toggle Player Name Unknown").replace(57, 22, " Remote Video: Unknown")},
      {"control bytes in a name show as question marks",
       [] {
         Session.userName = "a\x1b[2Jb\rc";
         Session.userNameKnown = true;
       },
       Padded("[F2] toggle a?[2Jb?c")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSessionState();
    InitTimer();
    c.setup();
    const std::string got = BuildStatusLine();
    EXPECT_EQ(got.size(), 79u);
    EXPECT_EQ(got, c.want);
  }
  SetRemoteLine(nullptr);
  platform::SetClock(nullptr);
  ResetSessionState();
}

TEST(StatusLine, NothingInLocalMode) {
  ResetSessionState();
  std::string local;
  platform::LocalTerminal().CaptureTo(&local);
  Session.userNameKnown = true;
  ShowStatusLine();
  platform::LocalTerminal().Flush();
  platform::LocalTerminal().CaptureTo(nullptr);
  EXPECT_EQ(local, "");
  ResetSessionState();
}

}  // namespace
