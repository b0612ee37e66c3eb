/*
 * Reads the caller's name through its known flag.
 */
#include "door/session.h"

std::string KnownCallerName(const SessionState& caller) {
  // The returned copy stays valid after userName changes.
  return caller.userNameKnown ? std::string(caller.userName.view()) : std::string();
}
