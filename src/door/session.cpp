#include "door/session.h"

SessionState Session;

void ResetSessionState() {
  Session = SessionState{};
  ResetDisplayState();
}

std::string KnownCallerName() { return Session.userNameKnown ? std::string(Session.userName.view()) : std::string(); }
