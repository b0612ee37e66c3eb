#include "turn/attacks.h"

#include <cstdio>

#include "turn_fixture.h"

namespace {

class AttacksTest : public TurnTest {
 protected:
  PlanetRecord target = Planet("Tarazed");
  PlanetRecord attacker = Planet("Alnitak");
  PlanetRecord third = Planet("Mintaka");

  void SetUp() override {
    TurnTest::SetUp();
    ctx.record.turn = 21;
    target.troops = 20;
    target.population = 1000;
    target.abms = 0;
    target.militaryTech = 10;
    attacker.militaryTech = 50;
    attacker.armyLevel = 50;
  }

  void Queue(std::initializer_list<AttackRecord> records) {
    std::string bytes;
    for (const auto& r : records) {
      uint8_t b[kAttackRecordSize];
      EncodeRecord(r, b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
    dir.Write(AttackFileName(1), bytes);
  }

  static AttackRecord Attack(char kind, int16_t count, const PlanetRecord& to, const PlanetRecord& from) {
    AttackRecord a;
    a.kind = kind;
    a.count = count;
    a.targetName = to.planetName.view();
    a.attackerName = from.planetName.view();
    return a;
  }

  std::vector<std::string> Subjects() {
    std::vector<std::string> s;
    for (const auto& n : News()) s.push_back(n.toPlanet.str() + ": " + Subject(n));
    return s;
  }
};

TEST_F(AttacksTest, MissilesWithoutAbmsAllHit) {
  StorePlanets({target, attacker});
  Queue({Attack(kAttackLaunch, 3, target, attacker)});
  // killed: Random(100) + 350; Random(65) + 350; Random(25) + 350 cut to the 250 left
  Script({0, 50, 0});
  ResolveAttacks(turn);
  EXPECT_EQ(asked, (std::vector<int32_t>{100, 65, 25}));
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  PlanetRecord t = StoredPlanet(0);
  EXPECT_EQ(t.population, 0);
  EXPECT_EQ(t.troops, 20);
  EXPECT_EQ(t.newNewsFlag, 1);
  // The attacker's record is not written back, only its news flag is set.
  PlanetRecord a = StoredPlanet(1);
  PlanetRecord expected = attacker;
  expected.newNewsFlag = 1;
  uint8_t x[kPlanetRecordSize], y[kPlanetRecordSize];
  EncodeRecord(a, x);
  EncodeRecord(expected, y);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(x), sizeof x), std::string(reinterpret_cast<char*>(y), sizeof y));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Nukes!", "Tarazed: Nukes!", "Alnitak: Nukes!",
                                                  "Tarazed: Nukes!", "Alnitak: Nukes!", "Tarazed: Nukes!"}));
  auto news = News();
  EXPECT_EQ(news[0].lines[5].view(), "reports show that a total of 350 people");
  EXPECT_EQ(news[3].lines[6].view(), "    During this attack, 400 were killed.");
  EXPECT_EQ(news[4].lines[5].view(), "reports show that a total of 250 people");
}

TEST_F(AttacksTest, OneAbmAtMilitaryTechHundred) {
  target.abms = 1;
  target.militaryTech = 100;  // a shot destroys with Random(100) + 1 < 40
  // Missile 1: the first shot (draw 38) destroys it, no ABM spent.
  // Missile 2: the first shot misses (39), the ABM is spent; the second hits.
  // Missile 3: no ABM left, it gets through (killed Random(100) + 350).
  Script({38, 39, 0, 0});
  bool attackerNews = false;
  ResolveLaunch(ctx, target, attacker, 3, attackerNews);
  EXPECT_EQ(asked, (std::vector<int32_t>{100, 100, 100, 100}));
  EXPECT_EQ(target.abms, 0);
  EXPECT_EQ(target.population, 650);
  EXPECT_TRUE(attackerNews);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Nukes!", "Tarazed: Nukes!"}));
  EXPECT_EQ(News()[0].lines[3].view(), "    Last turn one of your IPBMs struck");
}

TEST_F(AttacksTest, LaunchShotDownEntirely) {
  target.abms = 2;
  // Three missed shots let the missile through and spend the ABM; here the
  // second missile meets the last ABM, whose third shot destroys it.
  Script({99, 99, 99, 0, 60, 60, 10});
  bool attackerNews = false;
  ResolveLaunch(ctx, target, attacker, 2, attackerNews);
  EXPECT_EQ(target.abms, 0);
  EXPECT_EQ(target.population, 650);

  dir.Write(NewsFileName(1), "");
  PlanetRecord defended = Planet("Tarazed");
  defended.abms = 5;
  defended.militaryTech = 100;
  Script({0, 0});
  ResolveLaunch(ctx, defended, attacker, 2, attackerNews);
  EXPECT_EQ(defended.abms, 5);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Nukes!", "Tarazed: Nukes!"}));
  auto news = News();
  EXPECT_EQ(news[0].lines[3].view(), "    Last turn all of your IPBMs were");
  EXPECT_EQ(news[1].lines[4].view(), "kicked in last turn when 2 IPBMs");
}

