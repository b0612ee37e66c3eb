// The turn processor's notice to the callers inside its games, VANTURN.DUE:
// at the start of a run vanturn writes the deadline of every game it will
// work on, the same for all, so the callers' graces run together and the run
// waits one grace at most. A door inside a listed game shows the caller how
// long he has and ends his visit at the deadline; once the deadline has
// passed nobody enters the game until the run has done with it (vanturn then
// takes the game off the notice). The notice counts only while the run that
// wrote it holds VANTURN.LCK, so one left by a killed run is ignored.
//
// A door looks at the file's stamp while it waits for a key (a stat at most
// once a second) and reads it again only when the stamp changed: inotify does
// not cross machines, a look at a file another node replaced does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "platform/files.h"

constexpr std::string_view kTurnNoticeFileName = "VANTURN.DUE";

// Each game's deadline, in milliseconds since 1970 (platform::Clock::WallMs).
struct TurnNotice {
  std::map<int, int64_t> deadlines;
};

// The file's text: one line "game <n> until <ms>" per game; and back (lines
// that do not read so are passed over).
std::string TurnNoticeText(const TurnNotice& notice);
TurnNotice ParseTurnNotice(std::string_view text);

// Writes the notice into the registry's directory (as a whole, renamed into
// place), or removes the file when it lists no game. Returns 0 or a run-time
// error number; a notice that cannot be written costs no turn, so the caller
// only reports it.
int WriteTurnNotice(const GameContext& registry, const TurnNotice& notice);
void RemoveTurnNotice(const GameContext& registry);

// A door's view of the notice: the file's stamp at the last look and what it
// held then (only when the run that wrote it was still running).
class TurnNoticeReader {
 public:
  // Game n's deadline when a running vanturn lists it, else -1. Looks at the
  // file's stamp and reads it only when that changed.
  int64_t DeadlineOf(const GameContext& registry, int game);

 private:
  platform::FileStamp stamp_;
  TurnNotice notice_;
};

// For the lobby's entry: game n's deadline in a running vanturn's notice has
// passed, so its turn is being processed until vanturn is done with it.
bool TurnDeadlinePassed(const GameContext& registry, int game);
