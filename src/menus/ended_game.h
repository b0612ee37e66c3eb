// An ended game in the door: its final standings and the one menu it offers,
// which reads messages and news and changes nothing else. The main menu and
// every menu behind it (planet, production, military, covert, trade offers,
// the auction and the bank) are out of reach; founding is refused by the lobby.
#pragma once

#include "data/game_context.h"

// The final standings of the context's game in the content panel: the winner,
// the top of the ranking and, when it is further down, the caller's planet.
void ShowFinalStandings(GameContext& ctx);

// The menu panel of an ended game (its title and items, a refusal shown).
void DrawEndedGameMenu(const GameContext& ctx);
// The menu of an ended game, until the caller leaves with X.
void EndedGameMenu(GameContext& ctx);

// The text a refused action shows.
inline constexpr const char* kGameEndedText = "This game has ended.";
