/*
 * Checks bombing, missile launches and troop landings with scripted random numbers. A test puts
 * the numbers to be drawn into draws, and asked collects the bound of each draw, which shows how
 * many draws a rule made and from what range. Bombing changes the target at once, in ctx.other and
 * in the player file; launches and landings are paid for and queued in the attack file. Refusals
 * must leave the caller's planet and the files as they were.
 */
#include "rules/military.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "attack_rules_fixture.h"
#include "data/attacks.h"

namespace {

using namespace attack_rules;

class MilitaryRules : public AttackRulesTest {};

// r = Random(100) + 1 succeeds up to the chance and fails one above it, at
// every height of the chance (its lower and upper bound included).
TEST(BombingChance, HeldBetweenFiveAndNinety) {
  struct Case {
    uint8_t ownGeneral, ownMilitary, targetGeneral, targetMilitary;
    // The fractions are 10 plus the attacker's two techs over 55 plus twice the target's two
    // techs, as a whole percentage: techs of 20 give (10 + 40) / (55 + 80) = 50 / 135, so 37.
    int32_t chance;
  } cases[] = {
      {20, 20, 20, 20, 37},     // 50 / 135
      {100, 100, 10, 10, 90},   // 210 / 95, held at 90
      {0, 0, 255, 255, 5},      // 10 / 1075, raised to 5
      {0, 0, 0, 0, 18},         // 10 / 55
      {45, 0, 0, 0, 90},         // 55 / 55 is 100, held at 90
  };
  for (const Case& c : cases) {
    PlanetRecord own, target;
    own.generalTech = c.ownGeneral;
    own.militaryTech = c.ownMilitary;
    target.generalTech = c.targetGeneral;
    target.militaryTech = c.targetMilitary;
    EXPECT_EQ(BombingChance(own, target), c.chance) << int{c.ownGeneral} << "/" << int{c.targetGeneral};
  }
  EXPECT_EQ(ChanceOfSuccess(10, 50), 20);
  EXPECT_EQ(ChanceOfSuccess(89, 100), 89);
}

TEST_F(MilitaryRules, BombingSucceedsExactlyUpToTheChance) {
  struct Case {
    uint8_t ownGeneral, ownMilitary, targetGeneral;
    int32_t chance;
  } cases[] = {{0, 0, 0, 18}, {20, 20, 20, 52}, {0, 0, 255, 5}, {100, 100, 10, 90}};
  for (const Case& c : cases) {
    for (const bool atChance : {true, false}) {
      RemoveGameFiles();
      PlanetRecord home = Planet("Home"), mars = Planet("Mars");
      home.generalTech = c.ownGeneral;
      home.militaryTech = c.ownMilitary;
      mars.generalTech = c.targetGeneral;
      MakeGame({home, mars});
      // The rule adds 1 to the draw. For a chance of 18, drawing 17 gives 18 and succeeds, while
      // drawing 18 gives 19 and fails. The 7 is for the kill draw: 2 x (7 + 2) = 18 dead.
      draws = {atChance ? c.chance - 1 : c.chance, 7};
      asked.clear();
      const BombingResult result = TryBombing(ctx);
      const std::string what = std::to_string(c.chance) + (atChance ? " at" : " above");
      EXPECT_EQ(result.chance, c.chance) << what;
      EXPECT_EQ(result.outcome, atChance ? BombingOutcome::kSucceeded : BombingOutcome::kFailed) << what;
      // Paid either way; the kill draw only after a success.
      EXPECT_EQ(ctx.planet.oil, 4) << what;
      EXPECT_EQ(ctx.planet.ore, 4) << what;
      EXPECT_EQ(ctx.planet.exotics, 4) << what;
      EXPECT_EQ(asked.size(), atChance ? 2u : 1u) << what;
      EXPECT_EQ(asked[0], 100) << what;
      EXPECT_EQ(Stored(1).population, atChance ? 5000 - 18 : 5000) << what;
      EXPECT_EQ(result.killed, atChance ? 18 : 0) << what;
    }
  }
}

TEST_F(MilitaryRules, SuccessfulBombingKillsWithinThePopulationAndTellsTheTarget) {
  struct Case {
    uint8_t ownGeneral, targetGeneral;
    int32_t population, draw;
    // spread is the bound of the kill draw, 150 plus the attacker's general tech less the
    // target's: 150 + 10 - 5 = 155. The dead are twice the sum of the draw and 2, but no more than
    // the population and not below 0, so a draw of 100 would make 204 and kills the 3 who are
    // there.
    int32_t spread, killed, after;
  } cases[] = {
      {10, 5, 5000, 3, 155, 10, 4990},   // 2 x (3 + 2)
      {0, 255, 5000, 0, -105, 4, 4996},  // a spread below 1 draws 0: the least is 4
      {0, 0, 3, 100, 150, 3, 0},         // no more than there are
      {0, 0, -4, 100, 150, 0, -4},       // nobody there: nobody killed, nobody gained
  };
  for (const Case& c : cases) {
    RemoveGameFiles();
    PlanetRecord home = Planet("Home"), mars = Planet("Mars");
    home.generalTech = c.ownGeneral;
    mars.generalTech = c.targetGeneral;
    mars.population = c.population;
    // With Venus first, Home is in slot 1 and Mars in slot 2, so a rule that mixed up the slots
    // would change the wrong planet or send it the news.
    MakeGame({Planet("Venus"), home, mars});
    // A first draw of 0 makes r = 1, which succeeds even at the lowest chance, 5.
    draws = {0, c.draw};
    asked.clear();
    const BombingResult result = TryBombing(ctx);
    ASSERT_EQ(result.outcome, BombingOutcome::kSucceeded);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], c.spread) << c.population;
    EXPECT_EQ(result.killed, c.killed) << c.population;
    EXPECT_EQ(ctx.other.population, c.after) << c.population;
    const PlanetRecord stored = Stored(2);
    EXPECT_EQ(stored.population, c.after) << c.population;
    EXPECT_EQ(stored.newNewsFlag, 1) << c.population;
    const std::vector<NewsRecord> news = NewsFor("Mars");
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].lines[5].str(), "A total of " + std::to_string(c.killed) + " people were killed.");
    EXPECT_TRUE(NewsFor("Venus").empty());
  }
}

