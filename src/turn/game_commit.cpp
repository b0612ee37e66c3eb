/*
 * Brackets one game's work in a run so that a stop midway can be made good by the next run.
 * BeginGameWork first settles what an earlier run left, and opens the stage only for a game that
 * still needs work. CommitGameWork writes the journal and hands it to FinishJournal, the same path
 * that completes a leftover one. Both share run.advancedTurn, which holds each game's turn.
 */
#include "turn/game_commit.h"

#include <string>

#include "data/game_action.h"
#include "data/games.h"
#include "data/staged_game.h"
#include "platform/files.h"
#include "rivals/computer_play.h"
#include "runtime/output.h"
#include "turn/console.h"
#include "turn/run_progress.h"

namespace {

void Line(std::string_view text) { DoorWrite(text, true); }

// A game number outside 1..kMaxGames reads as turn 1 instead of indexing past the array.
int16_t RecordedTurn(const TurnRun& run, int game) {
  return game >= 1 && game <= kMaxGames ? run.advancedTurn[game] : 1;
}

void Record(TurnRun& run, int game, int16_t turn) {
  if (game >= 1 && game <= kMaxGames) run.advancedTurn[game] = turn;
}

// Carries out a committed journal and notes the game done (synced together),
// then removes the journal.
void FinishJournal(TurnRun& run, const GameContext& ctx, const GameJournal& journal) {
  // A leftover journal's game was not advanced by this run, so its turn comes from the journal.
  // Compaction later compares offers with it: at turn 12, an offer valid until 11 is dropped.
  Record(run, journal.game, journal.recordedTurn);
  SharedFile progress;
  WriteGameDone(run, progress, journal.game, journal.recordedTurn);
  ApplyGameJournal(ctx, journal, &progress);
  // Removal comes last: after a stop before this line, the next BeginGameWork finds the journal
  // and carries it out again.
  RemoveGameJournal(ctx);
}

}  // namespace

bool BeginGameWork(TurnRun& run, GameTurn& turn) {
  GameContext& ctx = turn.ctx;
  const int game = ctx.game;
  GameJournal journal;
  switch (ReadGameJournal(ctx, journal)) {
    case JournalState::Valid:
      Line(std::string(kBrightYellow) + "Finishing this game's turn from the run that stopped.");
      FinishJournal(run, ctx, journal);
      return false;
    case JournalState::Damaged:
      LeaveGameUntouched(run, game, JournalFileName(game) + " is damaged");
      return false;
    case JournalState::None:
      RemoveStagedLeftovers(ctx);
      break;
  }
  if (platform::PathExists(GamePath(ctx, DamagedActionJournalFileName(game))))
    Line(std::string(kBrightYellow) + DamagedActionJournalFileName(game) +
         ": a caller's action that did not read back whole; run vantool check.");
  int16_t doneTurn = 1;
  // Asked before the computer empires play, or they would play a finished game's turn twice.
  if (GameDoneInStoppedRun(run, game, doneTurn)) {
    Record(run, game, doneTurn);
    Line(std::string(kBrightYellow) + "Already done by the run that stopped.");
    return false;
  }
  // The computer empires take their turn as callers do, before the night's
  // work on the game: what they queue and offer is resolved with the rest.
  if (const int played = PlayComputerEmpires(ctx); played > 0)
    Line(std::string(kBrightGreen) + "Computer empires played" + std::string(kBrightYellow) + ": " +
         std::string(kBrightWhite) + std::to_string(played));
  const std::string problem = OpenGameStage(ctx, turn.stage);
  if (!problem.empty()) {
    LeaveGameUntouched(run, game, problem);
    return false;
  }
  return true;
}

void CommitGameWork(TurnRun& run, GameContext& ctx) {
  const int16_t turn = RecordedTurn(run, ctx.game);
  GameJournal journal;
  // Without a written journal there is nothing to apply here, and the game is only marked done at
  // its turn.
  if (WriteGameJournal(ctx, turn, journal)) FinishJournal(run, ctx, journal);
  else MarkGameDone(run, ctx.game, turn);
}
