// The game registry GAMES.DAT: record n - 1 is game n. Games are only appended.
#pragma once

#include <vector>

#include "data/records.h"

// The number of games (whole records); 0 when the file does not exist.
int GameCount();
// Every game, in registry order (one scan); empty when the file does not exist.
std::vector<GameRecord> ReadAllGames();
// Reads game n (record n - 1); the game must exist.
void ReadGame(int game, GameRecord& record);
// Appends a game, creating the file when it is missing, and returns its number:
// the position it was written at, decided under the exclusive open, so two nodes
// creating games at once each learn their own number. Returns 0 and writes
// nothing when the registry already holds the most games there may be.
int AppendGame(const GameRecord& record);
// Writes game n back; false (nothing written) when there is no such game.
bool RewriteGame(int game, const GameRecord& record);
