// The military menu: the screens of bombing another planet's population (at
// once), and of missile launches and troop landings queued for the turn
// processor (the rules in rules/military). Nothing is open to a player before
// the game's protection ends.
#pragma once

#include "data/game_context.h"

void MilitaryMenu(GameContext& ctx);
