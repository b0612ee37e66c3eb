// The run lock VANTURN.LCK: the turn processor holds it for its whole run, so
// that a second run in the same directory refuses instead of working on the
// same files; the sysop's tool takes it too around the work that must not
// meet a run (retiring a game, repairs). The file stays in place (empty); only
// the open-file-description lock on it counts.
#pragma once

#include "data/game_context.h"

constexpr const char* kRunLockFileName = "VANTURN.LCK";

// The lock file is one of the registry's data directory (GamePath).
// Takes the lock and keeps it until ReleaseRunLock or the end of the program.
// False when another program (or another take in this one) holds it. A lock
// file that cannot be made at all (a directory we may not write) ends the
// program through the I/O error stop.
bool TryTakeRunLock(const GameContext& registry);
void ReleaseRunLock();
// Whether someone else holds it now (the turn processor runs).
bool RunLockHeld(const GameContext& registry);
