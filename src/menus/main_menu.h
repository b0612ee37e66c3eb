// The main menu of a game being played: dispatches to the six in-game menus
// until the caller leaves the game with X.
#pragma once

#include "data/game_context.h"

void DrawMainMenu(const GameContext& ctx);
void MainMenu(GameContext& ctx);
