#include "turn/economy.h"
#include "turn/arithmetic.h"

#include "turn_fixture.h"

namespace {

class EconomyTest : public TurnTest {};

// Production over steps 2 to 5 of a planet with 1 oil rig, 10 ore mines, 100
// exotic mines and 1000 food plants, ore being its major resource.
struct ProductionCase {
  int tech;
  int16_t turn;
  int32_t oil, ore, exotics, food;  // produced this turn
};

TEST_F(EconomyTest, ProductionByManufacturingTechAndTurn) {
  const ProductionCase cases[] = {
      // below 25: standard production and the major once more
      {24, 7, 1, 20, 100, 1000},
      // 25: one more food production
      {25, 7, 1, 20, 100, 2000},
      // 30 on turn 3: F and M (turn divisible by 3); on turn 4 only F
      {30, 3, 1, 30, 100, 2000},
      {30, 4, 1, 20, 100, 2000},
      // 40 on turn 6: F, F (divisible by 3), M (even)
      {40, 6, 1, 30, 100, 3000},
      // 55 on turn 7: F and M; on turn 6: F, F, M, S
      {55, 7, 1, 30, 100, 2000},
      {55, 6, 2, 40, 200, 4000},
      // 100 on turn 7: F x3, M x2, S x2
      {100, 7, 3, 60, 300, 6000},
      // above 100: nothing extra
      {101, 6, 1, 20, 100, 1000},
  };
  for (const auto& c : cases) {
    PlanetRecord p = Planet("Arcturus");
    p.oil = p.ore = p.exotics = p.food = 0;
    p.oilRigs = 1;
    p.oreMines = 10;
    p.exoticMines = 100;
    p.foodPlants = 1000;
    p.majorResource = 1;
    p.manufacturingTech = static_cast<uint8_t>(c.tech);
    AddStandardProduction(p);
    AddMajorProduction(p);
    AddBonusProduction(p, c.turn);
    SCOPED_TRACE("tech " + std::to_string(c.tech) + " turn " + std::to_string(c.turn));
    EXPECT_EQ(p.oil, c.oil);
    EXPECT_EQ(p.ore, c.ore);
    EXPECT_EQ(p.exotics, c.exotics);
    EXPECT_EQ(p.food, c.food);
  }
}

TEST_F(EconomyTest, MajorResourceAndScience) {
  const int32_t expected[4][3] = {{2, 10, 100}, {1, 20, 100}, {1, 10, 200}, {1, 10, 100}};
  for (uint8_t major = 0; major < 4; ++major) {
    PlanetRecord p = Planet("Arcturus");
    p.oil = p.ore = p.exotics = 0;
    p.oilRigs = 1;
    p.oreMines = 10;
    p.exoticMines = 100;
    p.majorResource = major;
    AddStandardProduction(p);
    AddMajorProduction(p);
    EXPECT_EQ(p.oil, expected[major][0]) << int(major);
    EXPECT_EQ(p.ore, expected[major][1]) << int(major);
    EXPECT_EQ(p.exotics, expected[major][2]) << int(major);
  }
  PlanetRecord p = Planet("Arcturus");
  p.techPoints = 7;
  p.scienceLabs = 5;
  AddScience(p);
  EXPECT_EQ(p.techPoints, 12);
}

// A planet whose loan limit is 13900: techs 10 each (6000), 10000 people (1000),
// one rig and one of each mine (750), no satellites (5000), one food plant (400),
// contentment 50 (750).
PlanetRecord BankPlanet() {
  PlanetRecord p = TurnTest::Planet("Borealis");
  p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 10;
  p.population = 10000;
  p.oilRigs = p.oreMines = p.exoticMines = 1;
  p.foodPlants = 1;
  p.contentment = 50;
  p.credits = 5000;
  return p;
}

struct LoanCase {
  const char* what;
  int32_t loan, credits;
  int32_t loanAfter, creditsAfter;
  bool warning;
};

TEST_F(EconomyTest, LoanStep) {
  ASSERT_EQ(LoanLimit(BankPlanet()), 13900);
  const LoanCase cases[] = {
      {"no loan", 0, 5000, 0, 5000, false},
      {"a negative loan is cleared", -300, 5000, 0, 5000, false},
      {"interest: 1000 x 6.75% = 67.5, rounded up", 1000, 5000, 1068, 5000, false},
      {"just below 90% after interest", 11718, 5000, 12509, 5000, false},
      {"exactly 90% after interest", 11719, 5000, 12510, 5000, true},
      {"past the limit: charge 144 + 911, loan 99% of the limit", 13500, 5000, 13761, 3945, true},
      {"past the limit without the credits: the shortfall returns", 13500, 500, 14316, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(NewsFileName(1), "");
    PlanetRecord p = BankPlanet();
    p.loan = c.loan;
    p.credits = c.credits;
    UpdateLoan(ctx, p);
    EXPECT_EQ(p.loan, c.loanAfter);
    EXPECT_EQ(p.credits, c.creditsAfter);
    auto news = News();
    ASSERT_EQ(news.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(Subject(news[0]), "Your Loan");
      EXPECT_EQ(news[0].lines[6].view(), "your percentage of maximum down below 90%.");
      EXPECT_EQ(p.newNewsFlag, 1);
    }
  }
  PlanetRecord poor = BankPlanet();
  poor.population = -5000000;
  EXPECT_EQ(LoanLimit(poor), 1);  // never below 1
}

TEST_F(EconomyTest, StarvationOfTheEdgeCase) {
  ctx.record.turn = 9;
  PlanetRecord p = Planet("Cygnus");
  p.food = 120;
  p.population = 50000;
  p.foodPlants = 10;
  p.oilRigs = p.oreMines = p.exoticMines = 0;
  p.manufacturingTech = 10;
  AddStandardProduction(p);
  FeedPopulation(p);
  ASSERT_EQ(p.food, -70);
  EconomyTurn state;
  Script({0, 29});  // sick 70 x 5, starved 70 x 69
  CheckStarvation(ctx, p, state);
  EXPECT_EQ(asked, (std::vector<int32_t>{50, 30}));
  EXPECT_EQ(p.food, 0);
  EXPECT_EQ(p.diseasedPop, 350);
  EXPECT_EQ(state.starved, 4830);
  EXPECT_EQ(p.population, 50000 - 350 - 4830);
  EXPECT_FALSE(state.noStarvation);
  auto news = News();
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].toPlanet.view(), "Cygnus");
  EXPECT_EQ(Subject(news[0]), "Food Shortage!");
  EXPECT_EQ(news[0].lines[3].view(), "    On turn 8 there was a major food");
  EXPECT_EQ(news[0].lines[5].view(), "starvation.  4830 people starved!");
  // The contentment target loses 5 for the starvation and the 9 % that starved
  // of the 49650 healthy.
  EXPECT_EQ(state.starvedFrom, 49650);
  EconomyTurn fed;
  EXPECT_EQ(ContentmentTarget(p, fed) - ContentmentTarget(p, state), 5 + 9);

