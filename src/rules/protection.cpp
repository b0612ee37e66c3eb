/*
 * Opens attacks once the turn reaches protectionTurns: with 10, turn 9 is still protected and turn
 * 10 is not.
 */
#include "rules/protection.h"

bool ProtectionOver(const GameContext& ctx) { return ctx.record.turn >= ctx.record.protectionTurns; }
