// The turn processor's main sequence: the loop over the registry, the advance
// rules, the turn step of one game and the console status rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"
#include "data/staged_game.h"
#include "data/turn_notice.h"
#include "runtime/pstring.h"

// The console's status rows: how long each status text stays, and whether the
// next one is the first of its planet (set in bright white). Presentation only.
struct StatusRows {
  int64_t pauseMs = 500;
  bool firstOfPlanet = true;
};

// One run of the turn processor over the registry of the current directory:
// created by RunTurnProcessor and passed to every step that needs it.
struct TurnRun {
  TurnRun();  // every advancedTurn entry 1, the waits from the environment

  std::string directory;                       // the data directory (empty: the current one)
  int16_t advancedTurn[kMaxGames + 1];         // by game number 1..15; 1 unless advanced
  bool leftForNextRun[kMaxGames + 1] = {};     // in play or damaged: not touched again in this run
  std::map<int, int16_t> doneByStoppedRun;     // games a stopped run completed, with their turn
  int64_t lockWaitSeconds = 300;               // how long a game in play is waited for
  int64_t graceSeconds = 120;                  // what the callers inside are given (below the wait)
  TurnNotice notice;                           // the games' deadlines the callers are told
  int gamesLeftUntouched = 0;                  // games whose files were found damaged
  StatusRows status;                           // the console's rows (the pause from the environment)

  // A context of this run's directory for game n (its record not read yet).
  GameContext ContextOf(int game) const;
};

// One game's work within a run: its context (record as read under the lock,
// its stage while the work is open) and what the steps of its turn tell each
// other. Not copied: ctx.stage points into it.
struct GameTurn {
  GameTurn() = default;
  GameTurn(const GameTurn&) = delete;
  GameTurn& operator=(const GameTurn&) = delete;

  GameContext ctx;
  GameStage stage;               // the advance in memory until the commit
  PString<20> auctionWinner;     // the planet that won this turn's auction, or empty
  bool registryChanged = false;  // a take-over changed ctx.record's names
  StatusRows* status = nullptr;  // the run's status rows; none: the steps show no status
};

// Writes the text at column 10 of row 24 after clearing the row from there,
// then pauses rows.pauseMs.
void ShowStatus(StatusRows& rows, std::string_view text);
// Clears rows 23 and 24 and writes the two labels of a planet's update.
void DrawPlanetStatusRows(StatusRows& rows, std::string_view planetName);

// The turn step of a game: turn, auction, every planet's economy.
void AdvanceGame(GameTurn& turn);

// The whole run after start-up: banner, every game, compaction, closing line.
// Returns the exit code (0; kTurnExitOtherRun when another run holds the
// directory; kTurnExitGameLeftUntouched when a game was left untouched because
// its files are damaged; see turn/command_line.h). `directory`: the data
// directory (empty: the current one).
int RunTurnProcessor(const std::string& directory);

// The game lock of game n, taken before the turn processor touches the game's
// files. A game in play is waited for up to run.lockWaitSeconds (with a
// console line); false when it is still in play then, or was already left for
// the next run in this run. Released with ReleaseGameLock (data/game_lock.h).
bool TakeGameLock(TurnRun& run, int game);

// VANTURN_GRACE (default 120) held below VANTURN_LOCK_WAIT: a value not
// below the wait becomes the wait less 30 seconds, at least 0, so a caller's
// door always ends the visit before the run stops waiting for it.
int64_t GraceSeconds(int64_t configured, int64_t lockWaitSeconds);

// The start of a run: every game it will work on (in use, not ended) gets the
// same deadline, now + run.graceSeconds, in the notice the callers' doors read.
void AnnounceTurn(TurnRun& run);
// Game n's turn is done: its deadline is brought forward to now, so nobody
// enters it before its compaction (which would have to wait for him again).
void CloseGameToCallers(TurnRun& run, int game);
// The run is done with game n (its compaction, or the game was left alone):
// it comes off the notice, and callers may enter it again.
void GameDoneForCallers(TurnRun& run, int game);

// Reports that game n's files are damaged (what was found) and leaves the
// game alone for the rest of the run, compaction included; the run ends with
// kTurnExitGameLeftUntouched (65).
void LeaveGameUntouched(TurnRun& run, int game, const std::string& problem);
