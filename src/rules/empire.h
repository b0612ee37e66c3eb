// The empire menu's actions on the game context: browsing the planet report
// through every planet of the game, switching to another planet of the same
// leader, and the tax and draft rates.
#pragma once

#include <cstdint>

#include "data/game_context.h"

// ---- Planet report ----

// A planet the report shows: its slot in the player file and its record, a
// copy that browsing never writes back.
struct ShownPlanet {
  int slot = 0;
  PlanetRecord planet;
};

// The report starts on the planet played, at its slot (0 when it is not
// listed).
ShownPlanet FirstReported(const GameContext& ctx);
// The next / previous slot, wrapping within the planets listed, read from the
// player file; the record read is also the context's other planet.
ShownPlanet NextReported(GameContext& ctx, int slot);
ShownPlanet PreviousReported(GameContext& ctx, int slot);
// The planet of a slot picked from the list, read likewise.
ShownPlanet JumpReported(GameContext& ctx, int slot);
// The distance on the map from the planet played to the one shown.
int ReportedDistance(const GameContext& ctx, const PlanetRecord& shown);

// ---- Switching planets ----

enum class SwitchOutcome {
  kSwitched,    // the planet played was stored and the chosen one is played now
  kNotOwner,    // the chosen planet belongs to another leader: nothing changes
  kNotListed,   // no planet is listed at that slot: nothing is read or changed
};

// Reads slot k into the context's other planet; true when it has the leader
// alias of the planet played.
bool OwnsPlanet(GameContext& ctx, int slot);
// Switches play to the planet of a slot when the player owns it: the planet
// played is stored first.
SwitchOutcome SwitchToPlanet(GameContext& ctx, int slot);

// ---- Tax and draft rates ----

enum class Rate { kTax, kDraft };

// The rate's field of a planet.
int16_t& RateOf(PlanetRecord& planet, Rate rate);
// Brings the planet's rate into 0..99 (a damaged file's rate is shown and
// stored within range) and gives it.
int16_t BeginRateChange(GameContext& ctx, Rate rate);
// One point up or down, never past 99 or below 0; gives the new rate.
int16_t RaiseRate(GameContext& ctx, Rate rate);
int16_t LowerRate(GameContext& ctx, Rate rate);
// Sets the rate, held within 0..99; gives the new rate.
int16_t SetRate(GameContext& ctx, Rate rate, int64_t value);
// Stores the planet played with its rates; false when its slot could not be
// written (see SavePlanet).
void StoreRates(const GameContext& ctx);
