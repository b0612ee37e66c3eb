// The game context: everything an operation on one game works with, in one
// object that is passed to it: the data directory, the game's number and
// record, the planet being played (or processed) and the other planet an
// operation involves (a target, a trading partner, a recipient).
#pragma once
#include <cstdint>
#include <string>

#include "data/records.h"

struct GameContext {
  std::string directory;  // the data directory; empty: the current directory
  int16_t game = 0;       // 1-based place in GAMES.DAT; 0 while none is chosen
  GameRecord record;      // the game's record as last read or written
  PlanetRecord planet;    // the caller's planet (the turn processor: the planet at hand)
  PlanetRecord other;     // the other planet of the operation at hand
};
