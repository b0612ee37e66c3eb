// The quick status panel (twelve figures of CurrentPlanet with a change-only
// refresh) and the three arrival tabs in the frame's top row.
#pragma once

// True while the status panel shows the quick status; screens that write over
// the status panel clear it so that the next refresh redraws the whole panel.
extern bool quickStatusDrawn;

void QuickStatus();
void QuickStatusRefresh();
void ShowIndicators();
