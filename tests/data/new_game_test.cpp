/*
 * Checks the rules for a new game's settings and name, then the creation of games in a data
 * directory. The rule tests are tables of values at and just past each limit and need no files.
 * The creation test fills three places, frees the middle one and expects the next game, with a new
 * auction, to land there.
 */
#include "data/new_game.h"

#include "data/auction.h"
#include "data/games.h"
#include "data/season.h"
#include "data_fixture.h"

namespace {

TEST(NewGameRules, SettingRangesAndSteps) {
  GameRecord game = NewGameRecord("Andromeda");
  // The protection limit depends on this field: 30 turns are allowed, 31 are not.
  game.lastTurnOfGame = 30;
  struct Case {
    GameSetting setting;
    int32_t value;
    bool allowed;
  } cases[] = {
      {GameSetting::StartingMoney, 1000, true},     {GameSetting::StartingMoney, 1000000, true},
      {GameSetting::StartingMoney, 999, false},     {GameSetting::StartingMoney, 1001000, false},
      {GameSetting::StartingMoney, 1500, false},    {GameSetting::LastTurn, 2, true},
      {GameSetting::LastTurn, 1, false},            {GameSetting::LastTurn, 999, true},
      {GameSetting::LastTurn, 1000, false},         {GameSetting::Protection, 1, true},
      {GameSetting::Protection, 30, true},          {GameSetting::Protection, 31, false},  // past the last turn
      {GameSetting::Protection, 0, false},          {GameSetting::MinPlayers, 1, true},
      {GameSetting::MinPlayers, 20, true},          {GameSetting::MinPlayers, 21, false},
  };
  // Starting money must also be a multiple of the step: 1500 lies within the range but is refused,
  // while 1001000 fits the step and is too much.
  for (const Case& c : cases)
    EXPECT_EQ(GameSettingAllowed(c.setting, c.value, game), c.allowed)
        << static_cast<int>(c.setting) << " " << c.value;
}

TEST(NewGameRules, Names) {
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"Abcde", true},  {"Abcd", false}, {"12345678901234567890", true}, {"123456789012345678901", false},
      {"A b c", true},  {"Ab\x1b[2J", false}, {"Abcd\x82", true}, {"Abcd\xB3", false},
      {"Abcd\xFF", false}, {"", false},
  };
  // Names take 5 to 20 characters. 0x82 is a letter in code page 437, 0xB3 a line-drawing
  // character, so only the first may appear.
  for (const Case& c : cases) EXPECT_EQ(GameNameAllowed(c.name), c.allowed) << c.name;
  EXPECT_EQ(StoredGameName("andromeda"), "Andromeda");
  // Only the first character is considered; a leading space leaves the rest as typed.
  EXPECT_EQ(StoredGameName(" lower"), " lower");
}

class CreateGameTest : public DataDirTest {};

TEST_F(CreateGameTest, TakesTheFreedPlaceWithItsAuction) {
  for (const char* name : {"Alpha", "Bravo", "Charlie"}) {
    GameRecord g = NewGameRecord(name);
    ASSERT_GT(CreateGameRecordPlace(ctx, g), 0);
  }
  ASSERT_TRUE(AuctionExists(ContextOfGame(ctx, 3)));
  // Places 1 and 3 stay occupied, so a result of 2 below proves that the gap is used before the
  // list grows.
  ASSERT_TRUE(FreeGamePlace(ContextOfGame(ctx, 2)));
  GameRecord g = NewGameRecord("Delta");
  g.turn = 1;
  EXPECT_EQ(CreateGameRecordPlace(ctx, g), 2);
  GameRecord back;
  back = ReadGame(ContextOfGame(ctx, 2));
  EXPECT_EQ(back.gameName, "Delta");
  EXPECT_EQ(GameStateOf(back), GameState::Open);
  EXPECT_GT(GameStartDate(back), 20000000);
  AuctionRecord lot;
  lot = ReadAuction(ContextOfGame(ctx, 2));
  // The game was created at turn 1, and its auction ends one turn later.
  EXPECT_EQ(lot.endTurn, 2);
  EXPECT_GE(lot.item, 1);
  EXPECT_LE(lot.item, 12);
}

}  // namespace
