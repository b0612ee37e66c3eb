/*
 * Reads and writes a game's state and dates inside the reserved bytes of its registry record. The
 * functions change the record in memory; storing it is left to the caller.
 */
#include "data/season.h"

#include "platform/clock.h"

namespace {

constexpr size_t kStateAt = 0;
constexpr size_t kStartDateAt = 1;
constexpr size_t kEndDateAt = 5;

int32_t GetInt32(const GameRecord& game, size_t at) {
  uint32_t v = 0;
  // Same byte order as the record fields; `at` may be 16 at most, since four of the 20 bytes are
  // used.
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(game.reservedSlots[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

void PutInt32(GameRecord& game, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) game.reservedSlots[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

GameState GameStateOf(const GameRecord& game) {
  switch (game.reservedSlots[kStateAt]) {
    case static_cast<uint8_t>(GameState::Ended): return GameState::Ended;
    case static_cast<uint8_t>(GameState::Free): return GameState::Free;
    default: return GameState::Open;
  }
}

void SetGameState(GameRecord& game, GameState state) {
  // The dates stay as they are; a caller that reopens a game has to reset them itself.
  game.reservedSlots[kStateAt] = static_cast<uint8_t>(state);
}

bool GameEnded(const GameRecord& game) { return GameStateOf(game) == GameState::Ended; }
bool GamePlaceFree(const GameRecord& game) { return GameStateOf(game) == GameState::Free; }

int32_t GameStartDate(const GameRecord& game) { return GetInt32(game, kStartDateAt); }
void SetGameStartDate(GameRecord& game, int32_t yyyymmdd) { PutInt32(game, kStartDateAt, yyyymmdd); }
int32_t GameEndDate(const GameRecord& game) { return GetInt32(game, kEndDateAt); }
void SetGameEndDate(GameRecord& game, int32_t yyyymmdd) { PutInt32(game, kEndDateAt, yyyymmdd); }

int32_t TodaysDate() {
  const platform::DateTime now = platform::CurrentClock().LocalNow();
  // Month 5 and day 7 add 507 to the year's part, so numeric order is date order.
  return int32_t{now.year} * 10000 + int32_t{now.month} * 100 + int32_t{now.day};
}
