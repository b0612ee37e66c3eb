/*
 * Checks the four covert operations against another planet: their chances, their prices and what
 * they change in the game's files. An attempt is steered through the scripted draws, the first of
 * which decides success, and its effect is then read back from the stored target record and the
 * message file. Failures are gathered during the visit and become news for the target when
 * ReportFailedAttempts runs. The tests that loop over whole games delete the game's files first,
 * since planets and messages are appended to what is there.
 */
#include "rules/covert.h"

#include <gtest/gtest.h>

#include "attack_rules_fixture.h"

namespace {

using namespace attack_rules;

class CovertRules : public AttackRulesTest {
 protected:
  // The addressees in file order, one for each record. A jammed message keeps its record and shows
  // up here as "DEL", so both the number and the positions of messages can be compared.
  std::vector<std::string> Recipients() {
    std::vector<std::string> all;
    const std::string name = GamePath(ctx, MessageFileName(1));
    for (int64_t i = 0; i < record_file::Count<MessageRecord>(name); ++i) {
      MessageRecord m;
      record_file::ReadAt(name, i, m);
      all.emplace_back(m.toPlanet.view());
    }
    return all;
  }
};

constexpr CovertKind kKinds[] = {CovertKind::kBioWarfare, CovertKind::kLowerContentment, CovertKind::kIntercept,
                                 CovertKind::kJam};

// r = Random(100) + 1 succeeds up to the chance and fails one above it, for
// each operation; the price is paid either way, and only a success touches
// the target.
TEST(CovertChance, ChancesOfTheFourOperations) {
  PlanetRecord none, high;
  high.generalTech = high.militaryTech = high.medicalTech = 255;
  // Three different levels, so that a chance worked out from the wrong one gives another result.
  // The jam row, for instance, uses the military level: 10 + 20 over 50 + 40.
  PlanetRecord mid;
  mid.generalTech = 21;  // 21 div 2 = 10
  mid.militaryTech = 20;
  mid.medicalTech = 30;
  struct Case {
    CovertKind kind;
    const PlanetRecord& own;
    const PlanetRecord& target;
    int32_t chance;
  } cases[] = {
      {CovertKind::kBioWarfare, none, none, 20},        // 10 / 50
      {CovertKind::kLowerContentment, none, none, 20},  // 10 / 50
      {CovertKind::kIntercept, none, none, 20},
      {CovertKind::kJam, none, none, 20},
      {CovertKind::kBioWarfare, high, none, 90},
      {CovertKind::kJam, none, high, 5},  // 10 / 560
      {CovertKind::kBioWarfare, mid, mid, 41},         // 50 / 120 (10 + 30 + 10, 10 + 60 + 50)
      {CovertKind::kLowerContentment, mid, mid, 33},   // 31 / 92
      {CovertKind::kIntercept, mid, mid, 40},          // 40 / 100
      {CovertKind::kJam, mid, mid, 33},                // 30 / 90
  };
  // The quotient is cut to a whole percent and held between 5 and 90: 50 / 120 is 41.67 and gives
  // 41, while 10 / 560 is under 2 and gives 5.
  for (const Case& c : cases)
    EXPECT_EQ(CovertChance(c.kind, c.own, c.target), c.chance) << static_cast<int>(c.kind) << " " << c.chance;
}

TEST_F(CovertRules, EachOperationSucceedsExactlyUpToTheChance) {
  for (const CovertKind kind : kKinds) {
    // Against a Mars without tech levels, 0 gives the base chance of 20 and 200 reaches the upper
    // bound of 90, for all four kinds.
    for (const uint8_t tech : {uint8_t{0}, uint8_t{200}}) {
      for (const bool atChance : {true, false}) {
        // Without this the new planets would be appended after those of the last round, and slot 1
        // would still be the first round's Mars.
        RemoveGameFiles();
        PlanetRecord home = Planet("Home"), mars = Planet("Mars");
        home.generalTech = home.militaryTech = home.medicalTech = tech;
        mars.contentment = 40;
        mars.newMessagesFlag = 1;
        MakeGame({home, mars});
        // Gives the intercept something to read and the jam something to delete; with an empty
        // mailbox a successful intercept would end as kNothingToRead.
        Message("Venus", "Mars");
        const int32_t chance = CovertChance(kind, ctx.planet, ctx.other);
        ASSERT_EQ(chance, tech == 0 ? 20 : 90);
        const std::string what = std::to_string(static_cast<int>(kind)) + " " + std::to_string(chance) +
                                 (atChance ? " at" : " above");
        // Then 1 + 9 fall ill, or contentment falls by 3.
        draws = {atChance ? chance - 1 : chance, kind == CovertKind::kLowerContentment ? 2 : 9};
        // Draws of earlier rounds are still listed, and asked[0] below has to be the roll of this
        // attempt.
        asked.clear();
        const std::string messages = Bytes(MessageFileName(1));
        const CovertResult result = TryCovertOperation(ctx, kind);
        EXPECT_EQ(result.outcome, atChance ? CovertOutcome::kSucceeded : CovertOutcome::kFailed) << what;
        EXPECT_EQ(result.chance, chance) << what;
        EXPECT_EQ(ctx.planet.credits, 10000 - CovertPrice(kind)) << what;
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], 100) << what;
        // Mars joined second, so it is slot 1. Reading it from the file shows that the effect was
        // stored, not just made in ctx.other.
        const PlanetRecord stored = Stored(1);
        const bool ill = atChance && kind == CovertKind::kBioWarfare;
        EXPECT_EQ(result.diseased, ill ? 10 : 0) << what;
        // The sick are moved, not added: 10 people leave the population and the same 10 appear in
        // diseasedPop.
        EXPECT_EQ(stored.population, ill ? 4990 : 5000) << what;
        EXPECT_EQ(stored.diseasedPop, ill ? 10 : 0) << what;
        EXPECT_EQ(stored.contentment, atChance && kind == CovertKind::kLowerContentment ? 37 : 40) << what;
        const bool jammed = atChance && kind == CovertKind::kJam;
        EXPECT_EQ(stored.newMessagesFlag, jammed ? 0 : 1) << what;
        if (jammed)
          EXPECT_EQ(Recipients(), std::vector<std::string>{"DEL"}) << what;
        else
          EXPECT_EQ(Bytes(MessageFileName(1)), messages) << what;  // an intercept reads, never changes
        // A failure is told to the target when the visit ends.
        ReportFailedAttempts(ctx);
        // A success leaves no trace in the news. Reporting in each round also keeps a failure from
        // being counted in the next one.
        EXPECT_EQ(NewsFor("Mars").size(), atChance ? 0u : 1u) << what;
      }
    }
  }
}

