#include "data/game_lock.h"

#include <map>
#include <string>

#include "data/records.h"
#include "door/exit.h"
#include "platform/lock_file.h"

namespace {

struct HeldLock {
  std::string path;
  int fd;
};

// The locks this program holds, by game number.
std::map<int, HeldLock>& Held() {
  static std::map<int, HeldLock> held;
  return held;
}

}  // namespace

bool TryTakeGameLock(int game) {
  if (Held().count(game)) return false;  // a second take conflicts, as a second open would
  const std::string path = GameLockFileName(game);
  const platform::LockFileResult r = platform::TakeLockFile(path);
  if (r.error == 5) return false;
  if (r.error != 0) IoErrorStop(r.error);
  Held()[game] = HeldLock{path, r.fd};
  return true;
}

void ReleaseGameLock(int game) {
  auto it = Held().find(game);
  if (it == Held().end()) return;
  const HeldLock lock = it->second;
  Held().erase(it);
  const int error = platform::ReleaseLockFile(lock.path, lock.fd);
  if (error != 0) IoErrorStop(error);
}

void ReleaseGameLocks() {
  // Quietly: this also runs from the exit handlers, where a failure must not
  // start another stop.
  for (auto& [game, lock] : Held()) platform::ReleaseLockFile(lock.path, lock.fd);
  Held().clear();
}

bool HoldsGameLock(int game) { return Held().count(game) != 0; }

bool GameInUse(int game) { return platform::LockFileHeld(GameLockFileName(game)); }
