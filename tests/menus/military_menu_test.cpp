/*
 * Plays scripted keys into MilitaryMenu and checks the screen it leaves, the stored planets and
 * the attack and news files. Each test stores a small game with MakeGame, sets the turn and random
 * draws where they matter, runs the keys and reads the results back from storage, so a change that
 * was not saved also fails. Bombing is settled at once, with its failures held back until
 * ReportFailedAttempts; missiles and troops only become queued attack records, whose outcome is
 * not played out here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "menus/military_menu.h"
#include "rules/military.h"

namespace {

using namespace attack_menus;

class MilitaryMenuTest : public AttackMenuTest {
 protected:
  // The scripts end in m, which leaves the menu; an a before it closes a target screen that is
  // still open.
  void Run(std::string_view keys) { RunMenu(MilitaryMenu, keys); }
};

TEST_F(MilitaryMenuTest, EveryOptionWaitsForTheEndOfProtection) {
  MakeGame({Planet("Home"), Planet("Mars")});
  // Turn 19 is the last refused turn and turn 20, further down, the first on which the question
  // appears.
  ctx.record.turn = 19;
  for (const char* key : {"b", "l", "s"}) {
    line.Type(std::string(key) + "m");
    MilitaryMenu(ctx);
    Update();
    EXPECT_EQ(Content(4, 5, 40), "That Option is unavailable until Turn 20") << key;
    EXPECT_EQ(Content(1, 2, 40), std::string(40, ' ')) << key;  // no screen opened
  }
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  EXPECT_EQ(Stored(1).population, 5000);

  ctx.record.turn = 20;
  Run("b\r\x1b" "m");  // any key but Y declines
  EXPECT_EQ(Content(14, 2, 21), "Bomb Enemy Population");
  EXPECT_EQ(Content(6, 13, 35), "Do you wish to Bomb Population: y/N");
  EXPECT_EQ(Stored(0).oil, 5);  // declining costs nothing
}

// One n steps from Venus past Home to Mars. The toll is 2 x (3 + 2) = 10, so 5000 becomes 4990,
// and the attempt costs Home one each of oil, ore and exotics. The script has no a because success
// closes the target screen by itself.
TEST_F(MilitaryMenuTest, SuccessfulBombingKillsAndLeavesTheScreen) {
  PlanetRecord home = Planet("Home");
  home.generalTech = 10;
  PlanetRecord mars = Planet("Mars");
  mars.generalTech = 5;
  MakeGame({Planet("Venus"), home, mars});
  // r = 1 succeeds; kills 2 x (Random(155) + 2) with the draw 3.
  draws = {0, 3};
  Run("b" "y" "n" "t" "m");
  EXPECT_EQ(Content(20, 12, 11), "Successful!");
  EXPECT_EQ(Content(15, 13, 22), "10 people were killed!");
  EXPECT_EQ(Stored(2).population, 4990);
  EXPECT_EQ(Stored(0).population, 5000);
  const PlanetRecord own = Stored(1);
  EXPECT_EQ(own.oil, 4);
  EXPECT_EQ(own.ore, 4);
  EXPECT_EQ(own.exotics, 4);
  // The target learns what it lost, and from where.
  const std::vector<NewsRecord> news = NewsFor("Mars");
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].lines[0].str(), "            \x1b[1;37mSubject\x1b[1;31m: \x1b[1;36mBombing!\x1b[1;37m");
  EXPECT_EQ(news[0].lines[3].view(), "    Enemy bombers broke through your");
  EXPECT_EQ(news[0].lines[4].view(), "planets air defenses and struck your cities.");
  EXPECT_EQ(news[0].lines[5].view(), "A total of 10 people were killed.");
  EXPECT_EQ(news[0].lines[7].view(), "    The bombers were tracked back to the");
  EXPECT_EQ(news[0].lines[8].str(), "planet \x1b[1;33mHome\x1b[1;37m.");
  EXPECT_EQ(news[0].lines[9].view(), "Your people cry out for revenge.");
  EXPECT_EQ(Stored(2).newNewsFlag, 1);
  EXPECT_TRUE(NewsFor("Venus").empty());
}

// Draws of 50, 60 and 70 give r = 51, 61 and 71, all above 18. Failures are counted per target and
// become news only in ReportFailedAttempts, so Mars gets one record for two tries. That call must
// also use up the counts, or a second one would repeat the news.
TEST_F(MilitaryMenuTest, FailedBombingsAreReportedOncePerTargetWithTheirCount) {
  MakeGame({Planet("Home"), Planet("Mars"), Planet("Venus")});
  // Chance 18: two failures against Mars, one against Venus, then abort.
  draws = {50, 60, 70};
  Run("by" "t" "t" "n" "t" "a" "m");
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));  // told when the visit ends
  ReportFailedAttempts(ctx);
  const std::vector<NewsRecord> mars = NewsFor("Mars"), venus = NewsFor("Venus");
  ASSERT_EQ(mars.size(), 1u);
  ASSERT_EQ(venus.size(), 1u);
  EXPECT_NE(mars[0].lines[0].str().find("Bombing!"), std::string::npos);
  EXPECT_EQ(mars[0].lines[3].view(), "    Your planets air defenses turned back");
  EXPECT_EQ(mars[0].lines[4].view(), "2 attempts to bomb your people");
  EXPECT_EQ(mars[0].lines[5].view(), "from the air.");
  EXPECT_EQ(mars[0].lines[7].view(), "    The bombers were tracked back to the");
  EXPECT_EQ(mars[0].lines[8].str(), "planet \x1b[1;33mHome\x1b[1;37m.");
  EXPECT_EQ(venus[0].lines[4].view(), "1 attempt to bomb your people");
  EXPECT_EQ(Stored(1).newNewsFlag, 1);
  EXPECT_EQ(Stored(2).newNewsFlag, 1);
  EXPECT_EQ(Stored(1).population, 5000);
  ReportFailedAttempts(ctx);  // reported once
  EXPECT_EQ(NewsFor("Mars").size(), 1u);
}

// A draw of 100 would kill 2 x (100 + 2) = 204, so the toll has to be capped at the 3 people
// present or the population would go below zero.
TEST_F(MilitaryMenuTest, BombingNeverKillsMoreThanThereAre) {
  PlanetRecord mars = Planet("Mars");
  mars.population = 3;
  MakeGame({Planet("Home"), mars});
  draws = {0, 100};
  Run("by" "t" "m");
  EXPECT_EQ(Content(15, 13, 22), " 3 people were killed!");
  EXPECT_EQ(Stored(1).population, 0);
}

// The failed try takes one of each resource: 2, 1 and 7 become 1, 0 and 6. The second T is refused
// before anything is deducted, which the oil still at 1 shows.
TEST_F(MilitaryMenuTest, FailedBombingCostsAndStaysUntilTheResourcesRunOut) {
  PlanetRecord home = Planet("Home");
  home.oil = 2;
  home.ore = 1;
  home.exotics = 7;
  MakeGame({home, Planet("Mars")});
  ctx.record.turn = 25;
  // Chance 18 (all techs 0): r = 19 fails; the second T finds no ore left.
  draws = {18};
  Run("by" "t" "t" "m");
  EXPECT_EQ(Content(18, 12, 15), "Attempt Failed!");
  EXPECT_EQ(Content(13, 19, 23), "Insufficient Resources!");
  EXPECT_EQ(Content(31, 5, 3), "18%");
  const PlanetRecord own = Stored(0);
  EXPECT_EQ(own.oil, 1);
  EXPECT_EQ(own.ore, 0);
  EXPECT_EQ(own.exotics, 6);
  EXPECT_EQ(Stored(1).population, 5000);
}

// Each option checks its stock before asking. Exotics alone at zero are enough to refuse a
// bombing.
TEST_F(MilitaryMenuTest, RefusalsBeforeTheQuestion) {
  PlanetRecord home = Planet("Home");
  home.exotics = 0;
  home.ipbms = 0;
  home.troops = 0;
  MakeGame({home, Planet("Mars")});
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {{"b", "Insufficient Resources!"},
               {"l", "You dont have any IPBMs!"},
               {"s", "You dont have any Troops!"}};
  for (const Case& c : cases) {
    Run(std::string(c.key) + "m");
    EXPECT_EQ(Content(13, 19, static_cast<int>(std::string(c.text).size())), c.text) << c.key;
    EXPECT_EQ(Content(5, 13, 20), std::string(20, ' ')) << c.key;  // no question asked
  }
}

TEST_F(MilitaryMenuTest, AloneInTheGameThereIsNoTarget) {
  MakeGame({Planet("Home")});
  // The question comes before the search for a target, so y is still needed; control then falls
  // back to the menu and m ends the visit.
  Run("sy" "m");
  EXPECT_EQ(Content(5, 13, 40), "No other players currently in this game.");
  EXPECT_EQ(Stored(0).troops, 100);
}

// The targets form a ring without the caller's planet: n goes from Venus to Mars, a second n wraps
// to Venus, and p wraps backwards to Mars.
TEST_F(MilitaryMenuTest, TargetsStepInJoinOrderPastTheCallersPlanet) {
  MakeGame({Planet("Venus"), Planet("Home"), Planet("Mars")});
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {{"", "Venus"}, {"n", "Mars"}, {"nn", "Venus"}, {"p", "Mars"}, {"pp", "Venus"}, {"np", "Venus"}};
  for (const Case& c : cases) {
    Run(std::string("ly") + c.keys + "am");
    EXPECT_EQ(Content(22, 9, 20), std::string(c.shown) + std::string(20 - std::string(c.shown).size(), ' '))
        << c.keys;
    EXPECT_EQ(Content(8, 7, 36), "Launch Missiles Against Which Planet");
    EXPECT_EQ(Content(5, 9, 16), "Current Planet: ");
  }
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
}

// A missile costs 100 credits, so 250 allow two: 666 counts 1, 2, 2 and 46 counts 1, 2. Missiles
// and credits are deducted at launch, but the population stays at 5000 because the hit waits in
// the attack record.
TEST_F(MilitaryMenuTest, LaunchQueuesMissilesAndWarnsTheTarget) {
  PlanetRecord home = Planet("Home");
  home.credits = 250;
  MakeGame({home, Planet("Mars")});
  // Three presses of 6 reach only the maximum of 2 (250 credits); 4 and 6 again.
  Run("ly" "l" "666" "46" "\r" "a" "m");
  EXPECT_EQ(Content(13, 12, 25), "Your IPBMs were launched!");
  EXPECT_EQ(Content(8, 13, 34), "You will get the results next turn");
  const std::vector<AttackRecord> attacks = Attacks();
  ASSERT_EQ(attacks.size(), 1u);
  EXPECT_EQ(attacks[0].kind, 'I');
  EXPECT_EQ(attacks[0].count, 2);
  EXPECT_EQ(attacks[0].targetName, std::string_view("Mars"));
  EXPECT_EQ(attacks[0].attackerName, std::string_view("Home"));
  const PlanetRecord own = Stored(0);
  EXPECT_EQ(own.ipbms, 8);
  EXPECT_EQ(own.credits, 50);
  const PlanetRecord mars = Stored(1);
  EXPECT_EQ(mars.newNewsFlag, 1);
  EXPECT_EQ(mars.population, 5000);

  const std::vector<NewsRecord> news = NewsFor("Mars");
  ASSERT_EQ(news.size(), 1u);
  const std::vector<std::string> lines = {
      "            \x1b[1;37mSubject\x1b[1;31m: \x1b[1;36mIncoming!\x1b[1;37m",
      " ",
      " ",
      "    Your planets automatic defense systems",
      "have picked up 2 IPBMs headed for",
      "your planet.  You still have time to piece",
      "together some ABMs to defend yourself.",
      " ",
      "    It has been determined that the orgin",
      "of the incoming missiles is from the planet",
      "\x1b[1;33mHome",
      " ", " ", " ", " "};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(news[0].lines[i].view(), lines[i]) << "line " << i + 1;
}

// 6 then 4 brings the count back to 0, and Enter on 0 acts as a cancel: nothing is queued, spent
// or announced.
TEST_F(MilitaryMenuTest, CountOfZeroWritesNothingButClearsTheRows) {
  MakeGame({Planet("Home"), Planet("Mars")});
  Run("ly" "l" "64\r" "s" "\r" "a" "m");
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
  EXPECT_EQ(Content(1, 12, 40), std::string(40, ' '));
  EXPECT_EQ(Content(1, 13, 40), std::string(40, ' '));
  EXPECT_EQ(Stored(0).ipbms, 10);
  EXPECT_EQ(Stored(0).credits, 10000);
}

// A troop costs 5 credits, so three take 1000 down to 985. The screen stays open after a send, and
// the maximum is worked out anew, so 666 for Mars stops at 1.
TEST_F(MilitaryMenuTest, TroopsGoUnannouncedAndRepeatedly) {
  PlanetRecord home = Planet("Home");
  home.troops = 3;
  home.credits = 1000;
  MakeGame({Planet("Venus"), home, Planet("Mars")});
  // Two troops to Venus, then one (all that is left) to Mars.
  Run("sy" "s" "66\r" "n" "s" "666\r" "a" "m");
  EXPECT_EQ(Content(14, 12, 22), "Your Troops were sent!");
  const std::vector<AttackRecord> attacks = Attacks();
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(attacks[0].kind, 'T');
  EXPECT_EQ(attacks[0].count, 2);
  EXPECT_EQ(attacks[0].targetName, std::string_view("Venus"));
  EXPECT_EQ(attacks[1].count, 1);
  EXPECT_EQ(attacks[1].targetName, std::string_view("Mars"));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
  EXPECT_EQ(Stored(1).troops, 0);
  EXPECT_EQ(Stored(1).credits, 985);
  EXPECT_EQ(Stored(0).newNewsFlag, 0);
}

}  // namespace

namespace {

// The result of an attempt belongs to its target: offering the next one
// clears rows 12 and 13.
TEST_F(MilitaryMenuTest, ResultsGoWhenTheNextTargetIsOffered) {
  // Ten blanks from column 8 put the bombing text at column 18, five put the launch text at 13. No
  // text may exceed 30 characters, because the padding below is an unsigned subtraction; the
  // launch text fills all 30.
  const struct Case {
    std::string keys;
    std::string shownRow12;  // from column 8, right after the attempt
  } cases[] = {
      {"byt", "          Attempt Failed!"},
      {"lyl6\r", "     Your IPBMs were launched!"},
  };
  for (const Case& c : cases) {
    std::remove(dir.File(PlayerFileName(1)).c_str());
    MakeGame({Planet("Home"), Planet("Mars"), Planet("Venus")});
    ctx.record.turn = 25;
    draws = {18};  // a bombing fails
    Run(c.keys + "am");
    EXPECT_EQ(Content(8, 12, 30), c.shownRow12 + std::string(30 - c.shownRow12.size(), ' ')) << c.keys;
    Run(c.keys + "nam");
    EXPECT_EQ(Content(1, 12, 49), std::string(49, ' ')) << c.keys;
    EXPECT_EQ(Content(1, 13, 49), std::string(49, ' ')) << c.keys;
    EXPECT_EQ(Content(22, 9, 5), "Venus") << c.keys;
  }
}

}  // namespace
