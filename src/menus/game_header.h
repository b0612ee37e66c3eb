// The parts of the game screen outside the panels: the frame, the program's
// title, the game's name and turn numbers on row 2, and the indicator tabs.
#pragma once

// "Vantorum" at (5,2) of the full screen.
void DrawGameTitle();
// The game's name (padded to 20 characters, so a longer name shown earlier in
// the run leaves nothing) and the turn numbers of CurrentGameRecord, and the
// indicator tabs of CurrentPlanet; sets the header view.
void ShowGameHeader();
