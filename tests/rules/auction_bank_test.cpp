/*
 * Checks bidding in the auction and borrowing at the bank, mostly through tables of inputs and
 * expected results. A bid starts from the lot's high bid, moves by steps held within limits, and
 * is checked again when it is entered, so stepping and TryBid are two separate guards. A bid that
 * is taken changes the auction file but leaves the bidder's credits alone. The bank tests work on
 * the planet in play, ctx.planet, where loan and credits change together; StoreBankPlanet then
 * writes it to the player file.
 */
#include "rules/auction_bank.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/auction.h"
#include "data/planets.h"
#include "empire_fixture.h"

namespace {

using AuctionRules = EmpireRulesTest;
using BankRules = EmpireRulesTest;

// End turn, item and quantity are fixed, recognisable values, so a test can see that a bid left
// them alone. The bidder is a number counted from 1 in join order, with 0 for nobody.
AuctionRecord Lot(int32_t highBid, int16_t highBidder) {
  AuctionRecord a;
  a.endTurn = 4;
  a.highBid = highBid;
  a.highBidder = highBidder;
  a.item = 5;
  a.quantity = 7;
  return a;
}

// The step is 10 below 100, 50 below 1000, 100 below 10000 and 500 from there on. At a boundary
// the way down uses the smaller step: 1000 goes up to 1100 but down to 950. No lower limit applies
// here, so 0 steps down to -10.
TEST(BidSteps, StepsBySizeAndUpAndDownPassTheSameValues) {
  struct Case {
    int32_t bid, up, down;
  } cases[] = {{0, 10, -10},        {90, 100, 80},        {100, 150, 90},   {950, 1000, 900},
               {1000, 1100, 950},   {9900, 10000, 9800},  {10000, 10500, 9900}, {10500, 11000, 10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(BidStepUp(c.bid), c.up) << c.bid;
    EXPECT_EQ(BidStepDown(c.bid), c.down) << c.bid;
  }
  // Walks the values reached from 0 by stepping up; if the way down chose its step size
  // differently, it would miss the value just left.
  for (int32_t bid = 0; bid < kMaxBid; bid = BidStepUp(bid)) EXPECT_EQ(BidStepDown(BidStepUp(bid)), bid) << bid;
}

// The lower bound of 0 wins over the credits. With credits of 35, a bid of 30 steps to 40 and is
// cut to 35; with credits of -50 the limit itself is negative and the bid still ends at 0.
TEST_F(AuctionRules, ABidIsHeldWithinZeroTheCreditsAndTheLargestBid) {
  struct Case {
    int32_t credits, bid;
    AmountStep step;
    int32_t result;
  } cases[] = {
      {10000, 500, AmountStep::kUp, 550},      {10000, 500, AmountStep::kDown, 450},
      {35, 30, AmountStep::kUp, 35},           {35, 100, AmountStep::kNone, 35},  // any press applies the limits
      {100000, 32500, AmountStep::kUp, kMaxBid}, {10000, 0, AmountStep::kDown, 0},
      {-50, 0, AmountStep::kUp, 0},            {20000, 10000, AmountStep::kUp, 10500},
  };
  for (const Case& c : cases) {
    ctx.planet.credits = c.credits;
    EXPECT_EQ(BidAfter(ctx, c.bid, c.step), c.result) << c.credits << " " << c.bid;
  }
  struct Opening {
    int32_t highBid, bid;
  } openings[] = {{500, 500}, {-3, 0}, {40000, kMaxBid}};
  // The first offer is the high bid itself, brought into range. With a high bid of 500 it is 500,
  // which TryBid refuses until it has been stepped up.
  for (const Opening& o : openings) EXPECT_EQ(OpeningBid(Lot(o.highBid, 1)), o.bid) << o.highBid;
}

TEST_F(AuctionRules, OnlyABidAboveTheHighBidIsStored) {
  struct Case {
    int32_t credits, highBid, bid;
    const char* played;
    BidOutcome outcome;
  } cases[] = {
      {10000, 500, 550, "Terra", BidOutcome::kHighBid},
      {10000, -5, 0, "Terra", BidOutcome::kHighBid},  // a damaged high bid below 0
      {10000, 500, 500, "Terra", BidOutcome::kNotAboveHighBid},
      {10000, 500, 450, "Terra", BidOutcome::kNotAboveHighBid},
      {400, 100, 500, "Terra", BidOutcome::kOutOfRange},  // more than the credits
      {100000, 100, kMaxBid + 1, "Terra", BidOutcome::kOutOfRange},
      {10000, 100, -1, "Terra", BidOutcome::kOutOfRange},
      {10000, 100, 500, "Nowhere", BidOutcome::kNotListed},
  };
  for (const Case& c : cases) {
    MakeGame({Founded("Alpha", "X"), Founded("Terra", "Boss")});
    // Play loads the stored record over ctx.planet, so it has to come before the credits and the
    // name of the case are set.
    Play(1);
    ctx.planet.credits = c.credits;
    ctx.planet.planetName = c.played;
    WriteAuction(ctx, Lot(c.highBid, 1));
    const AuctionRecord lot = *CurrentLot(ctx);
    // The range is judged before the high bid: -1 against 100 fails on both counts and is reported
    // as kOutOfRange.
    EXPECT_EQ(TryBid(ctx, lot, c.bid), c.outcome) << c.bid;
    const AuctionRecord stored = *CurrentLot(ctx);
    const bool taken = c.outcome == BidOutcome::kHighBid;
    EXPECT_EQ(stored.highBid, taken ? c.bid : c.highBid) << c.bid;
    // Terra sits in slot 1 and is recorded as bidder 2; a refused bid leaves Alpha, bidder 1, in
    // place.
    EXPECT_EQ(stored.highBidder, taken ? 2 : 1) << c.bid;
    EXPECT_EQ(stored.item, 5);
    EXPECT_EQ(stored.quantity, 7);
    EXPECT_EQ(stored.endTurn, 4);
    EXPECT_EQ(ctx.planet.credits, c.credits);  // paid at the turn advance, not now
  }
}

TEST_F(AuctionRules, TheLotAndItsHighBidder) {
  MakeGame({Founded("Alpha", "X"), Founded("Terra", "Boss")});
  EXPECT_FALSE(CurrentLot(ctx).has_value());
  EXPECT_FALSE(dir.Exists(AuctionFileName(1)));  // looking does not create the file

  struct Case {
    int16_t bidder;
    const char* name;
  } cases[] = {{0, "None"}, {1, "Alpha"}, {2, "Terra"}, {3, "None"}, {-1, "None"}};
  // A bidder number is the slot plus one. With two planets listed, 3 and -1 name nobody and read
  // as "None", just as 0 does.
  for (const Case& c : cases) {
    WriteAuction(ctx, Lot(900, c.bidder));
    const std::optional<AuctionRecord> lot = CurrentLot(ctx);
    ASSERT_TRUE(lot.has_value());
    EXPECT_EQ(lot->highBid, 900);
    EXPECT_EQ(HighBidderName(ctx, *lot), c.name) << c.bidder;
  }
}

// The four tech levels add up to 38 and are worth 150 apiece, so the limit is 7400 + 5700 = 13100,
// whichever field a level sits in.
TEST_F(BankRules, LoanLimitOfANewPlanetAndOfSatellites) {
  PlanetRecord p = Founded("Terra", "Boss");
  p.generalTech = 3;
  p.militaryTech = 10;
  p.medicalTech = 18;
  p.manufacturingTech = 7;
  EXPECT_EQ(LoanLimit(p), 7400 + 150 * 38);
  EXPECT_EQ(LoanLimit(Founded("Terra", "Boss")), 7400);
  PlanetRecord sats = Founded("Terra", "Boss");
  sats.satellites = 6;
  EXPECT_EQ(LoanLimit(sats), 7400 + 30000);
}

TEST_F(BankRules, FiguresOfTheBankScreen) {
  struct Case {
    int32_t loan, satellites;
    int32_t limit;
    int64_t share, interest;
  } cases[] = {
      {0, 0, 7400, 0, 0},
      {7000, 0, 7400, 95, 473},    // 94.6 %, 472.5 rounded away from zero
      {7400, 0, 7400, 100, 500},   // 499.5
      {3700, 6, 37400, 10, 250},   // six satellites: 30000 more; 9.9 %, 249.75
      {-200, 0, 7400, -3, -14},    // a damaged loan below 0: -2.7 %, -13.5
  };
  // The share is the loan as a percentage of the limit, and the interest works out at 6.75 percent
  // of the loan: 7000 gives 472.5, shown as 473. Halves go away from zero on both sides, so -13.5
  // becomes -14.
  for (const Case& c : cases) {
    ctx.planet = Founded("Terra", "Boss");
    ctx.planet.loan = c.loan;
    ctx.planet.satellites = static_cast<int16_t>(c.satellites);
    const BankFigures f = BankView(ctx);
    EXPECT_EQ(f.limit, c.limit) << c.loan;
    EXPECT_EQ(f.loan, c.loan);
    EXPECT_EQ(f.sharePercent, c.share) << c.loan;
    EXPECT_EQ(f.interestDue, c.interest) << c.loan;
  }
  // The share divides by the limit, so a limit of 0 must not get through. With the limit at 1 a
  // loan of 3 shows as 300 percent; the share is not capped at 100.
  ctx.planet = PlanetRecord{};
  ctx.planet.contentment = -10000;  // a limit below 1 counts as 1
  ctx.planet.loan = 3;
  EXPECT_EQ(BankView(ctx).limit, 1);
  EXPECT_EQ(BankView(ctx).sharePercent, 300);
}

// The most to borrow is the smaller of limit minus loan and the room left in the credits field;
// the most to repay is the smaller of loan and credits. Either can be negative, yet an amount of 0
// is still accepted. A refused amount changes neither figure.
TEST_F(BankRules, BorrowingAndRepayingStayWithinTheLimitTheCreditsAndTheLoan) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  struct Case {
    bool borrow;
    int32_t loan, credits;
    int64_t most, amount;
    BankOutcome outcome;
    int32_t loanAfter, creditsAfter;
  } cases[] = {
      {true, 7000, 100, 400, 400, BankOutcome::kDone, 7400, 500},
      {true, 7000, 100, 400, 500, BankOutcome::kOutOfRange, 7000, 100},
      {true, 8000, 100, -600, 0, BankOutcome::kDone, 8000, 100},  // above the limit: only 0
      {true, 8000, 100, -600, 100, BankOutcome::kOutOfRange, 8000, 100},
      {true, 0, kTop - 50, 50, 50, BankOutcome::kDone, 50, kTop},  // never past what the credits hold
      {true, 0, 100, 7400, -100, BankOutcome::kOutOfRange, 0, 100},
      {false, 120, 150, 120, 120, BankOutcome::kDone, 0, 30},
      {false, 120, 80, 80, 80, BankOutcome::kDone, 40, 0},
      {false, 120, 80, 80, 100, BankOutcome::kOutOfRange, 120, 80},
      {false, 120, -30, -30, 0, BankOutcome::kDone, 120, -30},  // no credits: only 0
      {false, 120, 150, 120, -100, BankOutcome::kOutOfRange, 120, 150},
  };
  for (const Case& c : cases) {
    MakeGame({Founded("Terra", "Boss")});
    ctx.planet.loan = c.loan;
    ctx.planet.credits = c.credits;
    // Asked before the transaction, because borrowing or repaying changes the loan and credits it
    // is worked out from.
    EXPECT_EQ(c.borrow ? MostToBorrow(ctx) : MostToRepay(ctx), c.most) << c.loan << " " << c.credits;
    EXPECT_EQ(c.borrow ? Borrow(ctx, c.amount) : Repay(ctx, c.amount), c.outcome) << c.amount;
    EXPECT_EQ(ctx.planet.loan, c.loanAfter) << c.amount;
    EXPECT_EQ(ctx.planet.credits, c.creditsAfter) << c.amount;
  }
  // These figures are those of the table's last row, so a new last row changes what is expected
  // here. MakeGame stored credits of 10000; reading back 150 shows that the planet in play reached
  // its slot.
  StoreBankPlanet(ctx);
  EXPECT_EQ(Stored(0).loan, 120);
  EXPECT_EQ(Stored(0).credits, 150);
}

// Amounts are not rounded to hundreds: 300 steps up to 400, is cut to 350, and steps down from
// there to 250. A negative most, as for a loan above its limit, holds the amount at 0.
TEST(BankAmount, StepsOfAHundredHeldWithinZeroAndTheMost) {
  struct Case {
    int64_t amount;
    AmountStep step;
    int64_t most, result;
  } cases[] = {
      {0, AmountStep::kUp, 400, 100},   {300, AmountStep::kUp, 350, 350}, {350, AmountStep::kDown, 350, 250},
      {0, AmountStep::kDown, 400, 0},   {0, AmountStep::kUp, -600, 0},    {500, AmountStep::kNone, 200, 200},
  };
  for (const Case& c : cases) EXPECT_EQ(BankAmountAfter(c.amount, c.step, c.most), c.result) << c.amount;
}

}  // namespace
