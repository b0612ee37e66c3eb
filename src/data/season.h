// The season of a game: whether it is open, ended or a free place, and its
// dates. Kept in the game record's reserved bytes, which older copies of the
// programs never read and always write back unchanged:
//
//   reservedSlots[0]      state: 0 open (in play), 1 ended, 2 free place
//   reservedSlots[1..4]   start date, int32 little-endian, yyyymmdd (0 unknown)
//   reservedSlots[5..8]   end date, int32 little-endian, yyyymmdd (0 not ended)
//   reservedSlots[9..10]  the game's options (data/game_options)
//   reservedSlots[11..19] unused, 0
//
// A game record written before seasons existed holds zeros there: an open
// game with unknown dates.
#pragma once

#include <cstdint>

#include "data/records.h"

enum class GameState : uint8_t { Open = 0, Ended = 1, Free = 2 };

// The stored state; an unknown byte value reads as Open, so a damaged byte
// never hides a game or freezes it.
GameState GameStateOf(const GameRecord& game);
void SetGameState(GameRecord& game, GameState state);
bool GameEnded(const GameRecord& game);
bool GamePlaceFree(const GameRecord& game);

int32_t GameStartDate(const GameRecord& game);
void SetGameStartDate(GameRecord& game, int32_t yyyymmdd);
int32_t GameEndDate(const GameRecord& game);
void SetGameEndDate(GameRecord& game, int32_t yyyymmdd);

// Today's local date as yyyymmdd (the clock in use), for the start and end dates.
int32_t TodaysDate();
