// The parts of the game screen outside the panels: the frame, the program's
// title, the game's name and turn numbers on row 2, and the indicator tabs.
#pragma once

#include "data/game_context.h"

// "Vantorum" at (5,2) of the full screen.
void DrawGameTitle();
// The game's name (padded to 20 characters, so a longer name shown earlier in
// the run leaves nothing) and the turn numbers of ctx.record, and the
// indicator tabs of ctx.planet; sets the header view, which draws the context
// as it is then (the context must outlive the view; the run's context does).
void ShowGameHeader(const GameContext& ctx);