TEST_F(AttacksTest, HitsOnPeopleAndOnALargeArmy) {
  // 20 troops x 10 < 1000 people: everything falls on the people.
  Script({99});
  ApplyHit(ctx, target, attacker);
  EXPECT_EQ(target.population, 1000 - 449);
  EXPECT_EQ(target.troops, 20);

  // 200 troops x 10 > 1000: killed 400 = 360 people + a troop share of 40,
  // of which 4 + Random(40) troops die.
  PlanetRecord armed = Planet("Tarazed");
  armed.population = 1000;
  armed.troops = 200;
  Script({50, 10});
  asked.clear();
  ApplyHit(ctx, armed, attacker);
  EXPECT_EQ(asked, (std::vector<int32_t>{100, 40}));
  EXPECT_EQ(armed.population, 640);
  EXPECT_EQ(armed.troops, 186);
  EXPECT_EQ(News().back().lines[6].view(), "    During this attack, 400 were killed.");

  // Healthy and sick die in proportion: 350 over 800 + 200.
  PlanetRecord sick = Planet("Tarazed");
  sick.population = 800;
  sick.diseasedPop = 200;
  sick.troops = 0;
  Script({0});
  ApplyHit(ctx, sick, attacker);
  EXPECT_EQ(sick.population, 520);
  EXPECT_EQ(sick.diseasedPop, 130);

  // Nobody left: nobody dies, troops never go below 0.
  PlanetRecord empty = Planet("Tarazed");
  empty.population = 0;
  empty.troops = 5;
  Script({0, 0});
  ApplyHit(ctx, empty, attacker);
  EXPECT_EQ(empty.population, 0);
  EXPECT_EQ(empty.troops, 5);
}

TEST_F(AttacksTest, HundredTroopsAgainstTwoTurrets) {
  target.atts = 2;
  target.troops = 50;
  target.armyLevel = 30;
  ASSERT_EQ(TurretFireChance(target, attacker), 55);
  // Each turret fires (1 <= 55) and would kill 150 or more: killedByAtts is 100.
  // One round is still fought with no attacking strength.
  Script({0, 0, 54, 9, 9, 9});
  bool attackerNews = false;
  ResolveLanding(turn, target, attacker, 100, attackerNews);
  EXPECT_EQ(asked, (std::vector<int32_t>{100, 10, 100, 10, 10, 10}));
  EXPECT_EQ(target.troops, 50);
  EXPECT_TRUE(attackerNews);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Tarazed: Troops!", "Alnitak: Troops!"}));
  auto news = News();
  EXPECT_EQ(news[0].lines[4].view(), "kicked in last turn when 100 troops");
  EXPECT_EQ(news[0].lines[5].view(), "landed on the planet.  Your 2 ATTs");
  EXPECT_EQ(news[0].lines[6].view(), "killed 100 troops before they attacked.");
  EXPECT_EQ(news[1].lines[5].str(), "\x1b[1;33mTarazed\x1b[1;37m.");
}

TEST_F(AttacksTest, TurretFireChanceBounds) {
  PlanetRecord t = Planet("Tarazed"), a = Planet("Alnitak");
  const int table[][3] = {{0, 0, 15}, {100, 0, 5}, {0, 100, 90}, {40, 50, 25}};
  for (const auto& [tTech, aTech, chance] : table) {
    t.militaryTech = static_cast<uint8_t>(tTech);
    a.militaryTech = static_cast<uint8_t>(aTech);
    EXPECT_EQ(TurretFireChance(t, a), chance);
  }
  const int factors[] = {15, 20, 20, 25, 30, 30, 35, 35, 40, 50};
  for (int draw = 1; draw <= 10; ++draw) EXPECT_EQ(BattleFactor(draw), factors[draw - 1]);
}

TEST_F(AttacksTest, MilitiaBeatenThePlanetIsTakenAtLevelFive) {
  StorePlanets({target, attacker});
  target.troops = 0;
  target.armyLevel = 0;
  unscripted = 9;  // every battle factor 50 percent
  // Round 1: no defence; the people rise: militia 40, level 5 for the attackers.
  // Round 2: defence 5 x 40 / 100 = 2, sent loses 1; attack 500 kills the militia.
  bool attackerNews = false;
  ResolveLanding(turn, target, attacker, 10000, attackerNews);
  EXPECT_EQ(target.troops, 9999);
  EXPECT_EQ(target.armyLevel, 5);
  EXPECT_EQ(target.population, 960);
  EXPECT_EQ(target.leaderAlias.view(), "Alnitak Lord");
  EXPECT_EQ(target.userName.view(), "Alnitak User");
  EXPECT_EQ(target.planetName.view(), "Tarazed");
  EXPECT_EQ(ctx.record.userNames[0].view(), "Alnitak User");
  EXPECT_EQ(ctx.record.aliases[0].view(), "Alnitak Lord");
  EXPECT_EQ(ctx.record.planetNames[0].view(), "Tarazed");
  EXPECT_TRUE(turn.registryChanged);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Take Over!", "Tarazed: Conquered!"}));
  EXPECT_EQ(target.newNewsFlag, 1);
}

