#include "support/door_run.h"

#include "door/serial.h"
#include "door/session.h"
#include "door/startup.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"

namespace {

void ForgetRunState() {
  ResetComms();
  ResetExitHandlers();
  ResetStartupState();
  ResetSessionState();
}

}  // namespace

DoorRunState::DoorRunState(platform::Clock& clock, const std::string& errorLog)
    : clock_(clock), errorLog_(errorLog) {
  Restart();
}

void DoorRunState::Restart() {
  ForgetRunState();
  session = DoorSession{};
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
