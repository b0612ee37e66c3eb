/*
 * Exercises the game registry GAMES.DAT, where a game's number is the position of its 1695-byte
 * record, counted from 1. AppendGame hands out the number, and the calls for a single game take it
 * from the context, which is why the tests go through ContextOfGame. Freeing a game empties its
 * place without moving the others, so places and games in use are counted apart.
 */
#include "data/games.h"

#include "data/season.h"

#include "data_fixture.h"

namespace {

GameRecord MakeGame(const std::string& name, int turn = 1) {
  GameRecord g;
  g.gameName = name;
  g.turn = static_cast<int16_t>(turn);
  return g;
}

class RegistryTest : public DataDirTest {};

// Asking a missing registry for its games must not create the file.
TEST_F(RegistryTest, MissingRegistryHasNoGames) {
  EXPECT_EQ(GameCount(ctx), 0);
  EXPECT_TRUE(ReadAllGames(ctx).empty());
  EXPECT_FALSE(dir.Exists("GAMES.DAT"));
}

TEST_F(RegistryTest, AppendReadAndRewriteByGameNumber) {
  EXPECT_EQ(AppendGame(ctx, MakeGame("Alpha")), 1);
  EXPECT_EQ(AppendGame(ctx, MakeGame("Beta")), 2);
  EXPECT_EQ(AppendGame(ctx, MakeGame("Gamma")), 3);
  EXPECT_EQ(FileSize("GAMES.DAT"), 3 * 1695);
  EXPECT_EQ(GameCount(ctx), 3);

  GameRecord g;
  g = ReadGame(ContextOfGame(ctx, 3));
  EXPECT_EQ(g.gameName, "Gamma");
  g.turn = 9;
  EXPECT_TRUE(RewriteGame(ContextOfGame(ctx, 3), g));
  EXPECT_FALSE(RewriteGame(ContextOfGame(ctx, 4), g));  // no such game: nothing appended
  EXPECT_FALSE(RewriteGame(ContextOfGame(ctx, 0), g));
  EXPECT_EQ(GameCount(ctx), 3);

  // The list counts from 0, so game 3 is games[2]; its turn 9 shows that the rewrite reached the
  // right place.
  const auto games = ReadAllGames(ctx);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].gameName, "Alpha");
  EXPECT_EQ(games[1].gameName, "Beta");
  EXPECT_EQ(games[2].turn, 9);
}

TEST_F(RegistryTest, AtMostFifteenGames) {
  for (int n = 1; n <= 15; ++n) ASSERT_EQ(AppendGame(ctx, MakeGame("G" + std::to_string(n))), n);
  // Numbers start at 1, which leaves 0 free to mean that no game was added.
  EXPECT_EQ(AppendGame(ctx, MakeGame("Sixteen")), 0);
  EXPECT_EQ(GameCount(ctx), 15);
}

// A freed place keeps every other game's number and is taken, lowest first,
// by the next games created; the limit counts only places that hold a game.
TEST_F(RegistryTest, FreedPlacesAreReusedLowestFirst) {
  for (int n = 1; n <= 15; ++n) ASSERT_EQ(AppendGame(ctx, MakeGame("G" + std::to_string(n))), n);
  // Place 9 is freed before place 4, so handing out 4 first proves the order goes by number and
  // not by time of freeing. The file still has 15 places, of which 15 - 2 = 13 hold a game.
  ASSERT_TRUE(FreeGamePlace(ContextOfGame(ctx, 9)));
  ASSERT_TRUE(FreeGamePlace(ContextOfGame(ctx, 4)));
  EXPECT_FALSE(FreeGamePlace(ContextOfGame(ctx, 16)));
  EXPECT_EQ(GameCount(ctx), 15);
  EXPECT_EQ(GamesInUse(ctx), 13);
  GameRecord g;
  g = ReadGame(ContextOfGame(ctx, 4));
  EXPECT_TRUE(GamePlaceFree(g));
  EXPECT_EQ(g.gameName, "");
  EXPECT_EQ(g.playerCount, 0);

  EXPECT_EQ(AppendGame(ctx, MakeGame("New4")), 4);
  EXPECT_EQ(AppendGame(ctx, MakeGame("New9")), 9);
  EXPECT_EQ(AppendGame(ctx, MakeGame("Sixteen")), 0);
  EXPECT_EQ(GameCount(ctx), 15);
  EXPECT_EQ(GamesInUse(ctx), 15);
  const auto games = ReadAllGames(ctx);
  for (int n = 1; n <= 15; ++n) {
    const std::string expected = n == 4 ? "New4" : n == 9 ? "New9" : "G" + std::to_string(n);
    EXPECT_EQ(games[n - 1].gameName, expected) << n;
  }
}

TEST_F(RegistryTest, PartialTailIsNoGame) {
  AppendGame(ctx, MakeGame("Alpha"));
  // The 700 bytes are less than one record, so they do not count. The next append takes their
  // place: the file ends at 2 * 1695 = 3390 bytes, not at 1695 + 700 + 1695 = 4090.
  AppendBytes("GAMES.DAT", std::string(700, 'x'));
  EXPECT_EQ(GameCount(ctx), 1);
  EXPECT_EQ(ReadAllGames(ctx).size(), 1u);
  EXPECT_EQ(AppendGame(ctx, MakeGame("Beta")), 2);
  EXPECT_EQ(FileSize("GAMES.DAT"), 2 * 1695);
  GameRecord g;
  g = ReadGame(ContextOfGame(ctx, 2));
  EXPECT_EQ(g.gameName, "Beta");
}

TEST_F(RegistryTest, DamagedPlayerCountReadsInsideTheLists) {
  GameRecord g = MakeGame("Alpha");
  g.playerCount = 3;
  AppendGame(ctx, g);
  std::string bytes = Bytes("GAMES.DAT");
  bytes[31] = '\x30';  // playerCount 0x7530 = 30000
  bytes[32] = '\x75';
  dir.Write("GAMES.DAT", bytes);
  g = ReadGame(ContextOfGame(ctx, 1));
  // The count is cut to 20 on reading, so a loop over the planet lists that runs up to playerCount
  // stays inside them.
  EXPECT_EQ(g.playerCount, 20);
}

}  // namespace
