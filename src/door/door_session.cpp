#include "door/door_session.h"

#include <cstdio>
#include <cstdlib>

namespace {

DoorSession* running = nullptr;

}  // namespace

DoorSession::DoorSession() { running = this; }

DoorSession::~DoorSession() {
  ReleaseCallerOutput(*this);
  if (running == this) running = nullptr;
}

DoorSession& RunningDoorSession() {
  if (!running) {
    std::fputs("internal error: no door session\n", stderr);
    std::abort();
  }
  return *running;
}

void SetHandOver(HandOverKind kind, int descriptor, const std::string& source) {
  SetHandOver(RunningDoorSession(), kind, descriptor, source);
}
HandOverKind CurrentHandOver() { return CurrentHandOver(RunningDoorSession()); }
void UseStandardIo() { UseStandardIo(RunningDoorSession()); }
void FatalError(uint8_t code, std::string_view text) { FatalError(RunningDoorSession(), code, text); }
