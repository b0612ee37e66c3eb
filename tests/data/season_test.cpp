/*
 * Checks that a game's state and its start and end dates are kept in the reserved bytes of its
 * record, so they pass through encoding with no change to the record's size. Zero bytes must read
 * as an open game without dates.
 */
#include "data/season.h"

#include <gtest/gtest.h>

namespace {

TEST(Season, StateAndDatesLiveInTheReservedBytes) {
  GameRecord g;
  EXPECT_EQ(GameStateOf(g), GameState::Open);  // a record from before seasons
  EXPECT_EQ(GameStartDate(g), 0);
  EXPECT_EQ(GameEndDate(g), 0);

  SetGameState(g, GameState::Ended);
  SetGameStartDate(g, 20261201);
  SetGameEndDate(g, 20261218);
  EXPECT_TRUE(GameEnded(g));
  EXPECT_FALSE(GamePlaceFree(g));
  EXPECT_EQ(g.reservedSlots[0], 1);
  // Little-endian, right after the state byte.
  EXPECT_EQ(g.reservedSlots[1] | g.reservedSlots[2] << 8 | g.reservedSlots[3] << 16 | g.reservedSlots[4] << 24,
            20261201);
  EXPECT_EQ(GameStartDate(g), 20261201);
  EXPECT_EQ(GameEndDate(g), 20261218);

  // The record's stored form carries them: decode what was encoded.
  std::array<uint8_t, kGameRecordSize> bytes{};
  EncodeRecord(g, bytes.data());
  GameRecord back;
  DecodeRecord(bytes.data(), back);
  EXPECT_TRUE(GameEnded(back));
  EXPECT_EQ(GameEndDate(back), 20261218);

  SetGameState(back, GameState::Free);
  EXPECT_TRUE(GamePlaceFree(back));
}

TEST(Season, AnUnknownStateByteReadsAsOpen) {
  GameRecord g;
  // 3 is the first value after the known states, and 255 is the largest a byte can hold. Both must
  // fall back to Open.
  for (int v : {3, 7, 255}) {
    g.reservedSlots[0] = static_cast<uint8_t>(v);
    EXPECT_EQ(GameStateOf(g), GameState::Open) << v;
  }
}

}  // namespace