// The number is 1 + Random(50) plus the margin c - r by which the roll beat the chance: 1 + 49 +
// 89 = 139 for c = 90 and r = 1. It is then cut to the people there are and to the room left in
// diseasedPop. The third row comes to 69 and is cut to 30; the last has room for 2147483647 -
// 2147483640 = 7.
TEST_F(CovertRules, HowManyFallIll) {
  struct Case {
    uint8_t tech;
    int32_t r, draw, population, diseased, ill;
  } cases[] = {
      {0, 20, 0, 5000, 0, 1},                     // c = r: 1 + Random(50)
      {200, 1, 49, 5000, 0, 139},                 // c = 90, r = 1: the most
      {0, 1, 49, 30, 0, 30},                      // no more than there are
      {0, 1, 49, -4, 0, 0},                       // nobody there
      {0, 1, 49, 5000, 2147483640, 7},            // no more than the field holds
  };
  for (const Case& c : cases) {
    RemoveGameFiles();
    PlanetRecord home = Planet("Home"), mars = Planet("Mars");
    home.generalTech = home.medicalTech = c.tech;
    mars.population = c.population;
    mars.diseasedPop = c.diseased;
    MakeGame({home, mars});
    // The roll is Random(100) + 1, so the scripted draw is one less than the wanted r; the second
    // value answers Random(50).
    draws = {c.r - 1, c.draw};
    const CovertResult result = TryCovertOperation(ctx, CovertKind::kBioWarfare);
    // Even with nobody left to infect the operation counts as a success, and a population of -4
    // stays as it is.
    ASSERT_EQ(result.outcome, CovertOutcome::kSucceeded) << c.population;
    EXPECT_EQ(result.diseased, c.ill) << c.population;
    EXPECT_EQ(Stored(1).population, c.population - c.ill) << c.population;
    EXPECT_EQ(Stored(1).diseasedPop, c.diseased + c.ill) << c.population;
  }
}

