// The record transfers of the turn processor: one record read or written by
// index, each through its own open and close (reads read only and deny none,
// writes write only and deny all). Any failure ends the run through the I/O
// error stop.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"

// Whole records in a file; 0 when it does not exist.
int64_t RecordCount(const std::string& name, size_t recordSize);

void ReadPlanetAt(int index, PlanetRecord& planet);         // GAME<n>.DAT of CurrentGame
void WritePlanetAt(int index, const PlanetRecord& planet);
void ReadGameAt(int index, GameRecord& game);                // GAMES.DAT
void WriteGameAt(int index, const GameRecord& game);
