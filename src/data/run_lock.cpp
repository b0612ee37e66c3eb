#include "data/run_lock.h"

#include <string>

#include "data/game_lock.h"
#include "data/held_locks.h"
#include "platform/files.h"
#include "platform/lock_file.h"

// A lock file that can be neither opened nor replaced (another user's, a
// directory we may not write) is named as the error it is, never taken for a
// run in progress.
bool TryTakeRunLock(const GameContext& registry) {
  if (ProcessLocks().runLock >= 0) return false;
  const std::string path = GamePath(registry, kRunLockFileName);
  const platform::LockFileResult r = platform::TakeLockFile(path);
  if (r.held) return false;
  if (r.error != 0) LockFileErrorStop(path, r);
  ProcessLocks().runLock = r.fd;
  return true;
}

// The file stays in place: only the lock on it counts.
void ReleaseRunLock() {
  if (ProcessLocks().runLock < 0) return;
  platform::CloseFile(ProcessLocks().runLock);
  ProcessLocks().runLock = -1;
}

bool RunLockHeld(const GameContext& registry) {
  return ProcessLocks().runLock < 0 && platform::LockFileHeld(GamePath(registry, kRunLockFileName));
}
