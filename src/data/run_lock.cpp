#include "data/run_lock.h"

#include "data/game_lock.h"
#include "platform/files.h"
#include "platform/lock_file.h"

namespace {

int heldDescriptor = -1;

}  // namespace

// A lock file that can be neither opened nor replaced (another user's, a
// directory we may not write) is named as the error it is, never taken for a
// run in progress.
bool TryTakeRunLock() {
  if (heldDescriptor >= 0) return false;
  const platform::LockFileResult r = platform::TakeLockFile(kRunLockFileName);
  if (r.held) return false;
  if (r.error != 0) LockFileErrorStop(kRunLockFileName, r);
  heldDescriptor = r.fd;
  return true;
}

// The file stays in place: only the lock on it counts.
void ReleaseRunLock() {
  if (heldDescriptor < 0) return;
  platform::CloseFile(heldDescriptor);
  heldDescriptor = -1;
}

bool RunLockHeld() { return heldDescriptor < 0 && platform::LockFileHeld(kRunLockFileName); }
