#include "data/game_lock.h"

#include <map>
#include <string>

#include "data/game_action.h"
#include "data/held_locks.h"
#include "data/records.h"
#include "data/staged_game.h"
#include "data/turn_notice.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"

HeldLocks& ProcessLocks() {
  static HeldLocks locks;  // the process's locks
  return locks;
}

namespace {

std::map<int, HeldLock>& Held() { return ProcessLocks().games; }
std::map<int, HeldLock>& Marks() { return ProcessLocks().marks; }

}  // namespace

std::string TurnMarkFileName(int game) { return GameFileName("TURN", game, ".USE"); }

void MarkTurnProcessing(const GameContext& registry, int game) {
  if (Marks().count(game)) return;
  const std::string path = GamePath(registry, TurnMarkFileName(game));
  const platform::LockFileResult r = platform::TakeLockFile(path);
  if (r.error == 0 && !r.held) Marks()[game] = HeldLock{path, r.fd, r.id};
}

void UnmarkTurnProcessing(int game) {
  auto it = Marks().find(game);
  if (it == Marks().end()) return;
  const HeldLock mark = it->second;
  Marks().erase(it);
  // Quietly: a mark left behind is stale and does not count.
  platform::ReleaseLockFile(mark.path, mark.fd, mark.id);
}

bool TurnBeingProcessed(const GameContext& registry, int game) {
  const GameContext ctx = ContextOfGame(registry, game);
  return platform::LockFileHeld(GamePath(ctx, TurnMarkFileName(game))) || GameJournalPending(ctx) ||
         TurnDeadlinePassed(ctx, game);
}

namespace {

std::string FullPath(const std::string& path) {
  return path.find('/') == std::string::npos ? platform::CurrentDirectory() + "/" + path : path;
}

}  // namespace

void LockFileErrorStop(const std::string& path, const platform::LockFileResult& r) {
  FileErrorStop(r.error, "Lock file " + FullPath(path) + " " + r.cause + ".");
}

void CheckGameLocksHeld() {
  if (InIoErrorStop()) return;  // the stop's own last writes
  for (auto it = Held().begin(); it != Held().end(); ++it) {
    const int error = platform::CheckLockFileHeld(it->second.path, it->second.fd, it->second.id);
    if (error == 0) continue;
    const HeldLock lost = it->second;
    Held().erase(it);
    platform::CloseFile(lost.fd);  // kept: the file may be another node's lock now
    // A failure of the file system (a mount gone) is the usual I/O error stop
    // naming the file; a lock that went to another holder is said so.
    if (error != 5) IoErrorStop(error, lost.path);
    FileErrorStop(error, "Lock file " + FullPath(lost.path) + " is no longer held: another node may play the game.");
  }
}

bool TryTakeGameLock(const GameContext& registry, int game) {
  if (Held().count(game)) return false;  // a second take conflicts, as a second open would
  const GameContext ctx = ContextOfGame(registry, game);
  const std::string path = GamePath(ctx, GameLockFileName(game));
  const platform::LockFileResult r = platform::TakeLockFile(path);
  if (r.held) return false;
  if (r.error != 0) LockFileErrorStop(path, r);
  Held()[game] = HeldLock{path, r.fd, r.id};
  SetWriteGuard(CheckGameLocksHeld);
  // An action a stopped program committed is finished before anything of
  // the game is read.
  FinishStoppedAction(ctx);
  return true;
}

void ReleaseGameLock(int game) {
  if (!Held().count(game)) return UnmarkTurnProcessing(game);
  CheckGameLocksHeld();  // a lost lock stops here, its file left to its new holder
  auto it = Held().find(game);
  const HeldLock lock = it->second;
  Held().erase(it);
  const int error = platform::ReleaseLockFile(lock.path, lock.fd, lock.id);
  // The mark goes after the lock: a caller who looks in between finds the
  // turn being processed (and waits a moment), never the game in use.
  UnmarkTurnProcessing(game);
  if (error != 0) IoErrorStop(error, lock.path);
}

void ReleaseGameLocks() {
  // Quietly: this also runs from the exit handlers, where a failure must not
  // start another stop.
  for (auto& [game, lock] : Held()) {
    if (platform::CheckLockFileHeld(lock.path, lock.fd, lock.id) == 0)
      platform::ReleaseLockFile(lock.path, lock.fd, lock.id);
    else
      platform::CloseFile(lock.fd);  // lost: the file may be another node's lock now
  }
  Held().clear();
  for (auto& [game, mark] : Marks()) platform::ReleaseLockFile(mark.path, mark.fd, mark.id);
  Marks().clear();
}

bool HoldsGameLock(int game) { return Held().count(game) != 0; }

bool GameInUse(const GameContext& registry, int game) {
  return platform::LockFileHeld(GamePath(registry, GameLockFileName(game)));
}
