// The production menu: Construction turns resources and credits into
// facilities and weapons, Demolition takes them apart again for half the
// credits. Works on CurrentPlanet and saves it when a table screen is left and
// when the menu is left.
#pragma once

#include <cstdint>

// The items of the production table, numbered 1 to 9 as on the screen.
inline constexpr int kProductionItems = 9;

// The most units of item (1-9) CurrentPlanet can build at once: bounded by each
// resource, the credits, and 99 for items that need no electronics; never more
// than the item's 16-bit count can still hold. At least 0.
int32_t MaxBuild(int item);
// The most units of item (1-9) CurrentPlanet can take apart: bounded by the
// count and by the credits (half the cost a unit); the last Oil Rig, Ore Mine,
// Exotic Plant and Food Plant always stay. At least 0.
int32_t MaxDemolish(int item);

// Entered from the main menu; returns when the player chooses Main Menu.
void ProductionMenu();
