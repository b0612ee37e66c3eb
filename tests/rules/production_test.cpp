#include "rules/production.h"

#include <gtest/gtest.h>

namespace {

struct Stock {
  int32_t oil, ore, exotics, electronics, credits;
};

GameContext WithStock(const Stock& s) {
  GameContext ctx;
  ctx.planet.oil = s.oil;
  ctx.planet.ore = s.ore;
  ctx.planet.exotics = s.exotics;
  ctx.planet.electronics = s.electronics;
  ctx.planet.credits = s.credits;
  return ctx;
}

TEST(Production, MaxBuildTakesTheTightestTerm) {
  struct Case {
    Stock stock;
    int item;
    int16_t atts;
    int32_t max;
  } cases[] = {
      {{100000, 100000, 100000, 100000, 10000}, 2, 0, 10},    // Oil Rig: the credits
      {{100000, 100000, 100000, 100000, 10000}, 1, 0, 40},    // Electronics
      {{100000, 100000, 100000, 100000, 1000000}, 2, 0, 99},  // no electronics needed: 99 at most
      {{100000, 100000, 100000, 400, 1000000}, 6, 0, 200},    // Science Lab: electronics div 2
      {{100000, 100000, 100000, 100000, 1000000}, 6, 0, 500}, // Science Lab past 99: the credits
      {{100000, 100000, 100000, 400, 1000000}, 8, 0, 400},    // ABM
      {{100, 7, 100, 100, 100000}, 9, 0, 1},                  // IPBM: ore div 7
      {{100, 100, 100, 0, 100000}, 7, 0, 0},                  // ATT without electronics
      {{100, 100, 100, 100, -500}, 1, 0, 0},                  // debts: never below 0
      {{-8, 100, 100, 100, 10000}, 3, 0, 0},
      {{100000, 100000, 100000, 100000, 10000000}, 7, 32700, 67},  // the 16-bit count stays whole
      {{100000, 100000, 100000, 100000, 10000000}, 7, 32767, 0},
  };
  for (const Case& c : cases) {
    GameContext ctx = WithStock(c.stock);
    ctx.planet.atts = c.atts;
    EXPECT_EQ(MaxBuild(ctx, c.item), c.max) << "item " << c.item << " credits " << c.stock.credits;
  }
}

TEST(Production, CountsAndStocksNeverPassTheirFields) {
  // Electronics is a 32-bit count: a build stops at its largest value.
  GameContext ctx = WithStock({1000000, 1000000, 1000000, 2147483640, 100000000});
  EXPECT_EQ(MaxBuild(ctx, 1), 7);
  ctx.planet.electronics = 2147483647;
  EXPECT_EQ(MaxBuild(ctx, 1), 0);
  // A demolition gives back no more than the stocks can hold: taking apart
  // one Oil Rig returns 8 oil, 8 ore and 9 exotics.
  struct Case {
    int32_t oil, exotics, electronics;
    int item;
    int32_t max;
  } cases[] = {
      {2147483647 - 16, 0, 0, 2, 2},        // room for two rigs' oil
      {0, 2147483647 - 8, 0, 2, 0},         // not even one rig's exotics
      {0, 0, 2147483647 - 3, 9, 1},         // an IPBM gives back 2 electronics
      {0, 0, 0, 2, 9},                      // otherwise all but the last rig
  };
  for (const Case& c : cases) {
    GameContext demolishing = WithStock({c.oil, 0, c.exotics, c.electronics, 100000000});
    demolishing.planet.oilRigs = 10;
    demolishing.planet.ipbms = 10;
    EXPECT_EQ(MaxDemolish(demolishing, c.item), c.max) << c.oil << " " << c.exotics << " " << c.electronics;
  }
}

TEST(Production, MaxDemolishKeepsTheLastFacility) {
  struct Case {
    int item;
    int16_t amount;
    int32_t credits;
    int32_t max;
  } cases[] = {
      {5, 1, 10000, 0},  // the last Food Plant stays
      {5, 3, 10000, 2},
      {2, 5, 100, 0},    // an Oil Rig takes 500 credits to take apart
      {2, 5, 1000, 2},   // the credits are the bound: two of five, three stay
      {3, 2, 1000, 1},
      {4, 0, 10000, 0},
      {4, -3, 10000, 0},
      {8, 5, 250, 2},    // ABMs: 125 credits each, the last may go
      {8, 5, 100000, 5},
      {9, 1, 499, 0},
      {7, 4, 250, 1},
  };
  for (const Case& c : cases) {
    GameContext ctx;
    PlanetRecord& p = ctx.planet;
    p.credits = c.credits;
    p.foodPlants = p.oilRigs = p.oreMines = p.exoticMines = p.abms = p.ipbms = p.atts = c.amount;
    EXPECT_EQ(MaxDemolish(ctx, c.item), c.max) << "item " << c.item << " amount " << c.amount << " credits " << c.credits;
  }
  GameContext ctx;
  ctx.planet.electronics = 12;
  ctx.planet.credits = 1250;
  EXPECT_EQ(MaxDemolish(ctx, 1), 10);  // 125 credits each
}

// Every field a build or demolition may touch, to hold a whole planet's
// change against what is expected.
struct Counts {
  int32_t oil, ore, exotics, electronics, credits;
  int16_t scienceLabs, abms, foodPlants;
};

Counts CountsOf(const PlanetRecord& p) {
  return {p.oil, p.ore, p.exotics, p.electronics, p.credits, p.scienceLabs, p.abms, p.foodPlants};
}

bool operator==(const Counts& a, const Counts& b) {
  return a.oil == b.oil && a.ore == b.ore && a.exotics == b.exotics && a.electronics == b.electronics &&
         a.credits == b.credits && a.scienceLabs == b.scienceLabs && a.abms == b.abms && a.foodPlants == b.foodPlants;
}

TEST(Production, BuildAndDemolishMoveTheUnitCosts) {
  enum Action { kBuild, kDemolish };
  struct Case {
    Action action;
    int item;
    int32_t count;
    ProductionOutcome outcome;
    Counts after;  // from 100 of each resource, 10 electronics, 5000 credits, 2 labs, 5 ABMs, 3 food plants
  } cases[] = {
      {kBuild, 6, 2, ProductionOutcome::kDone, {94, 92, 90, 6, 1000, 4, 5, 3}},      // two Science Labs
      {kBuild, 1, 3, ProductionOutcome::kDone, {94, 94, 91, 13, 4250, 2, 5, 3}},     // Electronics count themselves
      {kDemolish, 8, 2, ProductionOutcome::kDone, {104, 106, 108, 12, 4750, 2, 3, 3}},  // 2 ABMs
      {kDemolish, 6, 2, ProductionOutcome::kDone, {106, 108, 110, 14, 3000, 0, 5, 3}},  // 1000 credits a lab
      {kBuild, 8, 0, ProductionOutcome::kDone, {100, 100, 100, 10, 5000, 2, 5, 3}},     // 0 changes nothing
      // Refusals change nothing.
      {kBuild, 6, 3, ProductionOutcome::kPastMaximum, {100, 100, 100, 10, 5000, 2, 5, 3}},   // 5000 credits: 2 labs
      {kDemolish, 5, 3, ProductionOutcome::kPastMaximum, {100, 100, 100, 10, 5000, 2, 5, 3}},  // the last plant stays
      {kBuild, 8, -1, ProductionOutcome::kNegative, {100, 100, 100, 10, 5000, 2, 5, 3}},
      {kDemolish, 8, -2, ProductionOutcome::kNegative, {100, 100, 100, 10, 5000, 2, 5, 3}},
      {kBuild, 0, 1, ProductionOutcome::kNoSuchItem, {100, 100, 100, 10, 5000, 2, 5, 3}},
      {kDemolish, 10, 1, ProductionOutcome::kNoSuchItem, {100, 100, 100, 10, 5000, 2, 5, 3}},
  };
  for (const Case& c : cases) {
    GameContext ctx = WithStock({100, 100, 100, 10, 5000});
    ctx.planet.scienceLabs = 2;
    ctx.planet.abms = 5;
    ctx.planet.foodPlants = 3;
    const ProductionOutcome outcome =
        c.action == kBuild ? TryBuild(ctx, c.item, c.count) : TryDemolish(ctx, c.item, c.count);
    EXPECT_EQ(outcome, c.outcome) << c.action << " item " << c.item << " count " << c.count;
    EXPECT_TRUE(CountsOf(ctx.planet) == c.after) << c.action << " item " << c.item << " count " << c.count;
  }
}

TEST(Production, TheWholeMaximumCanBeBuiltAndTakenApart) {
  // What MaxBuild allows is exactly what TryBuild accepts; one more is refused.
  for (int item = 1; item <= kProductionItems; ++item) {
    GameContext ctx = WithStock({5000, 5000, 5000, 700, 900000});
    const int32_t max = MaxBuild(ctx, item);
    ASSERT_GT(max, 0) << item;
    EXPECT_EQ(TryBuild(ctx, item, max + 1), ProductionOutcome::kPastMaximum) << item;
    EXPECT_EQ(TryBuild(ctx, item, max), ProductionOutcome::kDone) << item;
    EXPECT_EQ(ProductionAmount(ctx.planet, ProductionItemAt(item)), item == 1 ? 700 + max : max) << item;
    EXPECT_GE(ctx.planet.credits, 0) << item;
    const int32_t back = MaxDemolish(ctx, item);
    EXPECT_EQ(TryDemolish(ctx, item, back + 1), ProductionOutcome::kPastMaximum) << item;
    EXPECT_EQ(TryDemolish(ctx, item, back), ProductionOutcome::kDone) << item;
    EXPECT_EQ(MaxDemolish(ctx, item), 0) << item;
  }
}

}  // namespace
