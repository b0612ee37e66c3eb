// The game registry GAMES.DAT: record n - 1 is game n. A game's number never
// changes: a retired game leaves a free place (see data/season.h) that keeps
// the numbers of the games after it, and the next game created takes the
// lowest free place and its number. The registry of a context is the one in
// its directory; the functions about one game work on the context's game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

// The number of places (whole records, free ones too, at most the 15 a
// registry holds); 0 when the file does not exist. Game numbers run from 1 to
// this count. Nothing past the 15th record is ever read.
int GameCount(const GameContext& ctx);
// The whole records the file holds, the 15 places and any past them (from its
// size, nothing read).
int64_t RegistryRecords(const GameContext& ctx);
// The damage of a registry holding records past its 15 places, or "".
std::string RegistryDamage(const GameContext& ctx);
// The places that hold a game (not free): what the limit of 15 games counts.
int GamesInUse(const GameContext& ctx);
// Every game in a place that holds one, with its number, in registry order
// (one read of the 15 places): what the lists show.
struct NumberedGame {
  int number = 0;
  GameRecord record;
};
std::vector<NumberedGame> ReadGamesInUse(const GameContext& ctx);
// Every place's game, in registry order (one read of the 15 places); empty
// when the file does not exist.
std::vector<GameRecord> ReadAllGames(const GameContext& ctx);
// Reads the context's game (record ctx.game - 1); the game must exist.
GameRecord ReadGame(const GameContext& ctx);
// Adds a game, creating the file when it is missing, and returns its number:
// the lowest free place, or else the end of the file. The place is chosen
// under the exclusive open, so two nodes creating games at once each learn
// their own number. Returns 0 and writes nothing when every place of the most
// games there may be holds a game.
int AppendGame(const GameContext& ctx, const GameRecord& record);
// Writes the context's game back; false (nothing written) when there is no
// such game.
bool RewriteGame(const GameContext& ctx, const GameRecord& record);
// Makes the context's game's place free: its record becomes an empty one
// marked free (no name, no players), which the lists leave out and the next
// created game takes. The caller holds the game's lock and removes its files.
// False when there is no such game.
bool FreeGamePlace(const GameContext& ctx);