// Only the entry into an operation asks for its price; attempts go on being
// charged below 0.
TEST_F(CovertRules, FundsAreCheckedOnEntryOnly) {
  for (const CovertKind kind : kKinds) {
    // Credits equal to the price are enough; one credit less is not.
    ctx.planet.credits = CovertPrice(kind);
    EXPECT_TRUE(CanAffordCovert(ctx, kind));
    ctx.planet.credits = CovertPrice(kind) - 1;
    EXPECT_FALSE(CanAffordCovert(ctx, kind));
  }
  EXPECT_EQ(CovertPrice(CovertKind::kBioWarfare), 2500);
  EXPECT_EQ(CovertPrice(CovertKind::kLowerContentment), 1250);
  EXPECT_EQ(CovertPrice(CovertKind::kIntercept), 1500);
  EXPECT_EQ(CovertPrice(CovertKind::kJam), 1000);

  PlanetRecord home = Planet("Home");
  home.credits = 100;
  MakeGame({home, Planet("Mars")});
  // A draw of 99 makes r = 100, above the highest possible chance of 90, so both attempts fail.
  // The first already takes the credits from 100 to -900, and the second is still carried out and
  // charged.
  draws = {99, 99};
  EXPECT_EQ(TryCovertOperation(ctx, CovertKind::kJam).outcome, CovertOutcome::kFailed);
  EXPECT_EQ(TryCovertOperation(ctx, CovertKind::kJam).outcome, CovertOutcome::kFailed);
  EXPECT_EQ(ctx.planet.credits, 100 - 2000);
}

TEST_F(CovertRules, EmptyMailboxes) {
  PlanetRecord mars = Planet("Mars");
  mars.newMessagesFlag = 1;  // a flag left over: nothing to delete, so it stays
  MakeGame({Planet("Home"), mars});
  // The one message is addressed to Home, so the message file exists while Mars has nothing in it.
  Message("Mars", "Home");
  const std::string messages = Bytes(MessageFileName(1));
  draws = {0, 0};
  // A drawn success with nothing to read is paid and ends the operation.
  EXPECT_EQ(TryCovertOperation(ctx, CovertKind::kIntercept).outcome, CovertOutcome::kNothingToRead);
  // Unlike the intercept, a jam that finds no message still reports success.
  EXPECT_EQ(TryCovertOperation(ctx, CovertKind::kJam).outcome, CovertOutcome::kSucceeded);
  EXPECT_EQ(ctx.planet.credits, 10000 - 1500 - 1000);
  EXPECT_EQ(Bytes(MessageFileName(1)), messages);
  EXPECT_EQ(Stored(1).newMessagesFlag, 1);
}

TEST_F(CovertRules, JamDeletesEveryMessageOfTheTargetOnly) {
  MakeGame({Planet("Venus"), Planet("Home"), Planet("Mars")});
  PlanetRecord mars = Stored(2);
  mars.newMessagesFlag = 1;
  // The flag is set in the stored record, in slot 2 because Mars joined third, so that the jam has
  // something to clear.
  WritePlanetRecord(ctx, 2, mars);
  Message("Venus", "Mars");
  Message("Mars", "Venus");
  Message("Home", "Mars");
  // Called directly, past the roll and the price of TryCovertOperation, to look at the deletion
  // alone.
  JamPlanet(ctx, "Mars");
  // The records stay where they are: the first and third are marked, and the one Mars sent to
  // Venus between them keeps its addressee, as the sender does not count.
  EXPECT_EQ(Recipients(), (std::vector<std::string>{"DEL", "Venus", "DEL"}));
  EXPECT_EQ(CountMessagesFor(ctx, "Mars"), 0);
  EXPECT_EQ(CountMessagesFor(ctx, "Venus"), 1);
  EXPECT_EQ(Stored(2).newMessagesFlag, 0);
  EXPECT_EQ(ctx.other.newMessagesFlag, 0);
}

// Without another planet as the target nothing is paid, drawn or written.
TEST_F(CovertRules, NoTargetNoAttempt) {
  // Both rounds name "Home" as the target, so ctx.other is the planet being played. It makes no
  // difference whether another planet is listed.
  for (const bool alone : {true, false}) {
    RemoveGameFiles();
    if (alone)
      MakeGame({Planet("Home")}, "Home");
    else
      MakeGame({Planet("Home"), Planet("Mars")}, "Home");
    // Taken after the game is set up and before the attempts, so the comparison at the end covers
    // planets, attacks, news and messages alike.
    const std::string files = AllFiles();
    asked.clear();
    for (const CovertKind kind : kKinds)
      EXPECT_EQ(TryCovertOperation(ctx, kind).outcome, CovertOutcome::kNoTarget) << alone;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ctx.planet.credits, 10000);
    EXPECT_EQ(AllFiles(), files);
  }
}

}  // namespace
