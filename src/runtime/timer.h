// Timer and multitasker support.
//
// There is no timer interrupt: the three tick counters of `Ticks` (runtime/display.h)
// (elapsedTicks, ticksLeft, inactivityTicks) are brought up to date from the
// monotonic clock, at 18.2 ticks a second (1092 a minute), by RefreshTicks.
// Each refresh applies the ticks that passed since the previous one exactly as
// the tick handler would have: ticksLeft goes down by them (below zero too),
// inactivityTicks and elapsedTicks go up. So the fields stay true whenever they
// are read through the accessors below, and code that writes a field directly
// (start-up setting ticksLeft from the drop file, a key wait resetting
// inactivityTicks) keeps working: the ticks before the write were applied
// already, later ones are applied on top of the written value.
#pragma once

#include <cstdint>

#include "platform/clock.h"

// Start-up of the timer unit: notes where tick 0 is on the monotonic clock,
// records the start date and time, detects the multitasker.
void InitTimer();
// The date and time recorded at program start (for the error log).
const platform::DateTime& StartDateTime();

// Brings Ticks.elapsedTicks, ticksLeft and inactivityTicks up to now.
void RefreshTicks();
// The counters, refreshed first.
int32_t ElapsedTicks();
int32_t TicksLeft();
int32_t InactivityTicks();
// The sysop's F7/F8: adds delta ticks (negative: less time) to ticksLeft.
void AdjustTicksLeft(int32_t delta);
// Starts the count of a key wait again: inactivityTicks := 0.
void ResetInactivity();
// Milliseconds on the monotonic clock until ElapsedTicks() reaches `tick`
// (0 when it has already).
int64_t MsUntilElapsedTick(int32_t tick);

// Multitasker codes; on Linux the detection always finds plain DOS.
enum Multitasker : uint8_t {
  kPlainDos = 0,
  kDesqview = 1,
  kDos5 = 2,
  kWindows = 3,
  kOs2 = 4,
};
uint8_t DetectedMultitasker();
// The serial work is bracketed only under DESQview and Windows: never here.
bool BracketSerial();

// Gives up the rest of the time slice: sleeps until the next timer tick (at
// most about 55 ms), so that a loop that polls something between calls costs
// next to no processor time. Waits for input block on their descriptors instead.
void ReleaseTimeSlice();
// The critical-section brackets around serial work: nothing to do on Linux.
void BeginCritical();
void EndCritical();
// DOS is never busy under us.
bool DosBusy();