TEST_F(MilitaryRules, FailedBombingsAreReportedWhenTheVisitEnds) {
  MakeGame({Planet("Home"), Planet("Mars")});
  // 99 makes r = 100, above the highest chance of 90, so both attempts fail whatever the techs
  // are.
  draws = {99, 99};
  EXPECT_EQ(TryBombing(ctx).outcome, BombingOutcome::kFailed);
  EXPECT_EQ(TryBombing(ctx).outcome, BombingOutcome::kFailed);
  EXPECT_TRUE(NewsFor("Mars").empty());
  // Failures are held back until this call and told together, so two attempts give one news record
  // that states their number.
  ReportFailedAttempts(ctx);
  const std::vector<NewsRecord> news = NewsFor("Mars");
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].lines[4].view(), "2 attempts to bomb your people");
  EXPECT_EQ(Stored(1).newNewsFlag, 1);
  EXPECT_EQ(Stored(1).population, 5000);
}

// A refused attempt costs nothing, draws nothing and writes nothing.
TEST_F(MilitaryRules, BombingRefusals) {
  struct Case {
    const char* what;
    // Protection still covers turn 19 in the fixture's game and is over at 20, so the other
    // refusals are tried at 20.
    int16_t turn;
    int32_t oil, ore, exotics;
    bool alone, ownAsTarget;
    BombingOutcome outcome;
  } cases[] = {
      {"protection", 19, 5, 5, 5, false, false, BombingOutcome::kProtected},
      {"no oil", 20, 0, 5, 5, false, false, BombingOutcome::kNoResources},
      {"no ore", 20, 5, 0, 5, false, false, BombingOutcome::kNoResources},
      {"no exotics", 20, 5, 5, 0, false, false, BombingOutcome::kNoResources},
      {"alone", 20, 5, 5, 5, true, false, BombingOutcome::kNoTarget},
      {"own planet", 20, 5, 5, 5, false, true, BombingOutcome::kNoTarget},
  };
  for (const Case& c : cases) {
    RemoveGameFiles();
    PlanetRecord home = Planet("Home");
    home.oil = c.oil;
    home.ore = c.ore;
    home.exotics = c.exotics;
    // The second argument names the target. Home stands for aiming at oneself, once with no other
    // planet in the game and once with Mars there but not chosen.
    if (c.alone)
      MakeGame({home}, "Home");
    else
      MakeGame({home, Planet("Mars")}, c.ownAsTarget ? "Home" : "Mars");
    // Changed in ctx alone: the rule goes by the turn of the loaded record, and the files keep
    // their contents for the comparison below.
    ctx.record.turn = c.turn;
    const std::string files = AllFiles();
    asked.clear();
    EXPECT_EQ(TryBombing(ctx).outcome, c.outcome) << c.what;
    EXPECT_TRUE(asked.empty()) << c.what;
    EXPECT_EQ(ctx.planet.oil + ctx.planet.ore + ctx.planet.exotics, c.oil + c.ore + c.exotics) << c.what;
    EXPECT_EQ(AllFiles(), files) << c.what;
  }
}

