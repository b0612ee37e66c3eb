/*
 * Hands every failed internal check to ErrorStop under one shared error number, with the caller's
 * text passed along unchanged.
 */
#include "door/invariant.h"

#include "door/exit.h"

void InvariantBroken(const std::string& what) {
  ErrorStop(kInvariantErrorNumber, "Internal check failed", what);
}
