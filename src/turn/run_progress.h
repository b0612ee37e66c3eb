// The run's progress, VANTURN.RUN: one line per game whose work in this run is
// complete ("game 3 turn 12 done", the turn recorded for the transaction
// expiry), appended and synced as each game is committed. A complete run
// removes the file at its end. A run that finds it was started after a run
// that stopped: it finishes that run, passing over the games already done, so
// a stop anywhere never advances a game twice. A line cut short by the stop
// (no "done") does not count. The file is one of the run's data directory.
#pragma once

#include <cstdint>

#include "runtime/shared_files.h"
#include "turn/driver.h"

// Reads what a stopped run left into run.doneByStoppedRun; true when there
// was such a run.
bool LoadRunProgress(TurnRun& run);
// Whether the stopped run completed game n; `recordedTurn` is its turn then.
bool GameDoneInStoppedRun(const TurnRun& run, int game, int16_t& recordedTurn);
// Notes game n as done in this run.
void MarkGameDone(const TurnRun& run, int game, int16_t recordedTurn);
// The same, leaving `file` open with the line's write-out started, for the
// caller to sync with other files (a journal's: while the journal exists, the
// line may be on the disk before the game's files are, since the next run
// applies the journal before it looks at the line).
void WriteGameDone(const TurnRun& run, SharedFile& file, int game, int16_t recordedTurn);
// The run is complete: the progress file goes.
void EndRunProgress(TurnRun& run);
