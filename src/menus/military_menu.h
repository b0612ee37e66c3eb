// The military menu: bombing another planet's population (at once), and
// missile launches and troop landings queued in ATTACK<n>.DAT for the turn
// processor. Nothing is open to a player before the game's protection ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"

void MilitaryMenu();

// Percent chance of an attempt of strength a against strength b: the integer
// part of a / b x 100, at least 5 and at most 90.
int32_t ChanceOfSuccess(int32_t a, int32_t b);
int32_t BombingChance(const PlanetRecord& own, const PlanetRecord& target);

// The target list of an attack: the game's planets in join order, loaded into
// OtherPlanet slot by slot, always passing over the caller's own planet.
void FirstTarget(int& slot);
void NextTarget(int& slot);
void PreviousTarget(int& slot);

// Writes the "Incoming!" warning of a launch of `count` missiles to the target
// and sets its newNewsFlag in memory.
void IncomingNews(PlanetRecord& target, int32_t count, const PlanetRecord& attacker);
