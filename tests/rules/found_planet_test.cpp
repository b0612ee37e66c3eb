/*
 * Checks the values a planet and a game record start with. The planet's test founds one through
 * the seeded generator, then reseeds and makes the same draws by hand, so a draw added, dropped or
 * moved inside NewPlanet shows up as a mismatch in the values that follow it. The game record is
 * compared with fixed defaults.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/new_game.h"
#include "data/records.h"
#include "rules/join_game.h"
#include "runtime/random.h"

namespace {

// The draws come in a fixed order (major, location, the four techs as three
// dice each), so a seed replays a founding exactly.
TEST(NewPlanet, FoundingValuesAndTheOrderOfTheDraws) {
  for (const char* seed : {"1", "99", "4711"}) {
    ::setenv("VANTO_SEED", seed, 1);
    GameRecord game = NewGameRecord("Andromeda");
    game.startingCredits = 7000;
    SeedRandomForRun();
    const PlanetRecord p = NewPlanet(game, "Tester", "Terra", "Bossman");

    SetRandomSeed(static_cast<uint32_t>(std::atoi(seed)));
    const int r = Random(14) + 1;
    const int x = Random(50) + 1;
    const int y = Random(50) + 1;
    auto dice = [] { return Random(6) + 1 + Random(6) + 1 + Random(6) + 1; };
    // The declarators are evaluated left to right, so the techs draw in this order. Inside dice()
    // the order of the three draws does not matter, as their sum is the same.
    const int general = dice(), military = dice(), medical = dice(), manufacturing = dice();
    // Of the 14 results, 1 to 4 give 0 (oil), 5 to 9 give 1 (ore) and 10 to 14 give 2 (exotics).
    // With r = 9, ore starts at 200 and the other two at 100.
    const int major = r <= 4 ? 0 : (r <= 9 ? 1 : 2);

    EXPECT_EQ(p.majorResource, major) << seed;
    EXPECT_EQ(p.locationX, x);
    EXPECT_EQ(p.locationY, y);
    EXPECT_EQ(p.generalTech, general);
    EXPECT_EQ(p.militaryTech, military);
    EXPECT_EQ(p.medicalTech, medical);
    EXPECT_EQ(p.manufacturingTech, manufacturing);
    EXPECT_EQ(p.oil, major == 0 ? 200 : 100);
    EXPECT_EQ(p.ore, major == 1 ? 200 : 100);
    EXPECT_EQ(p.exotics, major == 2 ? 200 : 100);
    EXPECT_EQ(p.leaderAlias, "Bossman");
    EXPECT_EQ(p.userName, "Tester");
    EXPECT_EQ(p.planetName, "Terra");
    EXPECT_EQ(p.credits, 7000);
    EXPECT_EQ(p.population, 5000);
    EXPECT_EQ(p.food, 200);
    EXPECT_EQ(p.techPoints, 50);
    EXPECT_EQ(p.abms, 5);
    EXPECT_EQ(p.contentment, 50);
    EXPECT_EQ(p.taxRate, 5);
    EXPECT_EQ(p.oilRigs + p.exoticMines + p.oreMines + p.foodPlants, 4);
    EXPECT_EQ(p.scienceLabs + p.ipbms + p.atts + p.satellites + p.troops + p.armyLevel + p.draftRate, 0);
    EXPECT_EQ(p.popInRoute + p.loan + p.diseasedPop + p.lastTurn + p.electronics, 0);
  }
  ::unsetenv("VANTO_SEED");
}

TEST(NewGameRecord, DefaultSettings) {
  const GameRecord g = NewGameRecord("Andromeda");
  EXPECT_EQ(g.gameName, "Andromeda");
  EXPECT_EQ(g.startingCredits, 10000);
  EXPECT_EQ(g.protectionTurns, 20);
  EXPECT_EQ(g.turn, 1);
  EXPECT_EQ(g.lastTurnOfGame, 40);
  EXPECT_EQ(g.playerCount, 0);
  EXPECT_EQ(g.minPlayers, 6);
  for (int i = 0; i < kMaxPlanets; ++i) {
    EXPECT_EQ(g.userNames[i], "********************");
    EXPECT_EQ(g.planetNames[i], "********************");
    EXPECT_EQ(g.reservedSlots[i], 0);
  }
}

}  // namespace
