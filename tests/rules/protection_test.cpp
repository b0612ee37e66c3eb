/*
 * Checks that ProtectionOver turns true on the turn equal to protectionTurns: turn 4 of 5 is
 * protected, turn 5 is not.
 */
#include "rules/protection.h"

#include <gtest/gtest.h>

TEST(Protection, OverFromItsLastTurnOn) {
  struct Case {
    int16_t turn, protectionTurns;
    bool over;
  };
  for (const Case c : {Case{1, 5, false}, Case{4, 5, false}, Case{5, 5, true}, Case{9, 5, true}, Case{1, 0, true}}) {
    GameContext ctx;
    ctx.record.turn = c.turn;
    ctx.record.protectionTurns = c.protectionTurns;
    EXPECT_EQ(ProtectionOver(ctx), c.over) << c.turn << " of " << c.protectionTurns;
  }
}
