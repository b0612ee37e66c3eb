// The production menu: Construction turns resources and credits into
// facilities and weapons, Demolition takes them apart again for half the
// credits (the rules of rules/production). Works on ctx.planet and saves it
// when a table screen is left and when the menu is left.
#pragma once

#include "data/game_context.h"

// Entered from the main menu; returns when the player chooses Main Menu.
void ProductionMenu(GameContext& ctx);
