/*
 * Checks the price tables and what a planet can buy: technology levels, satellites, healing,
 * contentment and advertising. The purchase tests fill a fresh GameContext, make the purchase and
 * compare the planet's fields with their earlier values, so a refusal must leave them as they
 * were. Their rows sit on the edges: exactly the price, just short of it, and the largest value a
 * field can hold. The last test adds a player file in a temporary directory to see which purchases
 * reach the disk.
 */
#include "rules/resources.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/planets.h"
#include "support/pty_process.h"

namespace {

TEST(Resources, CostTables) {
  // The cost rises by 1 every ten levels and stops at 5: level 39 costs 39 div 10 + 1 = 4, level
  // 40 costs 5, and so does 255. Both sides of each step are listed.
  struct {
    int32_t level, cost;
  } techCases[] = {{0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {29, 3}, {30, 4}, {39, 4}, {40, 5}, {255, 5}};
  for (const auto& c : techCases) EXPECT_EQ(TechCost(c.level), c.cost) << c.level;

  // The price falls as medical tech rises, with uneven steps whose two sides are both listed. It
  // reaches 1 at 91 to 100, but from 101 on it is back at 20.
  struct {
    int32_t medical, price;
  } healCases[] = {{0, 20},  {1, 20},  {10, 20}, {11, 15}, {20, 15}, {21, 10}, {30, 10}, {31, 8},
                   {40, 8},  {41, 7},  {50, 7},  {51, 5},  {70, 5},  {71, 3},  {80, 3},  {81, 2},
                   {90, 2},  {91, 1},  {100, 1}, {101, 20}, {255, 20}};
  for (const auto& c : healCases) EXPECT_EQ(HealingPrice(c.medical), c.price) << c.medical;

  // The rate is room x contentment / 1000, and at least 10. Capacity is 25000 without satellites,
  // so the first row gives (25000 - 5000) x 2 / 1000 = 40. Three satellites make it 40000: 19500 x
  // 50 / 1000 = 975.
  struct {
    int16_t satellites;
    int32_t population, popInRoute;
    int16_t contentment;
    int32_t rate;
  } rateCases[] = {
      {0, 5000, 0, 2, 40},
      {3, 20000, 1001, 50, 975},  // capacity 40000, room 40000 - 20500 (half in route, truncated)
      {0, 5000, 0, 0, 10},        // at least 10
      {0, 30000, 0, 50, 10},      // overcrowded: the room is negative
      {0, 24000, 0, 9, 10},       // 1000 x 9 / 1000 = 9
  };
  for (const auto& c : rateCases) {
    GameContext ctx;
    ctx.planet.satellites = c.satellites;
    ctx.planet.population = c.population;
    ctx.planet.popInRoute = c.popInRoute;
    ctx.planet.contentment = c.contentment;
    EXPECT_EQ(AdvertisingRate(ctx), c.rate) << c.satellites << " " << c.population;
  }
}

TEST(Resources, RaiseTechnology) {
  // cost is the price at the old level and nextCost the price at the level held afterwards. From
  // level 9 with 3 points, the raise takes 1, leaves 2, and the next costs 2. Without a raise the
  // two are equal.
  struct Case {
    uint8_t level;
    int32_t points;
    TechOutcome outcome;
    int32_t cost, nextCost, pointsAfter;
    uint8_t levelAfter;
  } cases[] = {
      {9, 3, TechOutcome::kRaised, 1, 2, 2, 10},  // the new level costs more
      {10, 2, TechOutcome::kRaised, 2, 2, 0, 11},  // exactly the cost: none left
      {10, 1, TechOutcome::kLackingPoints, 2, 2, 1, 10},
      {0, 0, TechOutcome::kLackingPoints, 1, 1, 0, 0},
      {254, 5, TechOutcome::kRaised, 5, 5, 0, 255},
      {255, 100, TechOutcome::kAtTop, 5, 5, 100, 255},  // the byte never wraps, no points taken
  };
  constexpr Technology kAll[] = {Technology::kGeneral, Technology::kMilitary, Technology::kManufacturing,
                                 Technology::kMedical};
  for (const Case& c : cases) {
    for (const Technology tech : kAll) {
      GameContext ctx;
      // 7 is a level that no row uses, so a raise that lands in the wrong field shows up in the
      // check of the other three.
      ctx.planet.generalTech = ctx.planet.militaryTech = ctx.planet.manufacturingTech = ctx.planet.medicalTech = 7;
      // A reference, so the assignment below sets the planet's own field without going through
      // TechLevel. Reading the result back with TechLevel then also checks that it picks the right
      // field.
      uint8_t& level = tech == Technology::kGeneral    ? ctx.planet.generalTech
                       : tech == Technology::kMilitary ? ctx.planet.militaryTech
                       : tech == Technology::kMedical  ? ctx.planet.medicalTech
                                                       : ctx.planet.manufacturingTech;
      level = c.level;
      ctx.planet.techPoints = c.points;
      const TechRaise raise = TryRaiseTechnology(ctx, tech);
      const int t = static_cast<int>(tech);
      EXPECT_EQ(raise.outcome, c.outcome) << int{c.level} << " tech " << t;
      EXPECT_EQ(raise.cost, c.cost) << int{c.level} << " tech " << t;
      EXPECT_EQ(raise.nextCost, c.nextCost) << int{c.level} << " tech " << t;
      EXPECT_EQ(ctx.planet.techPoints, c.pointsAfter) << int{c.level} << " tech " << t;
      EXPECT_EQ(TechLevel(ctx.planet, tech), c.levelAfter) << int{c.level} << " tech " << t;
      // The other three stay.
      for (const Technology other : kAll) {
        if (other != tech) {
          EXPECT_EQ(TechLevel(ctx.planet, other), 7) << t << " moved " << static_cast<int>(other);
        }
      }
    }
  }
}

TEST(Resources, BuySatellite) {
  // A satellite takes 10 oil, 10 ore, 10 exotics and 15000 credits. The first row holds exactly
  // that, and the next four are each one short in a single resource.
  struct Case {
    int32_t oil, ore, exotics, credits;
    int16_t satellites;
    SatelliteOutcome outcome;
  } cases[] = {
      {10, 10, 10, 15000, 2, SatelliteOutcome::kBought},
      {9, 10, 10, 15000, 2, SatelliteOutcome::kLacking},
      {10, 9, 10, 15000, 2, SatelliteOutcome::kLacking},
      {10, 10, 9, 15000, 2, SatelliteOutcome::kLacking},
      {10, 10, 10, 14999, 2, SatelliteOutcome::kLacking},
      {10, 10, 10, 15000, 32767, SatelliteOutcome::kFull},  // the 16-bit count is at its largest
      {9, 10, 10, 15000, 32767, SatelliteOutcome::kLacking},  // the lack is said first
  };
  for (const Case& c : cases) {
    GameContext ctx;
    ctx.planet.oil = c.oil;
    ctx.planet.ore = c.ore;
    ctx.planet.exotics = c.exotics;
    ctx.planet.credits = c.credits;
    ctx.planet.satellites = c.satellites;
    // The offer must not charge anything: the first row can pay just once, so a charge here would
    // turn the purchase below into kLacking.
    EXPECT_EQ(SatelliteOffer(ctx), c.outcome) << c.oil << " " << c.credits << " " << c.satellites;
    EXPECT_EQ(TryBuySatellite(ctx), c.outcome) << c.oil << " " << c.credits << " " << c.satellites;
    const bool bought = c.outcome == SatelliteOutcome::kBought;
    EXPECT_EQ(ctx.planet.satellites, bought ? c.satellites + 1 : c.satellites);
    EXPECT_EQ(ctx.planet.oil, bought ? c.oil - 10 : c.oil);
    EXPECT_EQ(ctx.planet.ore, bought ? c.ore - 10 : c.ore);
    EXPECT_EQ(ctx.planet.exotics, bought ? c.exotics - 10 : c.exotics);
    EXPECT_EQ(ctx.planet.credits, bought ? c.credits - 15000 : c.credits);
  }
}

TEST(Resources, HealPopulation) {
  // cost is diseased x HealingPrice(medical): 100 x 20 = 2000 at tech 0, 100 x 7 = 700 at 50. It
  // has 64 bits because 2000000000 x 20 = 40000000000 does not fit in 32. In the kNoRoom row,
  // 2147483000 + 1000 would pass 2147483647.
  struct Case {
    int32_t diseased, population, credits;
    uint8_t medical;
    HealOutcome outcome;
    int64_t cost;
  } cases[] = {
      {100, 4000, 5000, 0, HealOutcome::kHealed, 2000},
      {100, 4000, 2000, 100, HealOutcome::kHealed, 100},
      {100, 4000, 5000, 50, HealOutcome::kHealed, 700},
      {100, 4000, 700, 50, HealOutcome::kHealed, 700},  // exactly the cost
      {100, 4000, 699, 50, HealOutcome::kLackingCredits, 700},
      {0, 4000, 5000, 50, HealOutcome::kNoDiseased, 0},
      {-5, 4000, 5000, 50, HealOutcome::kNoDiseased, 0},
      {1000, 2147483000, 100000, 100, HealOutcome::kNoRoom, 1000},  // past the population's field
      // A huge diseased count is priced in full, not wrapped to a small price.
      {2000000000, 0, 2147483647, 0, HealOutcome::kLackingCredits, 40000000000},
  };
  for (const Case& c : cases) {
    GameContext ctx;
    ctx.planet.diseasedPop = c.diseased;
    ctx.planet.population = c.population;
    ctx.planet.credits = c.credits;
    ctx.planet.medicalTech = c.medical;
    // HealingOffer only tells whether there is anyone to heal, and at what cost. Lack of credits
    // or of room is found by TryHealPopulation, so those rows still expect kHealed from the offer.
    const HealOutcome asked = c.outcome == HealOutcome::kNoDiseased ? HealOutcome::kNoDiseased : HealOutcome::kHealed;
    EXPECT_EQ(HealingOffer(ctx).outcome, asked) << c.diseased << " " << c.credits;
    EXPECT_EQ(HealingOffer(ctx).cost, c.cost) << c.diseased << " " << c.credits;
    const Healing healing = TryHealPopulation(ctx);
    EXPECT_EQ(healing.outcome, c.outcome) << c.diseased << " " << c.credits;
    // The cost is reported on a refusal too, so a caller can name the price that was not met.
    EXPECT_EQ(healing.cost, c.cost) << c.diseased << " " << c.credits;
    const bool healed = c.outcome == HealOutcome::kHealed;
    EXPECT_EQ(ctx.planet.credits, healed ? c.credits - c.cost : c.credits);
    // The sum is worked out only for healed rows; for the kNoRoom row it would overflow 32 bits.
    EXPECT_EQ(ctx.planet.population, healed ? c.population + c.diseased : c.population);
    EXPECT_EQ(ctx.planet.diseasedPop, healed ? 0 : c.diseased);
  }
}

TEST(Resources, RaiseContentment) {
  // A point of contentment takes one unit each of oil, ore and exotics. max is the smallest of the
  // three stocks, of 32767 - contentment and of 32767, and never below 0: at 32765 only 2 points
  // fit. From -32768 the distance to the top is 65535, so 32767 is the bound and the raise ends at
  // -1.
  struct Case {
    int32_t oil, ore, exotics;
    int16_t contentment;
    int32_t max, amount;
    PurchaseOutcome outcome;
  } cases[] = {
      {100, 5, 100, 50, 5, 5, PurchaseOutcome::kDone},  // the smallest stock is the limit
      {100, 5, 100, 50, 5, 6, PurchaseOutcome::kPastMaximum},
      {100, 100, 100, 50, 100, 3, PurchaseOutcome::kDone},
      {100, 100, 100, 50, 100, 0, PurchaseOutcome::kNoAmount},
      {100, 100, 100, 50, 100, -2, PurchaseOutcome::kNoAmount},
      {-4, 100, 100, 50, 0, 1, PurchaseOutcome::kPastMaximum},  // a debt of oil: no raise at all
      {100000, 100000, 100000, 32765, 2, 2, PurchaseOutcome::kDone},  // the 16-bit count stays whole
      {100000, 100000, 100000, 32765, 2, 3, PurchaseOutcome::kPastMaximum},
      {100000, 100000, 100000, -32768, 32767, 32767, PurchaseOutcome::kDone},  // never past the field's reach
  };
  for (const Case& c : cases) {
    GameContext ctx;
    ctx.planet.oil = c.oil;
    ctx.planet.ore = c.ore;
    ctx.planet.exotics = c.exotics;
    ctx.planet.contentment = c.contentment;
    EXPECT_EQ(MaxContentmentRaise(ctx), c.max) << c.ore << " " << c.contentment;
    EXPECT_EQ(TryRaiseContentment(ctx, c.amount), c.outcome) << c.amount << " of " << c.max;
    // A refusal counts as a raise of 0, so the same four checks cover both outcomes.
    const int32_t raised = c.outcome == PurchaseOutcome::kDone ? c.amount : 0;
    EXPECT_EQ(ctx.planet.contentment, c.contentment + raised);
    EXPECT_EQ(ctx.planet.oil, c.oil - raised);
    EXPECT_EQ(ctx.planet.ore, c.ore - raised);
    EXPECT_EQ(ctx.planet.exotics, c.exotics - raised);
  }
}

TEST(Resources, Advertise) {
  // people is spent x rate / 100: 150 x 40 / 100 = 60, and 73 x 40 / 100 = 29.2 gives 29. max is
  // the credits as they are, even a debt of -30, unless the room in popInRoute is the tighter
  // bound: 40 x 100 / 10 = 400. Spending 401 would also round down to 40 people, but it is past
  // the maximum and refused.
  struct Case {
    int32_t credits, popInRoute;
    int32_t max, spent;
    PurchaseOutcome outcome;
    int32_t people;
  } cases[] = {
      // Rate 40 (5000 people, contentment 2): 150 credits bring 60.
      {1000, 0, 1000, 150, PurchaseOutcome::kDone, 60},
      {1000, 0, 1000, 1000, PurchaseOutcome::kDone, 400},
      {1000, 0, 1000, 73, PurchaseOutcome::kDone, 29},  // truncated toward zero
      {120, 0, 120, 150, PurchaseOutcome::kPastMaximum, 0},
      {1000, 0, 1000, 0, PurchaseOutcome::kNoAmount, 0},
      {-30, 0, -30, 50, PurchaseOutcome::kPastMaximum, 0},  // debts buy nothing
      // No more set out than the count in route can hold: room for 40 people,
      // at the rate of 10 that so many in route leave, 400 credits.
      {1000, 2147483647 - 40, 400, 400, PurchaseOutcome::kDone, 40},
      {1000, 2147483647 - 40, 400, 401, PurchaseOutcome::kPastMaximum, 0},
  };
  for (const Case& c : cases) {
    GameContext ctx;
    ctx.planet.population = 5000;
    ctx.planet.contentment = 2;
    ctx.planet.credits = c.credits;
    ctx.planet.popInRoute = c.popInRoute;
    // The rate of 40 holds only with nobody in route, since half of those in route take up room;
    // the rows near the field's limit fall to 10.
    if (c.popInRoute == 0) {
      ASSERT_EQ(AdvertisingRate(ctx), 40);
    }
    EXPECT_EQ(MaxAdvertising(ctx), c.max) << c.credits << " " << c.popInRoute;
    const Advertising ad = TryAdvertise(ctx, c.spent);
    EXPECT_EQ(ad.outcome, c.outcome) << c.spent << " of " << c.max;
    EXPECT_EQ(ad.people, c.people) << c.spent << " of " << c.max;
    const bool done = c.outcome == PurchaseOutcome::kDone;
    // In the row that spends 400 this reaches 2147483647 exactly, the largest value the field
    // holds.
    EXPECT_EQ(ctx.planet.popInRoute, c.popInRoute + c.people);
    EXPECT_EQ(ctx.planet.credits, done ? c.credits - c.spent : c.credits);
  }
}

// Each purchase stores the planet in its slot of the game's player file as it
// is made; a refusal writes nothing. Raising a technology leaves the store to
// its screen.
TEST(Resources, PurchasesSaveThePlanetRefusalsDoNot) {
  struct Case {
    const char* what;
    // Turns the different outcome types into one yes or no, so a single loop can run all five
    // rules.
    std::function<bool(GameContext&)> act;  // true when the rule carried it out
    bool saves;
  } cases[] = {
      {"satellite", [](GameContext& ctx) { return TryBuySatellite(ctx) == SatelliteOutcome::kBought; }, true},
      {"healing", [](GameContext& ctx) { return TryHealPopulation(ctx).outcome == HealOutcome::kHealed; }, true},
      {"contentment", [](GameContext& ctx) { return TryRaiseContentment(ctx, 3) == PurchaseOutcome::kDone; }, true},
      {"advertising", [](GameContext& ctx) { return TryAdvertise(ctx, 100).outcome == PurchaseOutcome::kDone; },
       true},
      {"technology",
       [](GameContext& ctx) { return TryRaiseTechnology(ctx, Technology::kMedical).outcome == TechOutcome::kRaised; },
       false},
  };
  for (const bool affordable : {true, false}) {
    for (const Case& c : cases) {
      // A new directory for each case, so the two appends below get slots 0 and 1 again and
      // nothing saved earlier is read back.
      TempDir dir;
      GameContext ctx;
      ctx.directory = dir.path();
      ctx.game = 1;
      ctx.record.playerCount = 2;
      // The names stand in the same order as the records appended below. The caller's planet takes
      // slot 1, so a save that went to slot 0 would overwrite Vega and be seen.
      ctx.record.planetNames[0] = "Vega";
      ctx.record.planetNames[1] = "Terra";
      PlanetRecord vega;
      vega.planetName = "Vega";
      ASSERT_EQ(AppendPlanet(ctx, vega), 0);
      PlanetRecord& p = ctx.planet;
      p.planetName = "Terra";
      // The poor pass has neither stocks, credits nor tech points, so all five rules must refuse:
      // healing 10 people at tech 0, for instance, would cost 200.
      p.oil = p.ore = p.exotics = affordable ? 1000 : 0;
      p.credits = affordable ? 100000 : 0;
      p.diseasedPop = 10;
      p.population = 5000;
      p.techPoints = affordable ? 10 : 0;
      ASSERT_EQ(AppendPlanet(ctx, p), 1);
      // p refers to the context's planet and changes with the purchase, so the state on disk has
      // to be kept as a copy taken before it.
      const PlanetRecord before = p;
      const bool done = c.act(ctx);
      EXPECT_EQ(done, affordable) << c.what;
      const PlanetRecord stored = LoadPlanet(ctx, 1);
      // For technology the file must still hold the old planet though the raise was made: the
      // context drops from 10 points to 9 and rises to level 1, while the stored record keeps 10
      // points and level 0.
      const PlanetRecord& want = done && c.saves ? ctx.planet : before;
      EXPECT_EQ(stored.credits, want.credits) << c.what << " " << affordable;
      EXPECT_EQ(stored.oil, want.oil) << c.what << " " << affordable;
      EXPECT_EQ(stored.satellites, want.satellites) << c.what;
      EXPECT_EQ(stored.diseasedPop, want.diseasedPop) << c.what;
      EXPECT_EQ(stored.contentment, want.contentment) << c.what;
      EXPECT_EQ(stored.popInRoute, want.popInRoute) << c.what;
      EXPECT_EQ(stored.techPoints, want.techPoints) << c.what;
      EXPECT_EQ(stored.medicalTech, want.medicalTech) << c.what;
      EXPECT_EQ(LoadPlanet(ctx, 0).planetName, "Vega") << c.what;  // the other slot stays
    }
  }
}

}  // namespace
