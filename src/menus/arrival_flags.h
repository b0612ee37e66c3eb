// The arrival flags of the caller's planet (Messages, Transactions, News): a
// reader that finds nothing for the planet clears its flag for good.
#pragma once

#include <cstdint>

#include "data/game_context.h"
#include "data/records.h"

// Clears the flag of ctx.planet, redraws the tabs and stores the planet, so
// that the tab does not blink again on the next visit. Nothing happens when
// the flag is already clear. Leaves the full screen selected.
void ClearArrivalFlag(GameContext& ctx, uint8_t PlanetRecord::*flag);
