// The game lock GAME<n>.USE, for both programs: an empty file that exists while
// a caller plays game n (or the turn processor works on it), held with an
// open-file-description lock for as long as the holder works. Taking it is one
// atomic step, so two nodes can never both enter a game; a lock file left behind
// by a run that died (carrier loss, a kill) has no live holder and is taken over.
//
// The door takes the lock when the caller enters a game and releases it on every
// way out of the game. Register ReleaseGameLocks as an exit handler so that a run
// that ends inside a game leaves no file behind; should it still be left (the
// process was killed), the next taker takes it over.
#pragma once

#include <string>

#include "data/game_context.h"
#include "platform/lock_file.h"

// The lock files are files of the registry's data directory (GamePath); the
// locks a process holds are kept by game number (one directory per process).

// Takes the lock of game n without waiting: true when this program holds it now,
// false when another holder has it (another node, or the same game already held
// here). A caller that must wait polls with a sleep between attempts. Any other
// failure (a lock file that can neither be opened nor replaced, a directory
// that cannot be written) ends the program through LockFileErrorStop. Once
// taken, the journal of an action a stopped program left is carried out
// (data/game_action), so the taker finds the action stored whole.
bool TryTakeGameLock(const GameContext& registry, int game);

// Ends the program through the I/O error stop, naming the lock file and why it
// could be neither taken nor found held (the sysop must mend its permissions).
[[noreturn]] void LockFileErrorStop(const std::string& path, const platform::LockFileResult& r);

// Removes the lock of game n if this program holds it: unlink, then close.
void ReleaseGameLock(int game);

// Releases every game lock this program holds.
void ReleaseGameLocks();

bool HoldsGameLock(int game);

// Checks that every game lock this program holds is still its own (see
// platform::CheckLockFileHeld); a lost one ends the program through the I/O
// error stop naming the lock file, without removing the file (another node
// may hold it now). Run before every write of the shared files while a game
// lock is held, so a program whose lock was lost never writes again.
void CheckGameLocksHeld();

// Whether someone holds the lock of game n (a live holder; a stale file left
// behind by a dead run does not count).
bool GameInUse(const GameContext& registry, int game);

// The turn processor's mark on game n, TURN<n>.USE: it takes the mark as soon
// as it wants the game (before it waits for a caller inside to leave) and
// keeps it until it releases the game, so that no new caller enters the game
// meanwhile and the run gets it when the caller inside leaves. Like the game
// lock it is an open-file-description lock, so a killed run's mark dies with
// it. A mark that cannot be made (a directory we may not write) is left out:
// the run then waits as it always did.
void MarkTurnProcessing(const GameContext& registry, int game);
// Drops the mark (ReleaseGameLock and ReleaseGameLocks drop it too).
void UnmarkTurnProcessing(int game);
// For the door's game entry: the turn processor holds the mark, a turn it
// committed waits in the game's journal for the next run to finish it, or the
// deadline a running turn processor gave the game's callers has passed
// (data/turn_notice).
bool TurnBeingProcessed(const GameContext& registry, int game);
std::string TurnMarkFileName(int game);
