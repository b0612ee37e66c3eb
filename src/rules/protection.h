// The protection of a new game: for its first turns no planet may attack
// another (bombing, missiles, troops).
#pragma once
#include "data/game_context.h"

// Whether the game's protection is over, so that attacks are allowed.
bool ProtectionOver(const GameContext& ctx);
