/*
 * Gives the output state and tick counters their storage, starting from the struct defaults.
 */
#include "runtime/display.h"

DisplayState Display;
TickCounters Ticks;
