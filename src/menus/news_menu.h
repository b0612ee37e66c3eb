// The news reader: the items the game writes to the player's planet, oldest
// first, each kept (Next) or deleted.
#pragma once

#include "data/game_context.h"

// Trade menu N.
void RecentNews(GameContext& ctx);
