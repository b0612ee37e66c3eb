// The player file GAME<n>.DAT of the current game: one PlanetRecord per planet,
// record k being the planet in slot k (the (k+1)-th to join). Slots are found
// through the planet-name list of CurrentGameRecord.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"

// Reads record k into OtherPlanet.
void LoadPlanet(int k);
// Steps k to the next / previous slot, wrapping within playerCount, and loads it.
void NextPlanet(int& k);
void PreviousPlanet(int& k);

// The slot of a planet name among the first playerCount entries of the game's
// planet-name list (exact comparison, case matters); -1 when it is not listed.
int FindPlanetSlot(const GameRecord& game, std::string_view planetName);

// Writes the record into the slot its planetName has in CurrentGameRecord.
// Writes nothing, and gives false, when the name is not listed or the file
// holds no whole record in that slot.
bool SavePlanet(const PlanetRecord& record);

// By slot, for the turn processor and the scoreboard.
void ReadPlanetRecord(int k, PlanetRecord& record);
bool WritePlanetRecord(int k, const PlanetRecord& record);
// The number of whole records in GAME<n>.DAT; 0 when it does not exist.
int PlanetRecordCount();
// Appends a new planet (creating the file when it is missing); returns its slot.
int AppendPlanet(const PlanetRecord& record);
// Scans the file from the first record for the planet of that name; returns its
// slot and fills `record`, or -1 when no record carries the name.
int FindPlanetRecord(std::string_view planetName, PlanetRecord& record);

// The bank's loan limit of a planet (at least 1): what the bank lends up to and
// what the turn's loan step cuts a loan back to.
int32_t LoanLimit(const PlanetRecord& planet);
