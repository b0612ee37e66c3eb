// The read-only lobby screens: the list of games, the "Galactic Analysis"
// scoreboard of one game and the sysop's online documentation.
#pragma once

#include <cstdint>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"
#include "data/standings.h"  // PlanetScore

// Both in the registry of ctx's directory.
void ShowGameList(const GameContext& ctx);
void ShowScoreboard(const GameContext& ctx);
void ShowOnlineDocs(const GameContext& ctx);

// The numbers of the games the list shows, in its order: every place of the
// registry that holds a game (a free place left by a retired game is not
// listed). The game at menu row r is entry r - 5.
std::vector<int> ListedGames(const GameContext& ctx);
// Lets the caller choose one of the `games` listed games with the bracket
// cursor around its number; returns the menu row.
int ChooseListedGame(const GameContext& ctx, int games);
// The number of the game listed at menu row `row` (one ChooseListedGame gave).
int ListedGameAt(const std::vector<int>& listed, int row);
