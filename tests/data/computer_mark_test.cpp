// The computer mark in the planet record's byte 168 and the game's options in
// its reserved bytes: every combination read back as stored, the bytes around
// untouched, and the zeros of an older file meaning "as before".
#include <gtest/gtest.h>

#include "data/computer_mark.h"
#include "data/game_options.h"
#include "data/season.h"

TEST(ComputerMark, EveryMarkReadsBackAndKeepsTheOtherBytes) {
  for (int computer = 0; computer < 2; ++computer)
    for (int caretaken = 0; caretaken < 2; ++caretaken)
      for (int personality = 0; personality < kPersonalities; ++personality)
        for (uint8_t skill = 0; skill <= kHighestSkill; ++skill) {
          PlanetRecord p;
          p.newTransactionsFlag = 1;
          p.newMessagesFlag = 1;
          const ComputerMark mark{computer == 1, caretaken == 1, static_cast<Personality>(personality), skill};
          SetMark(p, mark);
          uint8_t bytes[PlanetRecord::kSize];
          EncodeRecord(p, bytes);
          PlanetRecord back;
          DecodeRecord(bytes, back);
          const ComputerMark read = MarkOf(back);
          EXPECT_EQ(read.computer, mark.computer);
          EXPECT_EQ(read.caretaken, mark.caretaken);
          EXPECT_EQ(read.personality, mark.personality);
          EXPECT_EQ(read.skill, mark.skill);
          EXPECT_EQ(bytes[167], 1);
          EXPECT_EQ(bytes[169], 1);
          EXPECT_EQ(RunByComputer(back), mark.computer || mark.caretaken);
          // A computer empire is never a caller's planet in a caretaker's hands.
          EXPECT_EQ(IsCaretaken(back), !mark.computer && mark.caretaken);
        }
  EXPECT_FALSE(RunByComputer(PlanetRecord{}));  // a byte written 0 by older programs
}

TEST(GameOptions, StoredInTheReservedBytesAfterTheSeason) {
  GameRecord g;
  EXPECT_EQ(RulesOf(g), GameRules::kClassic);
  EXPECT_EQ(CaretakerTurns(g), 0);
  SetGameState(g, GameState::Ended);
  SetGameEndDate(g, 20270104);
  SetRules(g, GameRules::kBalanced);
  SetCaretakerTurns(g, 5);
  EXPECT_EQ(g.reservedSlots[9], 1);
  EXPECT_EQ(g.reservedSlots[10], 5);
  EXPECT_TRUE(BalancedRules(g));
  EXPECT_EQ(GameEndDate(g), 20270104);
  EXPECT_TRUE(GameEnded(g));
  g.reservedSlots[9] = 7;  // damaged: classic
  EXPECT_EQ(RulesOf(g), GameRules::kClassic);
  SetCaretakerTurns(g, 500);
  EXPECT_EQ(CaretakerTurns(g), kMaxCaretakerTurns);
  EXPECT_EQ(RulesNamed("balanced"), GameRules::kBalanced);
  EXPECT_EQ(RulesNamed("Balanced"), std::nullopt);
  EXPECT_EQ(RulesName(GameRules::kClassic), "classic");
}
