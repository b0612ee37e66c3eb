// The turn processor's main sequence: the loop over the registry, the advance
// rules, the turn step of one game and the console status rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/records.h"
#include "door/pstring.h"

// State of one run. The game record being processed is CurrentGameRecord and
// its number CurrentGame (data/records.h).
struct TurnRunState {
  int16_t advancedTurn[kMaxGames + 1];  // by game number 1..15; 1 unless advanced
  PString<20> auctionWinner;            // planet that won this game's auction, or empty
  bool registryChanged = false;         // a take-over changed CurrentGameRecord's names
  bool firstStatusOfPlanet = true;      // the next status text sets bright white
  int64_t statusPauseMs = 500;          // pause after each status text
  int64_t lockWaitSeconds = 300;        // how long a game in play is waited for
  int gamesLeftUntouched = 0;           // games whose files were found damaged
};

extern TurnRunState TurnRun;

// Back to the state of a run's start (every advancedTurn entry 1).
void ResetTurnRun();

// Writes the text at column 10 of row 24 after clearing the row from there,
// then pauses statusPauseMs.
void ShowStatus(std::string_view text);
// Clears rows 23 and 24 and writes the two labels of a planet's update.
void DrawPlanetStatusRows(std::string_view planetName);

// The turn step of the current game: turn, auction, every planet's economy.
void AdvanceGame();

// The whole run after start-up: banner, every game, compaction, closing line.
// Returns the exit code (0; 1 when another run holds the directory; 2 when a
// game was left untouched because its files are damaged).
int RunTurnProcessor();

// The game lock of game n, taken before the turn processor touches the game's
// files. A game in play is waited for up to lockWaitSeconds (with a console
// line); false when it is still in play then, or was already left for the next
// run in this run. Released with ReleaseGameLock (data/game_lock.h).
bool TakeGameLock(int game);

// Reports that game n's files are damaged (what was found) and leaves the
// game alone for the rest of the run, compaction included; the run ends with
// exit code 2.
void LeaveGameUntouched(int game, const std::string& problem);
