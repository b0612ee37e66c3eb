#include "runtime/timer.h"

#include "runtime/display.h"

namespace {

// 18.2 ticks a second: tick n begins at n * 10000 / 182 ms.
constexpr int64_t kTicksPerTenSeconds = 182;
constexpr int64_t kMsPerTenSeconds = 10000;

// The timer of the process's one call: the tick counters (Ticks), where tick
// 0 lies on the monotonic clock and the date and time the program started.
// One per process: the door's waits, its status line and the exit handlers
// all read the one call's time.
struct Timer {
  TickCounters ticks;
  bool started = false;
  int64_t startMs = 0;
  platform::DateTime startDateTime;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one call's time
Timer timer;

int64_t TicksAt(int64_t ms) { return (ms - timer.startMs) * kTicksPerTenSeconds / kMsPerTenSeconds; }

// 32-bit counters wrap as the design's counters do.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

void StartCount() {
  timer.startMs = platform::CurrentClock().MonotonicMs();
  timer.started = true;
  Ticks.elapsedTicks = 0;
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name the door's code uses for them
TickCounters& Ticks = timer.ticks;

void InitTimer() {
  StartCount();
  timer.startDateTime = platform::CurrentClock().LocalNow();
}

const platform::DateTime& StartDateTime() { return timer.startDateTime; }

void RefreshTicks() {
  if (!timer.started) StartCount();
  const int32_t now = Wrap32(TicksAt(platform::CurrentClock().MonotonicMs()));
  // The ticks since the last refresh, as the tick handler would have counted them.
  const int64_t passed = static_cast<uint32_t>(now) - static_cast<uint32_t>(Ticks.elapsedTicks);
  if (passed == 0) return;
  Ticks.elapsedTicks = now;
  Ticks.ticksLeft = Wrap32(int64_t{Ticks.ticksLeft} - passed);
  Ticks.inactivityTicks = Wrap32(int64_t{Ticks.inactivityTicks} + passed);
}

int32_t ElapsedTicks() {
  RefreshTicks();
  return Ticks.elapsedTicks;
}

int32_t TicksLeft() {
  RefreshTicks();
  return Ticks.ticksLeft;
}

int32_t InactivityTicks() {
  RefreshTicks();
  return Ticks.inactivityTicks;
}

void AdjustTicksLeft(int32_t delta) {
  RefreshTicks();
  Ticks.ticksLeft = Wrap32(int64_t{Ticks.ticksLeft} + delta);
}

void ResetInactivity() {
  RefreshTicks();
  Ticks.inactivityTicks = 0;
}

int64_t MsUntilElapsedTick(int32_t tick) {
  RefreshTicks();
  // Work relative to the current tick so that a wrapped counter still gives
  // the right distance.
  const int32_t ahead = Wrap32(int64_t{tick} - Ticks.elapsedTicks);
  if (ahead <= 0) return 0;
  const int64_t target = TicksAt(platform::CurrentClock().MonotonicMs()) + ahead;
  const int64_t targetMs = timer.startMs + (target * kMsPerTenSeconds + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds;
  const int64_t left = targetMs - platform::CurrentClock().MonotonicMs();
  return left > 0 ? left : 0;
}

uint8_t DetectedMultitasker() { return kPlainDos; }

bool BracketSerial() { return false; }

void ReleaseTimeSlice() {
  const int64_t wait = MsUntilElapsedTick(Wrap32(int64_t{ElapsedTicks()} + 1));
  platform::CurrentClock().SleepMs(wait > 0 ? wait : 1);
}

void BeginCritical() {}
void EndCritical() {}
bool DosBusy() { return false; }
