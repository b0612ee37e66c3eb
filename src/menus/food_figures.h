// The figures a player decides by, shown where he decides: the food his people
// eat a turn and the turns it lasts (on the production tables and in the
// planet report), the warning when it runs out within two turns (on entering
// the game), and the planet's major resource.
#pragma once

#include <string>

#include "data/records.h"

// "Food Use: N a turn  Lasts: L turn(s)" (L is "-" when the plants grow what is
// eaten), coloured, padded with blanks to a fixed width so that it covers the
// line shown before.
std::string FoodFiguresLine(const PlanetRecord& planet);
// "Major Resource: Ore", coloured.
std::string MajorResourceLine(const PlanetRecord& planet);
// The food warning on rows 16 and 17 of the content panel when the food lasts
// less than two turns; nothing otherwise.
void ShowFoodWarning(const PlanetRecord& planet);