  // The other end of the draws: sick 70 x 54 and starved 70 x 40, both capped by
  // what is left of the people.
  PlanetRecord few = Planet("Draco");
  few.food = -70;
  few.population = 5000;
  EconomyTurn s2;
  Script({49, 0});
  CheckStarvation(ctx, few, s2);
  EXPECT_EQ(few.diseasedPop, 3780);
  EXPECT_EQ(s2.starved, 1220);
  EXPECT_EQ(few.population, 0);
}

TEST_F(EconomyTest, FoodAfterFeeding) {
  struct Case {
    int32_t food;
    const char* subject;  // nullptr: no news
    const char* line6;
  } cases[] = {
      {0, nullptr, nullptr},
      {49, "Food Shortage!", "have 49 units of food left!"},
      {1, "Food Shortage!", "have 1 units of food left!"},
      {50, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.food);
    dir.Write(NewsFileName(1), "");
    PlanetRecord p = Planet("Eridani");
    p.food = c.food;
    EconomyTurn state;
    CheckStarvation(ctx, p, state);
    EXPECT_TRUE(state.noStarvation);
    EXPECT_EQ(p.food, c.food);
    auto news = News();
    ASSERT_EQ(news.size(), c.subject ? 1u : 0u);
    if (c.subject) {
      EXPECT_EQ(Subject(news[0]), c.subject);
      EXPECT_EQ(news[0].lines[5].view(), c.line6);
    }
  }
}

