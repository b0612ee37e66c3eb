// Each game's work in a run is all or nothing: it begins with the checks and
// the stage of data/staged_game and ends with one commit. A journal a stopped
// run left is carried out first, and a game the stopped run completed is not
// worked on again (turn/run_progress).
#pragma once

#include "data/game_context.h"
#include "turn/driver.h"

// Under the game's lock, before anything of the context's game is read for
// its work. True when the game is to be worked on now (its stage is open);
// false when the stopped run's work on it was finished now or already done,
// or when its files are damaged (reported; the game is left untouched for
// this run).
bool BeginGameWork(TurnRun& run, GameTurn& turn);
// Commits the stage (journal, then the files) and notes the game as done.
void CommitGameWork(TurnRun& run, GameContext& ctx);
