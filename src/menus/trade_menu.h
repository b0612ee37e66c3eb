// The Trade menu of a game being played (main menu T): planetary
// transmissions, the news the game writes to the planet and trade offers.
#pragma once

#include <string>
#include <string_view>

#include "data/game_context.h"

// Draws the menu in the menu panel (title line, six items, two blank lines).
void DrawTradeMenu(const GameContext& ctx);
// Runs the menu until M goes back to the main menu.
void TradeMenu(GameContext& ctx);

// A choice of the reader menus: the letter in bright cyan, two blanks and the
// text in bright white.
std::string MenuChoice(char key, std::string_view text);
