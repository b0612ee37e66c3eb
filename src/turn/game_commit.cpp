#include "turn/game_commit.h"

#include <string>

#include "data/games.h"
#include "data/staged_game.h"
#include "door/output.h"
#include "turn/console.h"
#include "turn/driver.h"
#include "turn/run_progress.h"

namespace {

void Line(std::string_view text) { DoorWrite(text, true); }

int16_t RecordedTurn(int game) { return game >= 1 && game <= kMaxGames ? TurnRun.advancedTurn[game] : 1; }

void Record(int game, int16_t turn) {
  if (game >= 1 && game <= kMaxGames) TurnRun.advancedTurn[game] = turn;
}

void FinishJournal(const GameJournal& journal) {
  ApplyGameJournal(journal);
  Record(journal.game, journal.recordedTurn);
  MarkGameDone(journal.game, journal.recordedTurn);
  RemoveGameJournal(journal.game);
}

}  // namespace

bool BeginGameWork(int game) {
  GameJournal journal;
  switch (ReadGameJournal(game, journal)) {
    case JournalState::Valid:
      Line(std::string(kBrightYellow) + "Finishing this game's turn from the run that stopped.");
      FinishJournal(journal);
      return false;
    case JournalState::Damaged:
      LeaveGameUntouched(game, JournalFileName(game) + " is damaged");
      return false;
    case JournalState::None:
      RemoveStagedLeftovers(game);
      break;
  }
  int16_t turn = 1;
  if (GameDoneInStoppedRun(game, turn)) {
    Record(game, turn);
    Line(std::string(kBrightYellow) + "Already done by the run that stopped.");
    return false;
  }
  GameRecord record;
  ReadGame(game, record);
  const std::string problem = OpenGameStage(game, record.turn >= record.protectionTurns);
  if (!problem.empty()) {
    LeaveGameUntouched(game, problem);
    return false;
  }
  return true;
}

void CommitGameWork(int game) {
  const int16_t turn = RecordedTurn(game);
  GameJournal journal;
  const bool written = WriteGameJournal(turn, journal);
  if (written) ApplyGameJournal(journal);
  MarkGameDone(game, turn);
  if (written) RemoveGameJournal(game);
}