TEST_F(AttacksTest, TheConqueredPlanetAndItsOwnersOtherPlanetsLearnByWhom) {
  target.troops = 0;
  third.leaderAlias = target.leaderAlias.view();  // the defender's second planet
  StorePlanets({target, attacker, third});
  Queue({Attack(kAttackLanding, 10000, target, attacker)});
  unscripted = 9;
  ResolveAttacks(turn);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Take Over!", "Tarazed: Conquered!", "Mintaka: Conquered!"}));
  const std::vector<NewsRecord> news = News();
  ASSERT_EQ(news.size(), 3u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(news[i].lines[3].view(), "    Last turn enemy troops overran the");
    EXPECT_EQ(news[i].lines[4].str(), "defenders of the planet \x1b[1;33mTarazed\x1b[1;37m.");
    EXPECT_EQ(news[i].lines[5].view(), "The planet was taken over by troops sent");
    EXPECT_EQ(news[i].lines[6].str(), "from the planet \x1b[1;33mAlnitak\x1b[1;37m, and it is now");
    EXPECT_EQ(news[i].lines[7].str(), "ruled by \x1b[1;33mAlnitak Lord\x1b[1;37m.");
    EXPECT_EQ(news[i].lines[9].view(), "  Your people on the other planets want");
    EXPECT_EQ(news[i].lines[10].view(), "it back.");
  }
  EXPECT_EQ(StoredPlanet(0).newNewsFlag, 1);
  EXPECT_EQ(StoredPlanet(2).newNewsFlag, 1);
  EXPECT_EQ(StoredPlanet(2).leaderAlias.view(), "Tarazed Lord");  // only its flag changed
}

TEST_F(AttacksTest, MilitiaWinsAndGoesHome) {
  target.troops = 0;
  target.armyLevel = 0;
  target.population = 100000;
  unscripted = 9;
  // Militia 4000; round 2: defence 200 kills 100 attackers; attack 5 kills 2.
  bool attackerNews = false;
  ResolveLanding(turn, target, attacker, 100, attackerNews);
  EXPECT_EQ(target.troops, 0);
  EXPECT_EQ(target.population, 99998);
  EXPECT_EQ(target.armyLevel, 5);
  EXPECT_EQ(target.leaderAlias.view(), "Tarazed Lord");
  EXPECT_FALSE(turn.registryChanged);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Tarazed: Troops!", "Alnitak: Troops!"}));
  // The planet had no troops: its people fought.
  EXPECT_EQ(News()[0].lines[7].view(), "Your people fought off the remaining forces.");
}

TEST_F(AttacksTest, TwoLandingsInOneRun) {
  target.troops = 0;
  third.armyLevel = 100;
  StorePlanets({target, attacker, third});
  Queue({Attack(kAttackLanding, 10000, target, attacker), Attack('X', 5, target, third),
         Attack(kAttackLanding, 5, Planet("Nowhere"), third),
         Attack(kAttackLanding, 20000, target, third)});
  unscripted = 9;
  ResolveAttacks(turn);
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  // The second landing fights the conqueror's 9999 at level 5: defence 499
  // costs it 249; its attack of 20000 kills them all; the militia of 38 falls.
  PlanetRecord t = StoredPlanet(0);
  EXPECT_EQ(t.troops, 19751);
  EXPECT_EQ(t.armyLevel, 5);
  EXPECT_EQ(t.population, 922);
  EXPECT_EQ(t.leaderAlias.view(), "Mintaka Lord");
  EXPECT_EQ(ctx.record.userNames[0].view(), "Mintaka User");
  EXPECT_EQ(ctx.record.aliases[0].view(), "Mintaka Lord");
  // The conquerors' records are not rewritten, only flagged.
  EXPECT_EQ(StoredPlanet(1).troops, attacker.troops);
  EXPECT_EQ(StoredPlanet(1).newNewsFlag, 1);
  EXPECT_EQ(StoredPlanet(2).armyLevel, 100);
  EXPECT_EQ(StoredPlanet(2).newNewsFlag, 1);
  // Each time the planet's people, and the second time its conqueror's own
  // planet Alnitak, learn who took it.
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Take Over!", "Tarazed: Conquered!", "Mintaka: Take Over!",
                                                  "Tarazed: Conquered!", "Alnitak: Conquered!"}));
}

