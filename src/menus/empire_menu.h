// The empire menu: the planet report with browsing through every planet of the
// game, switching to another planet the player owns, the tax and draft rates,
// and the entries to the auction and the bank.
#pragma once

#include <string>
#include <string_view>

// Entered from the main menu; returns on M.
void EmpireMenu();

void PlanetReport();
void SwitchPlanet();
void ChangeTaxRate();
void ChangeDraftRate();

// Loads planet slot k into OtherPlanet; true when the player owns it (its
// leaderAlias is that of CurrentPlanet).
bool OwnsPlanet(int k);

// Distance on the map between two planets, truncated to whole squares.
int PlanetDistance(int x1, int y1, int x2, int y2);

// A label in its colour whose colons are written in bright red, the colour
// coming back after each of them.
std::string ColonLabel(std::string_view colour, std::string_view text);
