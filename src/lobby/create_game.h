// "Start A New Game": the creation menu, a default or custom game with its
// name, the registry append and the game's first auction.
#pragma once

#include <cstdint>

#include "data/new_game.h"
#include "data/records.h"

void CreateGame();
// Takes the "Only 15 Games" refusal away (the lobby's next state).
void ClearGameLimitNotice();

