// The read-only lobby screens: the list of games, the "Galactic Analysis"
// scoreboard of one game and the sysop's online documentation.
#pragma once

#include <cstdint>

#include "data/records.h"

void ShowGameList();
void ShowScoreboard();
// The score of a planet: people, satellites, cash (less the loan), techs,
// stocks, facilities and weapons, in 32-bit signed arithmetic.
int32_t PlanetScore(const PlanetRecord& planet);
void ShowOnlineDocs();
// "Any Key Continues" at (14,19) of the content panel, one key, then a clear.
void PausePrompt();

// Lets the caller choose one of the `games` listed games with the bracket
// cursor around its number; returns the menu row (game k = row - 4).
int ChooseListedGame(int games);
