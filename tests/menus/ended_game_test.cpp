#include "menus/ended_game.h"

#include <gtest/gtest.h>

#include "data/season.h"
#include "data/standings.h"
#include "game_fixture.h"

namespace {

class EndedGameTest : public GameScreenTest {
 protected:
  // Twenty planets; planet k scores about k * 1000 (credits / 100), so the
  // ranking runs from the last to join to the first.
  void MakeEndedGame(int callerSlot) {
    std::vector<PlanetRecord> planets;
    for (int k = 1; k <= 20; ++k) {
      PlanetRecord p = NewPlanet("World" + std::to_string(k), "Lord" + std::to_string(k));
      p.credits = 100000 * k;
      planets.push_back(p);
    }
    MakeGame(planets, callerSlot);
    ctx.record.turn = ctx.record.lastTurnOfGame = 12;
    SetGameState(ctx.record, GameState::Ended);
    SetGameEndDate(ctx.record, 20261218);
  }
};

TEST_F(EndedGameTest, StandingsWithTheCallerInSightAndEveryOtherKeyRefused) {
  MakeEndedGame(2);  // World3 ranks 18th of 20
  const std::string before = dir.Read(PlayerFileName(1));
  // The keys run out at the menu's next wait (the door then ends as after two
  // silent minutes): the screen shows that wait.
  EXPECT_FALSE(Run([this] { EndedGameMenu(ctx); }, "ETMPCWVSB"));
  EXPECT_EQ(At(ContentCol(16), ContentRow(2), 15), "Final Standings");
  EXPECT_EQ(At(ContentCol(2), ContentRow(3), 42), "The game ended with turn 12 on 2026-12-18.");
  EXPECT_EQ(At(ContentCol(2), ContentRow(5), 15), "Winner: World20");
  EXPECT_EQ(At(ContentCol(2), ContentRow(6), 27), "led by Lord20, " + std::to_string(PlanetScore(Stored(19))) +
                                                       " points");
  EXPECT_EQ(At(ContentCol(2), ContentRow(9), 11), " 1  World20");
  EXPECT_EQ(At(ContentCol(2), ContentRow(19), 11), "11  World10");
  // The last row keeps the caller's planet in sight.
  EXPECT_EQ(At(ContentCol(2), ContentRow(20), 11), "18  World3 ");
  EXPECT_EQ(At(ContentCol(2), ContentRow(20) + 1, 48).find("World"), std::string::npos);
  EXPECT_EQ(At(MenuCol(4), MenuRow(9), 20), "This game has ended.");
  EXPECT_EQ(At(MenuCol(4), MenuRow(3), 19), "[F] Final Standings");  // the cursor on the first item
  // X leaves, and nothing was written.
  EXPECT_TRUE(Run([this] { EndedGameMenu(ctx); }, "x"));
  EXPECT_EQ(dir.Read(PlayerFileName(1)), before);

  // A caller in the top rows is not repeated on the last one.
  MakeEndedGame(19);
  EXPECT_FALSE(Run([this] { EndedGameMenu(ctx); }, ""));
  EXPECT_EQ(At(ContentCol(2), ContentRow(20), 11), "12  World9 ");
}

}  // namespace
