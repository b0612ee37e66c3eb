// "Start A New Game": the creation menu, a default or custom game with its
// name, the registry append and the game's first auction.
#pragma once

#include <cstdint>

#include "data/records.h"

constexpr int kGameNameMinimum = 5;

void CreateGame();
// Writes the first auction of game n, a random lot that ends on turn + 1.
void CreateAuction(int n, int16_t turn);
// A record with the name and the default settings of a new game.
GameRecord NewGameRecord(std::string_view name);