TEST_F(MilitaryRules, MeansOfEachAttack) {
  struct Case {
    AttackAction action;
    // Each action looks at its own means: a launch passes without oil as long as there is a
    // missile, and a dispatch fails without troops although oil and missiles are there.
    int32_t oil, ipbms, troops;
    MeansCheck check;
  } cases[] = {
      {AttackAction::kBombing, 1, 0, 0, MeansCheck::kEnough},
      {AttackAction::kBombing, 0, 5, 5, MeansCheck::kNoResources},
      {AttackAction::kLaunch, 0, 1, 0, MeansCheck::kEnough},
      {AttackAction::kLaunch, 5, 0, 5, MeansCheck::kNoIpbms},
      {AttackAction::kDispatch, 0, 0, 1, MeansCheck::kEnough},
      {AttackAction::kDispatch, 5, 5, 0, MeansCheck::kNoTroops},
  };
  for (const Case& c : cases) {
    ctx.planet = Planet("Home");
    ctx.planet.oil = c.oil;
    ctx.planet.ore = ctx.planet.exotics = 1;
    ctx.planet.ipbms = static_cast<int16_t>(c.ipbms);
    ctx.planet.troops = c.troops;
    EXPECT_EQ(AttackMeans(ctx, c.action), c.check) << static_cast<int>(c.action) << " " << c.oil;
  }
}

TEST_F(MilitaryRules, MostThatCanBeQueued) {
  struct Case {
    AttackAction action;
    // A missile costs 100 credits and a soldier 5, so 250 pays for 2 missiles and 24 for 4 troops.
    // The result is the least of what the credits pay for, the stock and 32767, and not below 0.
    int32_t credits, stock, most;
  } cases[] = {
      {AttackAction::kLaunch, 250, 10, 2},    // the credits bound it
      {AttackAction::kLaunch, 100000, 7, 7},  // the stock bounds it
      {AttackAction::kDispatch, 24, 100, 4},
      {AttackAction::kDispatch, 2000000000, 2000000, 32767},  // the record's count field
      {AttackAction::kDispatch, -50, 100, 0},                 // debts allow nothing
  };
  for (const Case& c : cases) {
    ctx.planet.credits = c.credits;
    // ipbms is a 16-bit field, so the stock of 2000000, meant for a troops case, is cut to 32767
    // to fit.
    ctx.planet.ipbms = static_cast<int16_t>(std::min(c.stock, 32767));
    ctx.planet.troops = c.stock;
    EXPECT_EQ(MaxQueuedOf(ctx, c.action), c.most) << c.credits << " " << c.stock;
  }
}

// Reads the attack queue of game 1 back from its file, in file order, so the tests see what was
// stored and not what ctx holds.
std::vector<AttackRecord> Queued(const GameContext& ctx) {
  std::vector<AttackRecord> all;
  const std::string name = GamePath(ctx, AttackFileName(1));
  for (int64_t i = 0; i < record_file::Count<AttackRecord>(name); ++i) {
    AttackRecord a;
    record_file::ReadAt(name, i, a);
    all.push_back(a);
  }
  return all;
}

TEST_F(MilitaryRules, LaunchIsPaidQueuedAndAnnounced) {
  MakeGame({Planet("Home"), Planet("Mars")});
  // Enough for two missiles at 100 each, with 50 left over.
  ctx.planet.credits = 250;
  EXPECT_EQ(QueueAttack(ctx, AttackAction::kLaunch, 2), QueueOutcome::kQueued);
  EXPECT_EQ(ctx.planet.ipbms, 8);
  EXPECT_EQ(ctx.planet.credits, 50);
  const std::vector<AttackRecord> queued = Queued(ctx);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, kAttackLaunch);
  EXPECT_EQ(queued[0].count, 2);
  EXPECT_EQ(queued[0].targetName, std::string_view("Mars"));
  EXPECT_EQ(queued[0].attackerName, std::string_view("Home"));
  const std::vector<NewsRecord> news = NewsFor("Mars");
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].lines[4].view(), "have picked up 2 IPBMs headed for");
  EXPECT_EQ(Stored(1).newNewsFlag, 1);
  // The price is stored with the attack it paid for.
  EXPECT_EQ(Stored(0).credits, 50);
  EXPECT_EQ(Stored(0).ipbms, 8);
}

