// Timer and multitasker support: the tick counters of SessionState derived from
// the monotonic clock (18.2 ticks a second), and the start date and time.
#pragma once

#include <cstdint>

#include "platform/clock.h"

// Start-up of the timer unit: records the start date and time.
void InitTimer();
// The date and time recorded at program start (for the error log).
const platform::DateTime& StartDateTime();
