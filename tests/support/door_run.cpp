#include "support/door_run.h"

#include <memory>

#include "platform/console.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"

namespace {

// What a run leaves in the process beyond its session: the exit handlers,
// the display and the tick counters, what a hand-over set.
void ForgetRunState() {
  ResetExitHandlers();
  Display = DisplayState{};
  Ticks = TickCounters{};
  SetReportToStandardError(false);
  platform::LocalTerminal().SetDiscard(false);
  platform::ResetHangupSignal();
}

}  // namespace

DoorRunState::DoorRunState(platform::Clock& clock, const std::string& errorLog)
    : clock_(clock), errorLog_(errorLog) {
  Restart();
}

void DoorRunState::Restart() {
  ForgetRunState();
  // The session ends (its line closed) and a new one begins in its place.
  std::destroy_at(&session);
  std::construct_at(&session);
  platform::SetClock(&clock_);
  InitTimer();
  platform::LocalTerminal().CaptureTo(&local);
  platform::LocalTerminal().SetUtf8(false);
  platform::LocalConsole().Reset();
  SetFileNameConstant(kErrorLogFile, errorLog_);
  SetEndProgramHook([](int code) { throw ProgramEnded{code}; });
}

DoorRunState::~DoorRunState() {
  SetEndProgramHook(nullptr);
  ForgetRunState();
  platform::LocalTerminal().CaptureTo(nullptr);
  platform::SetClock(nullptr);
  SetFileNameConstant(kErrorLogFile, "ERR.LOG");
}
