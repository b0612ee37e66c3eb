// The resources menu: science points become technology levels, and resources
// and credits buy satellites, healing, contentment and immigrants. Works on
// CurrentPlanet; each action that changes it saves it before it ends.
#pragma once

#include <cstdint>

// Science points for raising a technology by one level from `level`.
int32_t TechCost(int32_t level);
// Credits per diseased person healed at a medical technology level.
int32_t HealingPrice(int32_t medicalTech);
// The people 100 credits of advertising bring to CurrentPlanet (at least 10).
int32_t AdvertisingRate();

// Entered from the main menu with R; returns when the player chooses M.
void ResourcesMenu();
