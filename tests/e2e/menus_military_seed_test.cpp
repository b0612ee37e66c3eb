// The built vanto's bombing draws: a fresh run draws a new sequence, a run
// with VANTO_SEED the sequence of that seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

constexpr int kBombings = 3;

class MenusMilitarySeed : public LobbyRun {
 protected:
  // One run of the door in a fresh copy of a game where Terra bombs Mars
  // kBombings times (each until it succeeds); gives the kill counts it showed.
  std::vector<int> BombingRun(const std::vector<std::string>& env) {
    std::string game = GameBytes("Andromeda", 20, 2);
    ListPlayer(game, 0, "Tester", "Terra", "Boss");
    ListPlayer(game, 1, "Other", "Mars", "Foe");
    dir.Write("GAMES.DAT", game);
    std::string terra = PlanetBytes("Tester", "Terra", "Boss", 10000);
    for (int offset : {82, 86, 90}) PutInt32(terra, offset, 100);  // oil, ore, exotics
    terra[162] = terra[163] = static_cast<char>(255);             // the chance is held at 90
    std::string mars = PlanetBytes("Other", "Mars", "Foe", 10000);
    PutInt32(mars, 120, 1000000);  // never bombed out: every kill count is drawn whole
    dir.Write("GAME1.DAT", terra + mars);

    std::vector<int> kills;
    Start({"/L"}, true, env);
    ToLobby("Tester");
    Send("e\r");
    EXPECT_TRUE(Shows("Main Menu"));
    for (int i = 0; i < kBombings; ++i) {
      Send("m");
      EXPECT_TRUE(Shows("Military Menu"));
      Send("b");
      EXPECT_TRUE(Shows("Do you wish to Bomb Population: y/N"));
      Send("y");
      EXPECT_TRUE(Shows("Bombing Menu"));
      bool hit = false;
      for (int attempt = 0; attempt < 20 && !hit; ++attempt) {
        Send("t");
        hit = vanto->WaitForText("people were killed!", 1000);
      }
      EXPECT_TRUE(hit);
      kills.push_back(std::atoi(Screen().Text(ContentCol(15), ContentRow(13), 5).c_str()));
      Send("m");
      EXPECT_TRUE(Shows("Main Menu"));
    }
    Send("x");
    EXPECT_TRUE(Shows("Enter A Game"));
    Quit();
    return kills;
  }
};

TEST_F(MenusMilitarySeed, RunsWithoutASeedDrawDifferentBombingsAndASeedRepeatsThem) {
  const std::vector<int> first = BombingRun({"VANTO_SEED"});
  const std::vector<int> second = BombingRun({"VANTO_SEED"});
  ASSERT_EQ(first.size(), static_cast<size_t>(kBombings));
  for (int k : first) EXPECT_GE(k, 4);
  // Each count is one of 405 draws: three equal in a row would be a repeated sequence.
  EXPECT_NE(first, second);

  const std::vector<int> seeded = BombingRun({"VANTO_SEED=31337"});
  EXPECT_EQ(BombingRun({"VANTO_SEED=31337"}), seeded);
}

}  // namespace
}  // namespace lobby_e2e
