/*
 * Checks how a planet is scored, how planets are ranked by that score, and how a board's tag is
 * taken from a user name. The score is tested on single records, each changed in one respect. The
 * ranking tests then use records whose score comes from credits alone, so the expected order can
 * be worked out by hand. Reading standings also depends on the game number and player count in the
 * context, and on the records appended to that game's file.
 */
#include <gtest/gtest.h>

#include "data/standings.h"

namespace {

// A newly founded planet with tech levels of 10 each.
PlanetRecord Founded() {
  // The expected scores below are offsets from this planet, so changing a scored field here moves
  // the base of 1095 too. The people term is 5000 / 100 = 50 hundreds times 50 / 10 = 5, which
  // gives 250.
  PlanetRecord p;
  p.population = 5000;
  p.contentment = 50;
  p.credits = 10000;
  p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 10;
  p.oil = 200;
  p.ore = p.exotics = 100;
  p.food = 200;
  p.oilRigs = p.exoticMines = p.oreMines = p.foodPlants = 1;
  p.abms = 5;
  p.techPoints = 50;
  return p;
}

TEST(PlanetScore, Cases) {
  // Founded: 50 * 5 people + 100 cash + 40 tech + 600 stocks + 80 facilities + 25 ABMs.
  const int32_t base = 1095;
  struct Case {
    const char* what;
    void (*change)(PlanetRecord&);
    int32_t score;
  } cases[] = {
      {"founded", [](PlanetRecord&) {}, base},
      {"a loan of 1 costs a quarter of the cash term", [](PlanetRecord& p) { p.loan = 1; }, base - 100 + 75},
      {"a loan takes twice its hundreds", [](PlanetRecord& p) { p.loan = 1250; }, base - 100 + 75 - 24},
      {"a negative loan counts as none", [](PlanetRecord& p) { p.loan = -5000; }, base},
      {"contentment in whole tens", [](PlanetRecord& p) { p.contentment = 59; }, base},
      {"people in whole hundreds", [](PlanetRecord& p) { p.population = 5099; }, base},
      {"people in route in whole two hundreds",
       [](PlanetRecord& p) { p.popInRoute = 1999; }, base + 9 * 5},
      {"satellites, labs, electronics and weapons",
       [](PlanetRecord& p) {
         // Here 2 satellites add 100, 3 labs 60, 7 electronics 14, 1 att 5 and 2 ipbms 30, which
         // is 209 over the base.
         p.satellites = 2;
         p.scienceLabs = 3;
         p.electronics = 7;
         p.atts = 1;
         p.ipbms = 2;
       },
       base + 100 + 60 + 14 + 5 + 30},
      {"troops, science and disease do not count",
       [](PlanetRecord& p) {
         p.troops = 100000;
         p.techPoints = 9999;
         p.diseasedPop = 4000;
       },
       base},
      {"negative cash truncates toward zero", [](PlanetRecord& p) { p.credits = -150; }, base - 100 - 1},
      {"a negative score",
       [](PlanetRecord& p) {
         // The cash term of 100 is gone and the loan takes 2 * 1000, so 1095 - 100 - 2000 gives
         // -1005: the score is not held at zero.
         p.credits = 0;
         p.loan = 100000;
       },
       base - 100 - 2000},
  };
  for (const Case& c : cases) {
    PlanetRecord p = Founded();
    c.change(p);
    EXPECT_EQ(PlanetScore(p), c.score) << c.what;
  }
}

TEST(PlanetScore, WrapsIn32Bits) {
  PlanetRecord p;
  p.credits = 0;
  // Either stock alone fits in an int32_t, but their sum does not and comes out as -294967296.
  p.oil = p.ore = 2000000000;
  // 4000000000 wraps to 4000000000 - 2^32.
  EXPECT_EQ(PlanetScore(p), static_cast<int32_t>(4000000000LL - 4294967296LL));
}

}  // namespace

#include <vector>

#include "data/planets.h"
#include "data_fixture.h"

namespace {

PlanetRecord Scored(const std::string& name, int32_t credits) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = "Leader of " + name;
  p.credits = credits;  // the only term of the score: credits / 100
  return p;
}

TEST(RankPlanets, HighestFirstAndEqualScoresInJoinOrder) {
  // These credits score 5, 9, 5, -1 and 9, which makes two ties. Position in this vector settles
  // them: Beta (1) goes before Epsilon (4), and Alpha (0) before Gamma (2).
  const std::vector<PlanetRecord> planets = {Scored("Alpha", 500), Scored("Beta", 900), Scored("Gamma", 500),
                                             Scored("Delta", -100), Scored("Epsilon", 900)};
  const std::vector<Standing> s = RankPlanets(planets);
  ASSERT_EQ(s.size(), 5u);
  const char* order[] = {"Beta", "Epsilon", "Alpha", "Gamma", "Delta"};
  const int slots[] = {1, 4, 0, 2, 3};
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].rank, static_cast<int>(i) + 1);
    EXPECT_EQ(s[i].planet.planetName.view(), order[i]);
    EXPECT_EQ(s[i].slot, slots[i]);
    EXPECT_EQ(s[i].score, PlanetScore(s[i].planet));
  }
  EXPECT_EQ(s[4].score, -1);
  EXPECT_TRUE(RankPlanets({}).empty());
}

class ReadStandingsTest : public DataDirTest {};

TEST_F(ReadStandingsTest, ReadsTheListedPlanetsOfTheNamedGame) {
  // Game 2's file holds three records, its record lists four (a join that
  // stopped between its two writes): the missing one is left out.
  ctx.game = 2;
  for (auto [name, credits] : {std::pair{"Low", 100}, {"High", 9000}, {"Mid", 4000}})
    AppendPlanet(ctx, Scored(name, credits));
  ctx.record.playerCount = 4;
  std::vector<Standing> s = ReadStandings(ctx);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].planet.planetName.view(), "High");
  EXPECT_EQ(s[1].planet.planetName.view(), "Mid");
  EXPECT_EQ(s[2].planet.planetName.view(), "Low");
  // Fewer listed than stored: only the listed ones count.
  ctx.record.playerCount = 1;
  s = ReadStandings(ctx);
  ASSERT_EQ(s.size(), 1u);
  // Low was appended first and scores lowest, so the count takes records from the start of the
  // file, not from the top of the ranking.
  EXPECT_EQ(s[0].planet.planetName.view(), "Low");
  // No player file yet.
  ctx.game = 3;
  // The player count is still 1, so the empty result comes from the absent file.
  EXPECT_TRUE(ReadStandings(ctx).empty());
}

}  // namespace

namespace {

// An empty board is the answer for every refused name, whether its tag is malformed or absent.
TEST(PlanetBoard, TheTagOfADoorServersName) {
  struct Case {
    const char* userName;
    const char* board;
  } cases[] = {
      {"[XA]Rob Smith", "XA"},
      {"[DOORPARTY]bob", "DOORPARTY"},
      {"[ABCDEFGHIJKL]x", "ABCDEFGHIJKL"},  // the longest tag
      {"[ABCDEFGHIJKLM]x", ""},             // one longer
      {"Rob Smith", ""},
      {"[XA]", ""},        // no name after the tag
      {"[]Rob", ""},       // no tag
      {"[X A]Rob", ""},    // a blank
      {"[X[A]Rob", ""},    // a bracket
      {"[X\x8e]Rob", ""},  // not ASCII
      {"[XA Rob", ""},     // never closed
      {" [XA]Rob", ""},    // not at the start
  };
  for (const Case& c : cases) EXPECT_EQ(PlanetBoard(c.userName), c.board) << c.userName;
}

}  // namespace
