// The empire menu: the planet report with browsing through every planet of the
// game, switching to another planet the player owns, the tax and draft rates,
// and the entries to the auction and the bank. The rules they draw are in
// rules/empire.
#pragma once

#include "data/game_context.h"

// Entered from the main menu; returns on M.
void EmpireMenu(GameContext& ctx);

void PlanetReport(GameContext& ctx);
void SwitchPlanet(GameContext& ctx);
void ChangeTaxRate(GameContext& ctx);
void ChangeDraftRate(GameContext& ctx);
