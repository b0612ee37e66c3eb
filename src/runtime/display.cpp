#include "runtime/display.h"

DisplayState Display;
TickCounters Ticks;

void ResetDisplayState() {
  Display = DisplayState{};
  Ticks = TickCounters{};
}
