// What a run leaves in the process beyond its session (the exit handlers, the
// output's emulation and window, the call's time, the end and random hooks,
// the clock, the stderr report, a noted hang-up): the process's by nature, so
// a test case starts it fresh and leaves it fresh. A fixture holds a
// ProcessScope as its first member, so it is made before and gone after
// everything the run touched.
#pragma once

#include "platform/clock.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/display.h"
#include "runtime/exit.h"
#include "runtime/random.h"

// The process-wide state back to what a program starts with.
inline void ForgetProcessState() {
  ResetExitHandlers();
  Display = DisplayState{};
  Ticks = TickCounters{};
  SetReportToStandardError(false);
  platform::LocalTerminal().SetDiscard(false);
  platform::ResetHangupSignal();
}

class ProcessScope {
 public:
  ProcessScope() { ForgetProcessState(); }
  ~ProcessScope() {
    SetRandomHook(nullptr);
    SetEndProgramHook(nullptr);
    platform::SetClock(nullptr);
    ForgetProcessState();
  }
  ProcessScope(const ProcessScope&) = delete;
  ProcessScope& operator=(const ProcessScope&) = delete;
};