// Weak forces: once a round takes nobody from either side, the battle ends as
// repelled; the defenders keep what they have and the landing is lost.
TEST_F(AttacksTest, BattleThatChangesNothingEndsRepelled) {
  struct Case {
    const char* what;
    int32_t troops, sent;
    int16_t defenderLevel, attackerLevel;
    int32_t draw;  // every battle factor draw
    int32_t troopsAfter;
    size_t draws;
  } cases[] = {
      // defence 1 and attack 1: even 50 percent of them is nobody
      {"both at strength 1", 30, 30, 5, 5, 9, 30, 2},
      // one troop a side per round at 50 percent, until both fall to strength 1
      {"both wear down to strength 1", 45, 45, 5, 5, 9, 39, 14},
      // 15 percent of strength 2 is nobody: the first round already stalls
      {"a round of weak draws", 45, 45, 5, 5, 0, 45, 2},
      // levels below 5 fight at 5 on the defence; level 0 attackers hurt nobody
      {"an army at level 0", 12, 12, 0, 0, 9, 12, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir.File(NewsFileName(1)).c_str());
    asked.clear();
    PlanetRecord t = target, a = attacker;
    t.troops = c.troops;
    t.armyLevel = c.defenderLevel;
    a.armyLevel = c.attackerLevel;
    unscripted = c.draw;
    bool attackerNews = false;
    ResolveLanding(turn, t, a, c.sent, attackerNews);
    EXPECT_EQ(asked.size(), c.draws);
    EXPECT_EQ(t.troops, c.troopsAfter);
    EXPECT_EQ(t.population, target.population);
    EXPECT_EQ(t.leaderAlias.view(), "Tarazed Lord");
    EXPECT_TRUE(attackerNews);
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"Tarazed: Troops!", "Alnitak: Troops!"}));
    EXPECT_EQ(News()[0].lines[4].view(), "kicked in last turn when " + std::to_string(c.sent) + " troops");
    EXPECT_EQ(News()[0].lines[7].view(), "Your troops defeated remaining forces.");
  }
}

// Strong forces fight every round as before: losses by factor, the militia
// once the army falls, the attackers at level 5 against it.
TEST_F(AttacksTest, StrongLandingFightsRoundByRound) {
  target.troops = 1000;
  target.armyLevel = 50;
  attacker.armyLevel = 40;
  // rounds (sent, troops): 1925/600, 1775/369, 1739/85, 1729/0 and a militia
  // of 40 (level 5 for the attackers), 1719/28, 1717/0
  Script({0, 9, 9, 4, 1, 8, 3, 0, 9, 0, 0, 9});
  bool attackerNews = false;
  ResolveLanding(turn, target, attacker, 2000, attackerNews);
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(asked, std::vector<int32_t>(12, 10));
  EXPECT_EQ(target.troops, 1717);
  EXPECT_EQ(target.armyLevel, 5);
  EXPECT_EQ(target.population, 960);
  EXPECT_EQ(target.leaderAlias.view(), "Alnitak Lord");
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alnitak: Take Over!", "Tarazed: Conquered!"}));
}

// A weak landing in the queue is resolved and the queue erased: the run goes on.
TEST_F(AttacksTest, WeakLandingInTheQueueEnds) {
  target.troops = 12;
  target.armyLevel = 3;
  attacker.armyLevel = 10;
  StorePlanets({target, attacker});
  Queue({Attack(kAttackLanding, 12, target, attacker)});
  unscripted = 9;
  ResolveAttacks(turn);
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  EXPECT_EQ(StoredPlanet(0).troops, 12);
  EXPECT_EQ(StoredPlanet(0).armyLevel, 5);
  EXPECT_EQ(StoredPlanet(1).newNewsFlag, 1);
}

TEST_F(AttacksTest, PlanetsAreFoundByTheirLastListing) {
  StorePlanets({target, attacker, Planet("Tarazed")});
  EXPECT_EQ(FindPlanetIndex(ctx.record, "Tarazed"), 2);
  EXPECT_EQ(FindPlanetIndex(ctx.record, "Alnitak"), 1);
  EXPECT_EQ(FindPlanetIndex(ctx.record, "tarazed"), -1);
  ctx.record.playerCount = 2;  // entries past the count are not looked at
  EXPECT_EQ(FindPlanetIndex(ctx.record, "Tarazed"), 0);
}

TEST_F(AttacksTest, EmptyQueueIsErased) {
  StorePlanets({target, attacker});
  dir.Write(AttackFileName(1), "");
  ResolveAttacks(turn);
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
}

}  // namespace
