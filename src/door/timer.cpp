/*
 * Keeps the local time InitTimer last read.
 */
#include "door/timer.h"

namespace {
platform::DateTime startDateTime;
}

void InitTimer() { startDateTime = platform::CurrentClock().LocalNow(); }

// A later InitTimer changes the referenced value.
const platform::DateTime& StartDateTime() { return startDateTime; }
