/*
 * Puts the process-wide door state and one caller's session back to a known start, at construction
 * and again on each Restart, and detaches the test's objects from the process at the end.
 */
#include "support/door_run.h"

#include <memory>

#include "platform/console.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"
#include "support/process_scope.h"


DoorRunState::DoorRunState(platform::Clock& clock, const std::string& errorLog)
    : clock_(clock), errorLog_(errorLog) {
  // The members already exist here, so Restart has a live session to destroy.
  Restart();
}

void DoorRunState::Restart() {
  ForgetProcessState();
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

// The capture writes into local and the clock is borrowed, so both are detached before they can
// dangle.
DoorRunState::~DoorRunState() {
  SetEndProgramHook(nullptr);
  ForgetProcessState();
  platform::LocalTerminal().CaptureTo(nullptr);
  platform::SetClock(nullptr);
  SetFileNameConstant(kErrorLogFile, "ERR.LOG");
}
