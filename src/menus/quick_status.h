// The quick status panel (twelve figures of the planet played, with a
// change-only refresh) and the three arrival tabs in the frame's top row.
#pragma once

#include "data/game_context.h"

// While the status panel shows the quick status, the session's screen
// remembers it (ScreenState::quickStatusDrawn) with the figures shown; screens
// that write over the status panel clear that, so that the next refresh
// redraws the whole panel (QuickStatusOverwritten).

// Draws the whole panel for ctx.planet and sets its view, which draws the
// context's planet as it is then (the context must outlive the view; the
// run's context does).
void QuickStatus(const GameContext& ctx);
// Rewrites the figures of ctx.planet that changed since they were shown (the
// whole panel when it is not drawn).
void QuickStatusRefresh(const GameContext& ctx);
// The status panel is about to be written over.
void QuickStatusOverwritten(const GameContext& ctx);
// The arrival tabs of ctx.planet: a set flag blinks.
void ShowIndicators(const GameContext& ctx);

