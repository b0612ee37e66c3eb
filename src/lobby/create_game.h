// "Start A New Game": the creation menu, a default or custom game with its
// name, the registry append and the game's first auction.
#pragma once

#include "data/game_context.h"

// The creation screens over the rules of rules/create_game; ctx names the
// data directory the registry is in.
void CreateGame(const GameContext& ctx);
// Takes the "Only 15 Games" refusal away (the lobby's next state).
void ClearGameLimitNotice(const GameContext& ctx);

