// The player file GAME<n>.DAT of a game: one PlanetRecord per planet, record k
// being the planet in slot k (the (k+1)-th to join). Slots are found through
// the planet-name list of the context's game record.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

// Whether the game's player file exists.
bool PlayerFileExists(const GameContext& ctx);
// Reads the record of slot k.
PlanetRecord LoadPlanet(const GameContext& ctx, int k);
// The records of the first `count` slots that the file holds whole, read
// under one open (fewer when the file is shorter; none when it is missing).
std::vector<PlanetRecord> LoadPlanets(const GameContext& ctx, int count);
// Steps k to the next / previous slot, wrapping within playerCount, and reads it.
PlanetRecord NextPlanet(const GameContext& ctx, int& k);
PlanetRecord PreviousPlanet(const GameContext& ctx, int& k);

// The slot of a planet name among the first playerCount entries of the game's
// planet-name list (exact comparison, case matters); -1 when it is not listed.
int FindPlanetSlot(const GameRecord& game, std::string_view planetName);

// Writes the record into the slot its planetName has in ctx.record. Writes
// nothing when the name is not listed or the file holds no whole record in
// that slot: a player file cut or changed under the visit, which the reads of
// it meet as empty planets too and `vantool check` reports; no caller could do
// more (a failed write is the I/O error stop), so there is no result.
void SavePlanet(const GameContext& ctx, const PlanetRecord& record);

// By slot, for the turn processor and the scoreboard. The write gives false
// (nothing written) when the file holds no whole record in slot k.
bool WritePlanetRecord(const GameContext& ctx, int k, const PlanetRecord& record);
// The number of whole records in GAME<n>.DAT; 0 when it does not exist.
int PlanetRecordCount(const GameContext& ctx);
// Appends a new planet (creating the file when it is missing); returns its slot.
int AppendPlanet(const GameContext& ctx, const PlanetRecord& record);

// A planet found by a scan of the file: its slot (-1: no record carries the
// name) and its record (an empty one when none was found).
struct PlanetMatch {
  int slot = -1;
  PlanetRecord record;
};
// Scans the file from the first record for the planet of that name.
PlanetMatch FindPlanetRecord(const GameContext& ctx, std::string_view planetName);

// The bank's loan limit of a planet (at least 1): what the bank lends up to and
// what the turn's loan step cuts a loan back to.
int32_t LoanLimit(const PlanetRecord& planet);

// What a planet's food comes to: the food its people eat a turn (one unit feeds
// 250) and the turns the food lasts at today's use, less what the food plants
// grow without bonuses (food div (eats - plants)); `covered` when the plants
// grow at least what is eaten (the food then lasts).
struct FoodOutlook {
  int32_t eats = 0;
  int32_t lasts = 0;
  bool covered = true;
};
FoodOutlook FoodOutlookOf(const PlanetRecord& planet);
// Below this many turns of food the player is warned (in the news and on
// entering the game).
inline constexpr int32_t kFoodWarningTurns = 2;
bool FoodRunsOutSoon(const PlanetRecord& planet);
// The name of the major resource: "Oil", "Ore" or "Exotics".
std::string_view MajorResourceName(const PlanetRecord& planet);
