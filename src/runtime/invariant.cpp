/*
 * Turns a broken check into an error stop naming it.
 */
#include "runtime/invariant.h"

#include "runtime/exit.h"

void InvariantBroken(const std::string& what) {
  ErrorStop(kInvariantErrorNumber, "Internal check failed", what);
}