TEST_F(MilitaryRules, DispatchIsPaidAndQueuedUnannounced) {
  MakeGame({Planet("Home"), Planet("Mars")});
  // 30 troops at 5 credits cost 150. Unlike after a launch, the target hears nothing: no news file
  // is made and its flag stays down.
  EXPECT_EQ(QueueAttack(ctx, AttackAction::kDispatch, 30), QueueOutcome::kQueued);
  EXPECT_EQ(ctx.planet.troops, 70);
  EXPECT_EQ(ctx.planet.credits, 10000 - 150);
  const std::vector<AttackRecord> queued = Queued(ctx);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, kAttackLanding);
  EXPECT_EQ(queued[0].count, 30);
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
  EXPECT_EQ(Stored(1).newNewsFlag, 0);
}

// A refused launch or dispatch costs nothing and writes nothing.
TEST_F(MilitaryRules, QueueRefusals) {
  struct Case {
    const char* what;
    AttackAction action;
    int32_t count;
    int16_t turn, ipbms;
    bool ownAsTarget;
    // Holding no missiles gives kNoMeans, asking for too many kOverMaximum. 11 missiles fail on
    // the stock of 10, while 2001 troops fail on the price, 10005 against 10000 credits, although
    // 5000 are held.
    QueueOutcome outcome;
  } cases[] = {
      {"protection", AttackAction::kLaunch, 1, 19, 10, false, QueueOutcome::kProtected},
      {"own planet", AttackAction::kDispatch, 1, 20, 10, true, QueueOutcome::kNoTarget},
      {"none", AttackAction::kLaunch, 0, 20, 10, false, QueueOutcome::kNothing},
      {"below none", AttackAction::kDispatch, -3, 20, 10, false, QueueOutcome::kNothing},
      {"no missiles", AttackAction::kLaunch, 1, 20, 0, false, QueueOutcome::kNoMeans},
      {"more missiles than held", AttackAction::kLaunch, 11, 20, 10, false, QueueOutcome::kOverMaximum},
      {"more troops than paid", AttackAction::kDispatch, 2001, 20, 10, false, QueueOutcome::kOverMaximum},
  };
  for (const Case& c : cases) {
    RemoveGameFiles();
    PlanetRecord home = Planet("Home");
    home.ipbms = c.ipbms;
    home.troops = 5000;
    MakeGame({home, Planet("Mars")}, c.ownAsTarget ? "Home" : "Mars");
    ctx.record.turn = c.turn;
    const std::string files = AllFiles();
    EXPECT_EQ(QueueAttack(ctx, c.action, c.count), c.outcome) << c.what;
    EXPECT_EQ(ctx.planet.credits, 10000) << c.what;
    EXPECT_EQ(ctx.planet.ipbms, c.ipbms) << c.what;
    EXPECT_EQ(ctx.planet.troops, 5000) << c.what;
    EXPECT_EQ(AllFiles(), files) << c.what;
  }
}

TEST_F(MilitaryRules, TargetsStepInJoinOrderPastTheCallersPlanet) {
  MakeGame({Planet("Venus"), Planet("Home"), Planet("Mars")});
  // FirstTarget() has to replace this with the slot of Venus, 0, from which the steps below go on.
  int slot = -1;
  FirstTarget(ctx, slot);
  EXPECT_EQ(ctx.other.planetName.view(), "Venus");
  // Home in slot 1 is passed over in both directions and the ends join up: next from 2 wraps to 0,
  // and previous from 0 wraps to 2.
  const struct Step {
    bool next;
    int slot;
    const char* name;
  } steps[] = {{true, 2, "Mars"}, {true, 0, "Venus"}, {false, 2, "Mars"}, {false, 0, "Venus"}, {false, 2, "Mars"}};
  for (const Step& s : steps) {
    if (s.next)
      NextTarget(ctx, slot);
    else
      PreviousTarget(ctx, slot);
    EXPECT_EQ(slot, s.slot);
    EXPECT_EQ(ctx.other.planetName.view(), s.name);
  }
}

}  // namespace
