/*
 * Drives the tick counters from a fake clock, so that hours pass without waiting. Each test moves
 * the clock and checks the counters derived from it, which live in the global Ticks and are
 * therefore reset before each test.
 */
#include "runtime/timer.h"

#include <gtest/gtest.h>

#include "runtime/display.h"
#include "support/fake_clock.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  // The clock must be installed before InitTimer, which takes its present time as tick 0.
  void SetUp() override {
    Ticks = TickCounters{};
    clock.now = 5000;  // tick 0 need not be at 0 on the clock
    platform::SetClock(&clock);
    InitTimer();
  }
  // The clock belongs to the fixture, so the global pointer is dropped before it is destroyed.
  void TearDown() override { platform::SetClock(nullptr); }
  FakeClock clock;
};

}  // namespace

TEST_F(TimerTest, CountersFollowTheClockAt1092TicksAMinute) {
  // A tick lasts 60000 / 1092, about 54.95 ms, and only whole ticks count: 54 ms gives 0, 55 ms
  // gives 1.
  struct {
    int64_t ms;
    int32_t ticks;
  } cases[] = {{0, 0}, {54, 0}, {55, 1}, {1000, 18}, {10000, 182}, {60000, 1092}, {120000, 2184},
               {3600000, 65520}};
  for (const auto& c : cases) {
    Ticks = TickCounters{};
    clock.now = 5000;
    InitTimer();
    clock.now = 5000 + c.ms;
    EXPECT_EQ(ElapsedTicks(), c.ticks) << c.ms;
    EXPECT_EQ(InactivityTicks(), c.ticks) << c.ms;
    EXPECT_EQ(TicksLeft(), kInitialTicksLeft - c.ticks) << c.ms;
  }
}

TEST_F(TimerTest, WritesToTheFieldsKeepCounting) {
  clock.now += 10000;
  // Counts the 182 ticks of these ten seconds before the time left is overwritten, so they are not
  // charged to the new value.
  RefreshTicks();
  Ticks.ticksLeft = 30 * kTicksPerMinute;  // start-up sets the caller's time
  ResetInactivity();
  clock.now += 60000;
  EXPECT_EQ(TicksLeft(), 29 * kTicksPerMinute);
  EXPECT_EQ(InactivityTicks(), kTicksPerMinute);
  AdjustTicksLeft(-kTicksPerMinute);
  EXPECT_EQ(Ticks.ticksLeft, 28 * kTicksPerMinute);
  AdjustTicksLeft(kTicksPerMinute);
  EXPECT_EQ(TicksLeft(), 29 * kTicksPerMinute);
  // The time left goes on below zero.
  clock.now += 30 * 60000;
  EXPECT_EQ(TicksLeft(), -kTicksPerMinute);
  // Neither setting the time left nor resetting inactivity touches the elapsed count: 182 plus 1
  // and 30 minutes.
  EXPECT_EQ(ElapsedTicks(), 182 + 31 * kTicksPerMinute);
}

TEST_F(TimerTest, MsUntilATick) {
  EXPECT_EQ(MsUntilElapsedTick(0), 0);
  // Rounded up to whole milliseconds, as 54 would fall short of the tick.
  EXPECT_EQ(MsUntilElapsedTick(1), 55);
  EXPECT_EQ(MsUntilElapsedTick(1092), 60000);
  clock.now += 30001;
  EXPECT_EQ(MsUntilElapsedTick(1092), 29999);
  // A tick already past needs no wait.
  EXPECT_EQ(MsUntilElapsedTick(ElapsedTicks() - 5), 0);
  // Waiting exactly that long reaches the tick.
  clock.now += MsUntilElapsedTick(2184);
  EXPECT_EQ(ElapsedTicks(), 2184);
}

TEST_F(TimerTest, PlainDosAndTimeSlices) {
  EXPECT_EQ(DetectedMultitasker(), kPlainDos);
  EXPECT_FALSE(BracketSerial());
  EXPECT_FALSE(DosBusy());
  BeginCritical();
  EndCritical();
  // A time slice lasts until the next tick: never zero, never more than one tick.
  for (int i = 0; i < 5; ++i) {
    const int32_t before = ElapsedTicks();
    const int64_t t0 = clock.now;
    ReleaseTimeSlice();
    EXPECT_GT(clock.now, t0);
    EXPECT_LE(clock.now - t0, 55);
    // Exactly one tick on, so a loop of slices can neither stall nor skip a tick.
    EXPECT_EQ(ElapsedTicks(), before + 1);
  }
}

TEST_F(TimerTest, StartDateAndTime) {
  const platform::DateTime& t = StartDateTime();
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
}
