#include "rules/empire.h"

#include <gtest/gtest.h>

#include "data/auction.h"
#include "empire_fixture.h"
#include "rules/auction_bank.h"

namespace {

using EmpireRules = EmpireRulesTest;

TEST_F(EmpireRules, BrowsingWrapsAndReadsTheFileNotThePlanetPlayed) {
  MakeGame({Founded("Alpha", "A"), Founded("Beta", "B"), Founded("Gamma", "C")});
  Play(1);
  ctx.planet.credits = 5;  // not stored: the report shows the file's record of every other slot

  const ShownPlanet first = FirstReported(ctx);
  EXPECT_EQ(first.slot, 1);
  EXPECT_EQ(first.planet.credits, 5);  // the planet played as it stands

  struct Case {
    int from;
    bool next;
    int slot;
    const char* name;
  } cases[] = {{1, true, 2, "Gamma"}, {2, true, 0, "Alpha"}, {0, false, 2, "Gamma"}, {2, false, 1, "Beta"},
               {7, true, 0, "Alpha"}, {-4, false, 2, "Gamma"}};  // a slot outside the list starts over
  for (const Case& c : cases) {
    const ShownPlanet shown = c.next ? NextReported(ctx, c.from) : PreviousReported(ctx, c.from);
    EXPECT_EQ(shown.slot, c.slot) << c.from << " " << c.next;
    EXPECT_EQ(shown.planet.planetName.view(), c.name) << c.from << " " << c.next;
    EXPECT_EQ(ctx.other.planetName.view(), c.name);
    EXPECT_EQ(ctx.planet.planetName.view(), "Beta");
    EXPECT_EQ(ctx.planet.credits, 5);
  }
  const ShownPlanet beta = JumpReported(ctx, 1);
  EXPECT_EQ(beta.planet.credits, 10000);  // the stored record, not the one in play
  EXPECT_EQ(ctx.planet.credits, 5);

  // A planet played that is not listed starts the report at slot 0; with no
  // planet listed both steps stay on slot 0.
  ctx.planet.planetName = "Nowhere";
  EXPECT_EQ(FirstReported(ctx).slot, 0);
  ctx.record.playerCount = 0;
  EXPECT_EQ(NextReported(ctx, 0).slot, 0);
  EXPECT_EQ(PreviousReported(ctx, 0).slot, 0);
}

TEST_F(EmpireRules, DistanceFromThePlanetPlayedTruncated) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int distance;
  } cases[] = {{5, 5, 5, 5, 0}, {1, 1, 4, 5, 5}, {4, 5, 1, 1, 5}, {1, 1, 2, 2, 1}, {1, 1, 50, 50, 69}, {3, 9, 3, 1, 8}};
  for (const Case& c : cases) {
    ctx.planet = Founded("Own", "A", c.x1, c.y1);
    EXPECT_EQ(ReportedDistance(ctx, Founded("Shown", "B", c.x2, c.y2)), c.distance) << c.x2 << "," << c.y2;
  }
}

TEST_F(EmpireRules, SwitchingOnlyToAListedPlanetOfTheSameLeader) {
  struct Case {
    int slot;
    SwitchOutcome outcome;
    const char* played;  // the planet played afterwards
  } cases[] = {
      {2, SwitchOutcome::kSwitched, "Gamma"},  // same alias
      {0, SwitchOutcome::kSwitched, "Alpha"},  // the planet played is its own owner
      {1, SwitchOutcome::kNotOwner, "Alpha"},
      {3, SwitchOutcome::kNotListed, "Alpha"},
      {-1, SwitchOutcome::kNotListed, "Alpha"},
  };
  for (const Case& c : cases) {
    MakeGame({Founded("Alpha", "Boss"), Founded("Beta", "Rival"), Founded("Gamma", "Boss")});
    ctx.planet.credits = 77;  // changed in play, stored only by a switch
    EXPECT_EQ(SwitchToPlanet(ctx, c.slot), c.outcome) << c.slot;
    EXPECT_EQ(ctx.planet.planetName.view(), c.played) << c.slot;
    const bool switched = c.outcome == SwitchOutcome::kSwitched;
    EXPECT_EQ(Stored(0).credits, switched ? 77 : 10000) << c.slot;
    if (switched && c.slot != 0) {
      EXPECT_EQ(ctx.planet.credits, 10000);
    }
  }
}

