// The lobby's scoreboard drawn in this process: ranks and order of planets
// with equal scores, three at a time.
#include <gtest/gtest.h>

#include <string>

#include "lobby/game_list.h"
#include "lobby/lobby_fixture.h"
#include "lobby/record_bytes.h"
#include "support/screen.h"

namespace {

using namespace lobby_e2e;

using ScoreboardTest = InProcessLobby;

// People 5000 at contentment 50 score 250, and credits / 100 more.
TEST_F(ScoreboardTest, ThreeEqualScoresKeepTheOrderOfJoiningEachWithItsOwnRank) {
  struct Joined {
    const char* planet;
    int32_t credits;
  };
  // Two groups of three equal scores, interleaved in the order of joining,
  // the lower group joining first.
  const Joined joined[] = {{"Alpha", 5000}, {"Beta", 20000}, {"Gamma", 5000},
                           {"Delta", 20000}, {"Epsilon", 5000}, {"Zeta", 20000}};
  std::string game = GameBytes("Andromeda", 4, 6), planets;
  for (int i = 0; i < 6; ++i) {
    ListPlayer(game, i, std::string("User ") + joined[i].planet, joined[i].planet, "Lord");
    planets += PlanetBytes(std::string("User ") + joined[i].planet, joined[i].planet, "Lord", joined[i].credits);
  }
  dir.Write("GAMES.DAT", game);
  dir.Write("GAME1.DAT", planets);

  session.caller.userName = "Tester";
  // The first game; the caller then stays silent at "Any Key Continues"
  // until the time-out ends the run, with the scoreboard on the screen.
  line.Type("\r");
  EXPECT_THROW(ShowScoreboard(ctx), RunEnded);
  ScreenModel screen;
  screen.FeedCp437(line.Take());
  const char* expected[] = {
      "    1  Beta                           450", "    2  Delta                          450",
      "    3  Zeta                           450", "    4  Alpha                          300",
      "    5  Gamma                          300", "    6  Epsilon                        300",
  };
  // The content panel's row y is screen row y + 3, its column x column x + 30.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(screen.Text(32, 8 + i, 41), expected[i]) << "rank " << i + 1;
  EXPECT_EQ(screen.Text(32, 14, 41), std::string(41, ' '));
}

}  // namespace
