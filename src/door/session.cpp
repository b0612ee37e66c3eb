#include "door/session.h"

SessionState Session;

void ResetSessionState() {
  Session = SessionState{};
  Display = DisplayState{};
  Ticks = TickCounters{};
}

std::string KnownCallerName() { return Session.userNameKnown ? std::string(Session.userName.view()) : std::string(); }