TEST_F(EmpireRules, RatesStayWithinTheirRangeAndAreStored) {
  struct Case {
    Rate rate;
    int16_t start;
    const char* steps;  // + raises, - lowers
    int16_t begun, result;
  } cases[] = {
      {Rate::kTax, 5, "+++", 5, 8},       {Rate::kTax, 98, "+++", 98, 99},
      {Rate::kDraft, 1, "---", 1, 0},     {Rate::kDraft, 0, "-+", 0, 1},
      {Rate::kTax, 150, "-", 99, 98},     {Rate::kTax, -7, "", 0, 0},  // a damaged rate is brought into range
      {Rate::kDraft, 32767, "+", 99, 99}, {Rate::kDraft, -32768, "+", 0, 1},
  };
  for (const Case& c : cases) {
    MakeGame({Founded("Alpha", "Boss"), Founded("Beta", "Rival")});
    Play(1);
    RateOf(ctx.planet, c.rate) = c.start;
    EXPECT_EQ(BeginRateChange(ctx, c.rate), c.begun) << c.start;
    int16_t shown = c.begun;
    for (const char* s = c.steps; *s != '\0'; ++s) shown = *s == '+' ? RaiseRate(ctx, c.rate) : LowerRate(ctx, c.rate);
    EXPECT_EQ(shown, c.result) << c.start << c.steps;
    StoreRates(ctx);
    PlanetRecord stored = Stored(1);
    EXPECT_EQ(RateOf(stored, c.rate), c.result) << c.start << c.steps;
    // The other rate and the other planet are untouched.
    EXPECT_EQ(RateOf(stored, c.rate == Rate::kTax ? Rate::kDraft : Rate::kTax), c.rate == Rate::kTax ? 10 : 5);
    EXPECT_EQ(Stored(0).taxRate, 5);
  }
  ctx.planet.planetName = "Unlisted";
  const std::string file = dir.Read(PlayerFileName(1));
  StoreRates(ctx);
  EXPECT_EQ(dir.Read(PlayerFileName(1)), file);
}

}  // namespace

namespace {

// The rules work on the files of the context they are given, not on those of
// the game being played elsewhere.
TEST_F(EmpireRules, RulesUseTheFilesOfTheirContext) {
  MakeGame({Founded("Here", "Boss")});
  TempDir elsewhere;
  GameContext other;
  other.directory = elsewhere.path();
  other.game = 2;
  other.record.playerCount = 2;
  other.record.planetNames[0] = "Alpha";
  other.record.planetNames[1] = "Beta";
  AppendPlanet(other, Founded("Alpha", "Boss"));
  AppendPlanet(other, Founded("Beta", "Boss"));
  other.planet = LoadPlanet(other, 0);
  other.planet.taxRate = 42;

  EXPECT_EQ(NextReported(other, 0).planet.planetName.view(), "Beta");
  EXPECT_EQ(SwitchToPlanet(other, 1), SwitchOutcome::kSwitched);
  EXPECT_EQ(LoadPlanet(other, 0).taxRate, 42);
  WriteAuction(other, AuctionRecord{});
  EXPECT_EQ(TryBid(other, AuctionRecord{}, 100), BidOutcome::kHighBid);
  EXPECT_EQ(ReadAuction(other).highBidder, 2);
  EXPECT_TRUE(elsewhere.Exists(AuctionFileName(2)));
  EXPECT_FALSE(dir.Exists(AuctionFileName(2)));
  EXPECT_EQ(Stored(0).planetName.view(), "Here");
}

}  // namespace