// A planet whose contentment target is exactly 40: a loan (no +5), density 55
// (no change), no medical or general tech, tax 9 and draft 11 (no change), one
// diseased person (no +5, 0 percent sick); the state has no starvation bonus.
PlanetRecord NeutralPlanet() {
  PlanetRecord p = TurnTest::Planet("Fornax");
  p.loan = 100;
  p.population = 55 * 25000;
  p.generalTech = p.medicalTech = 0;
  p.taxRate = 9;
  p.draftRate = 11;
  p.diseasedPop = 1;
  return p;
}

TEST_F(EconomyTest, ContentmentTarget) {
  EconomyTurn neutral;
  neutral.noStarvation = false;
  {
    PlanetRecord p = NeutralPlanet();
    ASSERT_EQ(ContentmentTarget(p, neutral), 40);
  }
  struct Case {
    const char* what;
    void (*change)(PlanetRecord&);
    int32_t target;
  } cases[] = {
      {"no loan", [](PlanetRecord& p) { p.loan = 0; }, 45},
      {"density 0", [](PlanetRecord& p) { p.population = 24999; }, 40},
      {"density 1", [](PlanetRecord& p) { p.population = 25000; }, 55},
      {"density 5", [](PlanetRecord& p) { p.population = 5 * 25000 + 24999; }, 55},
      {"density 6", [](PlanetRecord& p) { p.population = 6 * 25000; }, 50},
      {"density 30", [](PlanetRecord& p) { p.population = 30 * 25000; }, 50},
      {"density 31", [](PlanetRecord& p) { p.population = 31 * 25000; }, 45},
      {"density 50", [](PlanetRecord& p) { p.population = 50 * 25000; }, 45},
      {"density 60", [](PlanetRecord& p) { p.population = 60 * 25000; }, 40},
      {"density 61", [](PlanetRecord& p) { p.population = 61 * 25000; }, 35},
      {"density 76", [](PlanetRecord& p) { p.population = 76 * 25000; }, 30},
      {"density 91", [](PlanetRecord& p) { p.population = 91 * 25000; }, 25},
      {"density 96", [](PlanetRecord& p) { p.population = 96 * 25000; }, 24},
      {"density 200", [](PlanetRecord& p) { p.population = 200 * 25000; }, -80},
      {"a satellite adds 5000 of capacity",
       [](PlanetRecord& p) {
         p.satellites = 1;
         p.population = 61 * 30000;
       },
       35},
      // one person and one sick: 100 percent sick
      {"no people count as one", [](PlanetRecord& p) { p.population = 0; }, 25},
      {"medical 9 and general 7 (each truncated)",
       [](PlanetRecord& p) {
         p.medicalTech = 9;
         p.generalTech = 7;
       },
       45},
      {"nobody sick", [](PlanetRecord& p) { p.diseasedPop = 0; }, 45},
      {"3 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 3; }, 40},
      {"4 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 4; }, 37},
      {"10 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 10; }, 37},
      {"11 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 11; }, 33},
      {"25 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 25; }, 33},
      {"26 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 26; }, 29},
      {"50 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 50; }, 29},
      {"51 percent sick", [](PlanetRecord& p) { p.diseasedPop = 55 * 25000 / 100 * 51; }, 25},
  };
  for (const auto& c : cases) {
    PlanetRecord p = NeutralPlanet();
    c.change(p);
    EXPECT_EQ(ContentmentTarget(p, neutral), c.target) << c.what;
  }
  // The population floor is stored.
  PlanetRecord empty = NeutralPlanet();
  empty.population = -4;
  ContentmentTarget(empty, neutral);
  EXPECT_EQ(empty.population, 1);
  // No starvation this turn: +5; starvation: the share that starved of the
  // people it was taken from, whatever the population is afterwards.
  PlanetRecord p = NeutralPlanet();
  EconomyTurn fed;
  EXPECT_EQ(ContentmentTarget(p, fed), 45);
  EconomyTurn starving;
  starving.noStarvation = false;
  starving.starved = 1000;
  starving.starvedFrom = 4000;
  EXPECT_EQ(ContentmentTarget(p, starving), 40 - 25);
}

TEST_F(EconomyTest, FamineCostsTheShareThatStarved) {
  struct Case {
    int32_t starved, population, penalty;
  } const cases[] = {
      {0, 1000, 0},        // nobody starved
      {1, 1000, 1},        // one of a thousand: at least 1
      {10, 1000, 1},       // 1 %
      {100, 1000, 10},     // 10 %
      {500, 1000, 50},     // 50 %
      {1000, 1000, 100},   // all of them
      {1, 1, 100},         // the last one
      {46, 7464, 1},       // 0.6 %: the famine that once cost a season
      {2147483647, 2147483647, 100},
      {1000, 0, 100},      // the people unknown (a step run alone): all
  };
  for (const auto& c : cases)
    EXPECT_EQ(StarvationPenalty(c.starved, c.population), c.penalty) << c.starved << " of " << c.population;
}

TEST_F(EconomyTest, FortyOfFourThousandStarvingCostsOnePoint) {
  ctx.record.turn = 5;
  ctx.record.protectionTurns = 1;
  PlanetRecord a = Planet("Lyra");
  a.population = 4005;  // 16 food a turn
  a.food = 15;          // one unit short
  a.diseasedPop = 0;
  a.contentment = 50;
  StorePlanets({a});
  // 5 fall sick (4000 healthy left), 40 starve; births, deaths, the dying
  Script({0, 0, 0, 0, 0});
  UpdatePlanet(turn, 0);
  EXPECT_TRUE(draws.empty());
  const PlanetRecord p = StoredPlanet(0);
  // target 40 + 5 (no loan) - 1 (40 of 4000 starved) = 44; gap 6 moves half
  EXPECT_EQ(p.contentment, 47);
  auto news = News();
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(news[0].lines[5].view(), "starvation.  40 people starved!");
  // No food is left for the next turn: the warning follows.
  EXPECT_EQ(Subject(news[1]), "Food Running Out!");
  EXPECT_EQ(news[1].lines[6].view(), "less than one turn!");
}

TEST_F(EconomyTest, FoodLastingFewerThanTwoTurnsIsWarnedOf) {
  struct Case {
    int32_t population, food;
    int16_t plants;
    bool warned;
    const char* line5;
    const char* line7;
  } const cases[] = {
      {50000, 399, 0, true, "your people eat 200 units a turn, and the", "only one more turn!"},
      {50000, 400, 0, false, nullptr, nullptr},     // two turns
      {50000, 99, 100, true, "your people eat 200 units a turn, and the", "less than one turn!"},
      {50000, 0, 200, false, nullptr, nullptr},     // the plants grow what is eaten
      {249, 0, 0, false, nullptr, nullptr},         // nobody to feed
  };
  for (const auto& c : cases) {
    std::remove(dir.File(NewsFileName(1)).c_str());
    PlanetRecord p = Planet("Lyra");
    p.population = c.population;
    p.food = c.food;
    p.foodPlants = c.plants;
    WarnOfFoodRunningOut(ctx, p);
    const auto news = News();
    ASSERT_EQ(news.size(), c.warned ? 1u : 0u) << c.population << " " << c.food;
    if (!c.warned) continue;
    EXPECT_EQ(Subject(news[0]), "Food Running Out!");
    EXPECT_EQ(news[0].lines[4].view(), c.line5);
    EXPECT_EQ(news[0].lines[6].view(), c.line7);
    EXPECT_EQ(p.newNewsFlag, 1);
  }
}

TEST_F(EconomyTest, ContentmentByTaxAndDraftRate) {
  EconomyTurn neutral;
  neutral.noStarvation = false;
  const int32_t tax[][2] = {{0, 20},   {1, 5},    {4, 5},    {5, 3},    {7, 3},     {8, 0},
                            {10, 0},   {11, -3},  {12, -5},  {13, -6},  {14, -8},   {15, -9},
                            {16, -10}, {17, -12}, {18, -16}, {19, -18}, {20, -20},  {25, -25},
                            {26, -29}, {36, -39}, {37, -42}, {50, -55}, {51, -58},  {75, -82},
                            {76, -86}, {99, -109}, {100, 0}, {-1, 0}};
  for (const auto& [rate, change] : tax) {
    PlanetRecord p = NeutralPlanet();
    p.taxRate = static_cast<int16_t>(rate);
    EXPECT_EQ(ContentmentTarget(p, neutral), 40 + change) << "tax " << rate;
  }
  const int32_t draft[][2] = {{0, 5},    {1, 3},    {7, 3},    {8, 2},    {10, 2},   {11, 0},
                              {12, 0},   {13, -1},  {14, -1},  {15, -2},  {16, -3},  {17, -4},
                              {18, -5},  {19, -6},  {20, -4},  {25, -6},  {26, -9},  {36, -14},
                              {37, -16}, {50, -23}, {51, -25}, {75, -37}, {76, -43}, {99, -54},
                              {100, 0},  {-3, 0}};
  for (const auto& [rate, change] : draft) {
    PlanetRecord p = NeutralPlanet();
    p.draftRate = static_cast<int16_t>(rate);
    EXPECT_EQ(ContentmentTarget(p, neutral), 40 + change) << "draft " << rate;
  }
}

TEST_F(EconomyTest, ContentmentMovesTowardItsTarget) {
  EconomyTurn neutral;
  neutral.noStarvation = false;
  // Target 40; the speed depends on the gap.
  const int16_t cases[][2] = {
      {40, 40},   // no gap
      {43, 40},   // gap 3: all of it
      {35, 40},   // gap 5
      {46, 43},   // gap 6: half, 3
      {47, 43},   // gap 7: 3.5 rounds to 4
      {33, 37},   // gap 7 upward
      {65, 52},   // gap 25: 12.5 rounds to 13
      {66, 49},   // gap 26: 65 percent, 16.9 rounds to 17
      {0, 26},    // gap 40: 26
      {100, 55},  // gap 60: 75 percent, 45
      {140, 55},  // gap 100: 85 percent
      {-40, 28},  // gap 80 upward: 68
  };
  for (const auto& [before, after] : cases) {
    PlanetRecord p = NeutralPlanet();
    p.contentment = before;
    UpdateContentment(p, neutral);
    EXPECT_EQ(p.contentment, after) << "from " << before;
  }
}

TEST_F(EconomyTest, Income) {
  struct Case {
    int32_t population;
    int16_t contentment, tax;
    int32_t income, populationAfter;
    int16_t contentmentAfter;
  } cases[] = {
      {10000, 50, 10, 3750, 10000, 50},
      {10000, 0, 10, 75, 10000, 1},     // contentment 0 is stored as 1
      {10000, -5, 10, 75, 10000, -5},   // negative: tax alone
      {0, 50, 10, 0, 1, 50},            // 1 x 7.5 x 50 x 10 / 10000 = 0.375
      {33333, 7, 13, 2274, 33333, 7},   // 2274.97 truncated
  };
  for (const auto& c : cases) {
    PlanetRecord p = Planet("Gemini");
    p.credits = 100;
    p.population = c.population;
    p.contentment = c.contentment;
    p.taxRate = c.tax;
    CalculateIncome(p);
    EXPECT_EQ(p.credits, 100 + c.income) << c.population << " " << c.contentment;
    EXPECT_EQ(p.population, c.populationAfter);
    EXPECT_EQ(p.contentment, c.contentmentAfter);
  }
}

TEST_F(EconomyTest, BirthsAndDeaths) {
  struct Case {
    int32_t birthDraw, deathDraw;
    int32_t population, growth;
  } cases[] = {
      {0, 4, 9785, -215},   // +3% = 300, then 5% of 10300 = 515
      {9, 0, 11088, 1088},  // +12% = 1200, then 1% of 11200 = 112
  };
  for (const auto& c : cases) {
    asked.clear();
    PlanetRecord p = Planet("Hydra");
    p.population = 10000;
    p.popInRoute = -5;
    EconomyTurn state;
    Script({c.birthDraw, c.deathDraw});
    BirthsAndDeaths(p, state);
    EXPECT_EQ(asked, (std::vector<int32_t>{10, 5}));
    EXPECT_EQ(p.population, c.population);
    EXPECT_EQ(state.growth, c.growth);
    EXPECT_EQ(p.popInRoute, 0);
  }
}

TEST_F(EconomyTest, Immigration) {
  struct Case {
    int32_t inRoute, draw, arriving;
  } cases[] = {
      {19, 0, 19},     {19, 14, 19},     // fewer than 20: all of them
      {100, 0, 40},    {100, 14, 54},    // 40 to 54 percent
      {29, 0, 11},                       // 11.6 truncated
      {101, 0, 20},    {101, 14, 34},    // 20 to 34 percent
      {1000, 9, 290},                    // exactly 29 percent
      {1001, 0, 100},  {1001, 14, 240},  // 10 to 24 percent
  };
  for (const auto& c : cases) {
    PlanetRecord p = Planet("Indus");
    p.population = 5000;
    p.popInRoute = c.inRoute;
    EconomyTurn state;
    state.growth = 7;
    Script({c.draw});
    asked.clear();
    ArrivePopulation(p, state);
    EXPECT_EQ(asked, (std::vector<int32_t>{15}));
    EXPECT_EQ(p.population, 5000 + c.arriving) << c.inRoute << "/" << c.draw;
    EXPECT_EQ(p.popInRoute, c.inRoute - c.arriving);
    EXPECT_EQ(state.growth, 7 + c.arriving);
  }
  PlanetRecord none = Planet("Indus");
  none.popInRoute = 0;
  EconomyTurn state;
  ArrivePopulation(none, state);  // draws nothing
  EXPECT_EQ(none.population, 10000);
}

TEST_F(EconomyTest, Disease) {
  const int32_t rates[][2] = {{0, 15},  {1, 15},  {9, 15},  {10, 12}, {19, 12}, {20, 10}, {30, 8},
                              {40, 6},  {50, 5},  {60, 4},  {70, 3},  {80, 2},  {89, 2},  {90, 1},
                              {100, 1}, {101, 1}, {255, 1}};
  for (const auto& [tech, rate] : rates) EXPECT_EQ(DiseaseRate(tech), rate) << tech;

  // Spreading: 12 percent of 1000 sick fall ill; dying: 12 - 5 + draw percent.
  PlanetRecord p = Planet("Lyra");
  p.medicalTech = 15;
  p.population = 10000;
  p.diseasedPop = 1000;
  SpreadDisease(p);
  EXPECT_EQ(p.diseasedPop, 1120);
  EXPECT_EQ(p.population, 9880);
  Script({0});  // 7 percent of 1120
  DiseaseDeaths(p);
  EXPECT_EQ(p.diseasedPop, 1042);
  EXPECT_EQ(p.population, 9880);
  Script({9});  // 16 percent of 1042
  DiseaseDeaths(p);
  EXPECT_EQ(p.diseasedPop, 876);

  // The newly sick are at most the healthy; the death rate is at least 1.
  PlanetRecord q = Planet("Lyra");
  q.medicalTech = 95;
  q.population = 10;
  q.diseasedPop = 5000;
  SpreadDisease(q);
  EXPECT_EQ(q.diseasedPop, 5010);
  EXPECT_EQ(q.population, 0);
  Script({0});  // 1 - 5 becomes 1
  DiseaseDeaths(q);
  EXPECT_EQ(q.diseasedPop, 5010 - 50);
}

TEST_F(EconomyTest, ArmyTraining) {
  struct Case {
    int16_t level;
    uint8_t tech;
    std::vector<int32_t> draw;  // empty: no draw
    int32_t asks;
    int16_t after;
  } cases[] = {
      {0, 50, {}, 0, 0},             // a new planet's army does not train
      {1, 15, {0}, 6, 1 + 2 + 1},    // Round(1.5) = 2
      {10, 14, {5}, 6, 10 + 1 + 6},  // Round(1.4) = 1
      {11, 25, {3}, 4, 11 + 3 + 4},  // Round(2.5) = 3
      {15, 12, {0}, 5, 15 + 2 + 3},  // Round(1.5) = 2
      {26, 4, {4}, 5, 26 + 1 + 10},  // Round(0.5) = 1
      {36, 9, {6}, 7, 36 + 2 + 9},   // Round(1.5) = 2
      {51, 3, {0}, 6, 51 + 1 + 1},   // Round(0.5) = 1
      {66, 25, {}, 0, 66},           // needs more than 25
      {66, 26, {4}, 5, 71},
      {76, 36, {3}, 4, 80},
      {86, 45, {}, 0, 86},
      {86, 46, {2}, 3, 89},
      {96, 51, {1}, 2, 98},
      {100, 255, {1}, 2, 100},       // never above 100
      {101, 255, {}, 0, 100},        // no training, but held at 100
      {-3, 255, {}, 0, -3},
  };
  for (const auto& c : cases) {
    asked.clear();
    PlanetRecord p = Planet("Mensa");
    p.armyLevel = c.level;
    p.militaryTech = c.tech;
    draws.assign(c.draw.begin(), c.draw.end());
    TrainArmy(p);
    EXPECT_EQ(p.armyLevel, c.after) << c.level << "/" << int(c.tech);
    EXPECT_EQ(asked.size(), c.draw.size());
    if (!asked.empty()) {
      EXPECT_EQ(asked[0], c.asks);
    }
  }
}

TEST_F(EconomyTest, Draft) {
  struct Case {
    int32_t growth, troops;
    int16_t draftRate, level;
    int32_t troopsAfter;
    int16_t levelAfter;
  } cases[] = {
      {0, 100, 50, 80, 100, 80},         // no growth: no draft
      {-500, 100, 50, 80, 100, 80},
      {1000, 0, 0, 0, 0, 0},             // nobody drafted: the level stays
      {1000, 0, 10, 0, 100, 15},         // a new army starts at level 15
      {1000, 300, 10, 80, 400, 64},      // (300 x 80 + 100 x 15) / 400 = 63.75
      {1000, 100, 10, 50, 200, 33},      // (5000 + 1500) / 200 = 32.5 rounds up
      {99, 300, 1, 80, 300, 80},         // Trunc(0.99) drafts nobody: average unchanged
  };
  for (const auto& c : cases) {
    PlanetRecord p = Planet("Norma");
    p.troops = c.troops;
    p.draftRate = c.draftRate;
    p.armyLevel = c.level;
    EconomyTurn state;
    state.growth = c.growth;
    DraftSoldiers(p, state);
    EXPECT_EQ(p.troops, c.troopsAfter) << c.growth << "/" << c.troops;
    EXPECT_EQ(p.armyLevel, c.levelAfter) << c.growth << "/" << c.troops;
  }
}

TEST_F(EconomyTest, DamagedFieldsDoNotBreakTheArithmetic) {
  // A negative satellite count leaves the base capacity of 25000.
  PlanetRecord p = NeutralPlanet();
  p.satellites = -10;
  EconomyTurn neutral;
  neutral.noStarvation = false;
  EXPECT_EQ(ContentmentTarget(p, neutral), 40);  // density 55, as without satellites
  // A negative draft rate that empties the army keeps its level.
  PlanetRecord q = Planet("Norma");
  q.troops = 10;
  q.armyLevel = 40;
  q.draftRate = -100;
  EconomyTurn grown;
  grown.growth = 50;
  DraftSoldiers(q, grown);
  EXPECT_EQ(q.troops, -40);
  EXPECT_EQ(q.armyLevel, 40);
  // Tax and contentment at their stored limits: the income is computed in
  // full width and the 32-bit credits are held at their limit, not wrapped.
  PlanetRecord rich = Planet("Pictor");
  rich.population = 2000000000;
  rich.contentment = 32767;
  rich.taxRate = 32767;
  rich.credits = 0;
  CalculateIncome(rich);
  EXPECT_EQ(rich.credits, INT32_MAX);
  // Every field of the turn's arithmetic is held at both ends of its width.
  int16_t small = 32000;
  AddTo(small, 1000);
  EXPECT_EQ(small, INT16_MAX);
  AddTo(small, -70000);
  EXPECT_EQ(small, INT16_MIN);
  int32_t wide = -2147483000;
  AddTo(wide, -1000);
  EXPECT_EQ(wide, INT32_MIN);
  Store(wide, 12345);
  EXPECT_EQ(wide, 12345);
}

TEST_F(EconomyTest, UpdatePlanetRunsEveryStepAndStoresOnce) {
  ctx.record.turn = 19;
  ctx.record.protectionTurns = 20;
  turn.auctionWinner = "Orion";
  PlanetRecord a = Planet("Orion");
  a.oilRigs = 3;
  a.foodPlants = 50;
  a.food = 1000;
  a.population = 25000;
  a.manufacturingTech = 10;
  a.medicalTech = 50;
  a.generalTech = 20;
  a.militaryTech = 20;
  a.diseasedPop = 0;
  a.armyLevel = 20;
  a.troops = 100;
  a.draftRate = 10;
  a.credits = 1000;
  PlanetRecord b = Planet("Pavo");
  StorePlanets({a, b});
  // births 3%, deaths 1%, dying rate, training
  Script({0, 0, 5, 0});
  UpdatePlanet(turn, 0);
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(asked, (std::vector<int32_t>{10, 5, 10, 5}));
  PlanetRecord p = StoredPlanet(0);
  EXPECT_EQ(p.oil, 3 + 3);  // oil is the major resource
  EXPECT_EQ(p.food, 1000 + 50 - 100);
  // contentment: target 40 + 5 (no loan) + 15 (density 1) + 5 (fed) + 25 + 5
  // (techs) + 0 (tax 9) + 2 (draft 10) + 5 (nobody sick) = 102; gap 52 moves 75%
  EXPECT_EQ(p.contentment, 50 + 39);
  // income 25000 x 7.5 x 89 x 9 / 10000
  EXPECT_EQ(p.credits, 1000 + 15018);
  // births 750, deaths 257
  EXPECT_EQ(p.population, 25000 + 750 - 257);
  // training Round(20 / 8) + 0 + 3 = 6, then 49 drafted at level 15:
  // (100 x 26 + 49 x 15) / 149 = 22.38
  EXPECT_EQ(p.troops, 149);
  EXPECT_EQ(p.armyLevel, 22);
  EXPECT_EQ(p.newNewsFlag, 1);
  auto news = News();
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(Subject(news[0]), "Treaty Ends!");
  EXPECT_EQ(news[0].lines[0].view().substr(0, 11), std::string(10, ' ') + "\x1b");
  EXPECT_EQ(Subject(news[1]), "Auction Winner!");
  EXPECT_EQ(news[1].lines[5].view(), "bid on turn 18s auction!");
  EXPECT_EQ(news[1].lines[0].view().substr(0, 13), std::string(12, ' ') + "\x1b");
  // The other planet is untouched.
  EXPECT_EQ(StoredPlanet(1).oil, b.oil);
}

}  // namespace
