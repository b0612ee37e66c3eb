/*
 * Checks trading between planets by calling the rules directly on a real planet file and
 * transaction file. The fixture puts three planets on disk with the first one playing. A test then
 * builds an offer or appends one to the file, runs a rule on it and compares both the planets in
 * memory and the files read back. The rules share state through ctx: ctx.planet is the player's
 * planet and ctx.other the partner's, so a test has to fill ctx.other, or read an offer that does,
 * before settling anything.
 */
#include "rules/transactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/transactions.h"
#include "rules_fixture.h"
#include "runtime/invariant.h"

namespace {

// Places in kTradeGoods, whose order these numbers must follow; place 2 is not needed here.
constexpr size_t kOil = 0, kOre = 1, kFood = 3, kTroops = 4, kAtts = 5, kCredits = 8;

class TransactionRulesTest : public RulesTest {
 protected:
  // The base SetUp has to run first, since MakeGame writes through the directory and game number
  // it puts in ctx. The order given to MakeGame fixes the slots used throughout: Terra 0, Vega 1,
  // Rigel 2.
  void SetUp() override {
    RulesTest::SetUp();
    PlanetRecord terra = Planet("Terra");
    terra.oil = 100;
    terra.ore = 20;
    terra.troops = 25;
    terra.credits = 1000;
    terra.atts = 3;
    terra.locationX = 1;
    terra.locationY = 1;
    PlanetRecord vega = Planet("Vega");
    vega.ore = 50;
    vega.credits = 2000;
    vega.locationX = 4;
    vega.locationY = 5;  // 5 from Terra
    PlanetRecord rigel = Planet("Rigel");
    rigel.food = 7;
    rigel.locationX = 1;
    rigel.locationY = 1;  // where Terra is
    MakeGame({terra, vega, rigel});
  }
  // Reads the file again at each call, so it shows what the rules really wrote; a missing file
  // gives an empty list.
  std::vector<TransactionRecord> Offers() { return Records<TransactionRecord>(TransactionFileName(1)); }
  // An offer from Vega to Terra in the file; Terra views it with Vega read.
  OpenOffer OfferFromVega(int32_t sendOre, int32_t askedOil, int16_t cost = 0) {
    TransactionRecord t;
    t.fromPlanet = "Vega";
    t.toPlanet = "Terra";
    t.validUntilTurn = 8;
    t.cost = cost;
    t.sendGoods.ore = sendOre;
    t.receiveGoods.oil = askedOil;
    AppendTransaction(ctx, t);
    OpenOffer offer;
    // Records are numbered from 1, so the count after appending is the number of the new offer.
    EXPECT_TRUE(ReadOpenOffer(ctx, static_cast<int>(Offers().size()), offer));
    return offer;
  }
};

TEST_F(TransactionRulesTest, PartnerSteppingPassesOverTheOwnPlanetBothWays) {
  ctx.planet = Stored(1);  // Vega plays, in the middle slot
  struct Case {
    int from;
    bool forward;
    int slot;
    const char* partner;
  };
  // The own slot 1 is stepped over and both ends wrap: forward from 0 goes to 2 and from 2 back
  // round to 0, while backward from 0 goes to 2. Starting at -1 means no partner is chosen yet.
  for (const Case c : {Case{-1, true, 0, "Terra"}, Case{0, true, 2, "Rigel"}, Case{2, true, 0, "Terra"},
                       Case{0, false, 2, "Rigel"}, Case{2, false, 0, "Terra"}}) {
    int slot = c.from;
    StepPartner(ctx, slot, c.forward);
    EXPECT_EQ(slot, c.slot) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(ctx.other.planetName, c.partner) << c.from;
  }
  // With one player the only planet is the own one, so no partner is left to step to.
  ctx.record.playerCount = 1;
  EXPECT_FALSE(TradingPossible(ctx));
  ctx.record.playerCount = 2;
  EXPECT_TRUE(TradingPossible(ctx));
}

TEST_F(TransactionRulesTest, AmountsMoveByTheGoodsStepWithinTheOwnersStock) {
  ctx.other = Stored(1);  // Vega
  struct Case {
    size_t good;
    bool send;
    std::vector<bool> presses;  // true: Add
    int32_t amount;
  };
  // Oil and ore move by 5 a press, ATTs by 1. The limit is the stock of whoever gives the good:
  // Terra's when sent, Vega's when asked. Five presses on ore would make 25, but Terra's 20 is the
  // end.
  const Case cases[] = {
      {kOil, true, {true, true, true}, 15},
      {kOre, true, {true, true, true, true, true}, 20},  // Terra holds 20
      {kTroops, true, {true, true, true}, 25},           // steps of 10, cut at 25
      {kAtts, true, {true, true, false}, 1},
      {kCredits, true, {true, true, true, true, true}, 1000},
      {kOil, true, {false}, 0},  // never below 0
      {kOre, false, {true, true}, 10},   // the partner's ore
      {kOil, false, {true}, 0},          // the partner holds no oil
  };
  for (const Case& c : cases) {
    TransactionRecord offer = NewOffer(ctx);
    // No step can return -1, so a case that pressed nothing would fail.
    int32_t amount = -1;
    for (const bool add : c.presses) amount = StepAmount(ctx, offer, c.good, c.send, add);
    EXPECT_EQ(amount, c.amount) << kTradeGoods[c.good].name << (c.send ? " sent" : " asked");
    const TradeGoods& side = c.send ? offer.sendGoods : offer.receiveGoods;
    const TradeGoods& other = c.send ? offer.receiveGoods : offer.sendGoods;
    EXPECT_EQ(side.*kTradeGoods[c.good].slot, c.amount);
    // Stepping one side of the offer must leave the other side all zero.
    EXPECT_EQ(Bytes(other), Bytes(TradeGoods{}));
  }
  // A good can be offered when its giver holds some: Terra has oil but no food, Vega has ore but
  // no oil.
  EXPECT_TRUE(GoodOffered(ctx, kOil, true));
  EXPECT_FALSE(GoodOffered(ctx, kOil, false));
  EXPECT_FALSE(GoodOffered(ctx, kFood, true));
  EXPECT_TRUE(GoodOffered(ctx, kOre, false));
  // A place outside the goods table stops the run instead of reading past it.
  TransactionRecord offer = NewOffer(ctx);
  try {
    // The end program hook throws RulesStopped, so the next line is reached only if the bad place
    // was let through.
    StepAmount(ctx, offer, kTradeGoods.size(), true, true);
    ADD_FAILURE() << "a good outside the table was stepped";
  } catch (const RulesStopped& stopped) {
    EXPECT_EQ(stopped.code, kInvariantErrorNumber);
  }
}

TEST_F(TransactionRulesTest, SendingWritesTheOfferAndTellsThePartner) {
  struct Case {
    int partnerSlot;
    int32_t oil, credits;
    bool confirmed;
    SendOutcome outcome;
    int16_t cost;
  };
  // Both Rigel cases with oil alone end the same way whether confirmed or not, so the empty trade
  // is found before the answer counts. Rigel with credits is sent at cost 0, so a free offer is
  // not refused for being free.
  const Case cases[] = {
      {1, 10, 0, true, SendOutcome::kSent, 50},  // distance 5 x 10 units
      {2, 0, 250, true, SendOutcome::kSent, 0},  // credits travel free
      {1, 10, 0, false, SendOutcome::kAborted, 50},
      {2, 10, 0, true, SendOutcome::kNothingToTrade, 0},  // goods at no distance, no credits
      {2, 10, 0, false, SendOutcome::kNothingToTrade, 0},
  };
  for (const Case& c : cases) {
    // Each case starts with no offer file and the partner's flag cleared on disk, because an
    // earlier sent case leaves both behind.
    Remove(TransactionFileName(1));
    PlanetRecord partner = Stored(c.partnerSlot);
    partner.newTransactionsFlag = 0;
    Store(c.partnerSlot, partner);
    ctx.other = partner;
    TransactionRecord offer = NewOffer(ctx);
    offer.sendGoods.oil = c.oil;
    offer.sendGoods.credits = c.credits;
    offer.toPlanet = ctx.other.planetName.view();
    // The cost depends on the goods and on the distance to ctx.other, so it is worked out after
    // both are set.
    offer.cost = OfferCost(ctx, offer);
    EXPECT_EQ(offer.cost, c.cost) << c.partnerSlot;
    EXPECT_EQ(SendOffer(ctx, offer, c.confirmed), c.outcome) << c.partnerSlot << " " << c.confirmed;
    // Turn 3 of the fixture plus five, whether or not the offer went out.
    EXPECT_EQ(offer.validUntilTurn, 8);
    const bool sent = c.outcome == SendOutcome::kSent;
    const auto written = Offers();
    ASSERT_EQ(written.size(), sent ? 1u : 0u);
    EXPECT_EQ(Stored(c.partnerSlot).newTransactionsFlag, sent ? 1 : 0);
    if (!sent) continue;
    EXPECT_EQ(Bytes(written[0]), Bytes(offer));
    EXPECT_EQ(written[0].fromPlanet, "Terra");
    EXPECT_EQ(written[0].toPlanet, ctx.other.planetName.view());
  }
}

TEST_F(TransactionRulesTest, AcceptingSettlesBothPlanetsAndTellsTheOriginator) {
  OfferFromVega(0, 5);  // another offer, still open afterwards
  // Vega is changed on disk before the second offer is made, because reading that offer is what
  // loads Vega into ctx.other.
  PlanetRecord vega = Stored(1);
  vega.credits = 30;
  vega.loan = 100;
  Store(1, vega);
  OpenOffer offer = OfferFromVega(40, 60, 50);
  ASSERT_TRUE(offer.originatorFound);
  const AcceptResult result = AcceptOffer(ctx, offer);
  EXPECT_EQ(result.outcome, AcceptOutcome::kAccepted);
  // The first offer is the one still open.
  EXPECT_EQ(result.open, 1);
  // Terra gives 60 of 100 oil and gets 40 ore on top of 20; Vega keeps 10 of 50 ore.
  EXPECT_EQ(ctx.planet.oil, 40);
  EXPECT_EQ(ctx.planet.ore, 60);
  EXPECT_EQ(ctx.other.ore, 10);
  EXPECT_EQ(ctx.other.oil, 60);
  // The cost of 50 against 30 credits: 20 more loan.
  EXPECT_EQ(ctx.other.credits, 0);
  EXPECT_EQ(ctx.other.loan, 120);
  // Both planets are stored with the offer marked done, the originator with
  // its news flag.
  EXPECT_EQ(Bytes(Stored(1)), Bytes(ctx.other));
  EXPECT_EQ(Stored(1).newNewsFlag, 1);
  EXPECT_EQ(Bytes(Stored(0)), Bytes(ctx.planet));
  const auto offers = Offers();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].done, 0);
  EXPECT_EQ(offers[1].done, 1);
  const auto news = Records<NewsRecord>(NewsFileName(1));
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].toPlanet, "Vega");
  EXPECT_EQ(news[0].fromPlanet, "Terra");
  EXPECT_EQ(news[0].sentTurn, 3);
  EXPECT_EQ(news[0].lines[0], std::string(14, ' ') + "\x1b[0;1;37mSubject\x1b[0;1;31m: \x1b[0;1;36mTrading!");
  EXPECT_EQ(news[0].lines[3], "       \x1b[0;1;37mTerra has accepted your");
  EXPECT_EQ(news[0].lines[6], "     to/taken from your inventory.");
}

TEST_F(TransactionRulesTest, RefusedAcceptancesChangeNothing) {
  using Prepare = void (*)(GameContext&, OpenOffer&);
  // prepare, when set, alters the offer or the planets in memory only, for states the two amounts
  // cannot bring about.
  struct Case {
    const char* what;
    int32_t sendOre, askedOil;
    AcceptOutcome outcome;
    Prepare prepare;
  };
  // The amounts lie one past what the giver holds: Terra has 100 oil, Vega 50 ore.
  const Case cases[] = {
      {"recipient lacks oil", 0, 101, AcceptOutcome::kInsufficient, nullptr},
      {"originator lacks ore", 51, 0, AcceptOutcome::kInsufficient, nullptr},
      {"negative amount", -5, 0, AcceptOutcome::kInsufficient, nullptr},
      // One ATT asked of Terra by a planet whose field holds no more.
      {"no room", 0, 0, AcceptOutcome::kNoRoom,
       [](GameContext& c, OpenOffer& o) {
         o.record.receiveGoods.atts = 1;
         c.other.atts = 32767;
       }},
      {"originator gone", 10, 0, AcceptOutcome::kOriginatorGone, [](GameContext&, OpenOffer& o) {
         o.originatorFound = false;
       }},
  };
  for (const Case& c : cases) {
    Remove(TransactionFileName(1));
    ctx.planet = Stored(0);
    OpenOffer offer = OfferFromVega(c.sendOre, c.askedOil);
    if (c.prepare) c.prepare(ctx, offer);
    // Taken after prepare, so its changes are part of the state that must survive the refusal.
    const std::string planet = Bytes(ctx.planet), other = Bytes(ctx.other), file = dir.Read(TransactionFileName(1));
    const AcceptResult result = AcceptOffer(ctx, offer);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(Bytes(ctx.planet), planet) << c.what;
    EXPECT_EQ(Bytes(ctx.other), other) << c.what;
    EXPECT_EQ(offer.record.done, 0) << c.what;
    EXPECT_EQ(dir.Read(TransactionFileName(1)), file) << c.what;
    EXPECT_FALSE(dir.Exists(NewsFileName(1))) << c.what;
    EXPECT_EQ(Stored(1).newNewsFlag, 0) << c.what;
  }
}

// An offer fits while every stock it raises stays within its field: filling a
// field exactly to its largest value fits, one more does not.
TEST_F(TransactionRulesTest, AnOfferFitsUpToTheLargestValueOfEachField) {
  struct Case {
    const char* what;
    int16_t otherAtts;
    int32_t planetOil;
    bool fits;
  } cases[] = {
      {"ATTs one past the largest", 32767, 0, false},
      {"ATTs exactly to the largest", 32766, 0, true},
      {"oil one past the largest", 0, 2147483647, false},
      {"oil exactly to the largest", 0, 2147483646, true},
  };
  for (const Case& c : cases) {
    TransactionRecord offer;
    offer.receiveGoods.atts = 1;  // one ATT for the originator
    offer.sendGoods.oil = 1;      // one barrel of oil for the recipient
    // The givers' stocks only fall, so they cannot decide the result; the two raised stocks are
    // set by the case.
    ctx.planet.atts = 5;
    ctx.other.oil = 5;
    ctx.other.atts = c.otherAtts;
    ctx.planet.oil = c.planetOil;
    EXPECT_EQ(OfferFits(ctx, offer), c.fits) << c.what;
  }
}

TEST_F(TransactionRulesTest, AnOfferFromAPlanetNoLongerThereIsReadWithoutOriginator) {
  TransactionRecord t;
  t.fromPlanet = "Gone";
  t.toPlanet = "Terra";
  t.sendGoods.credits = 10;
  AppendTransaction(ctx, t);
  // Loading Vega first proves that the read blanks ctx.other instead of leaving the last partner
  // there.
  ctx.other = Stored(1);
  OpenOffer offer;
  ASSERT_TRUE(ReadOpenOffer(ctx, 1, offer));
  EXPECT_FALSE(offer.originatorFound);
  EXPECT_EQ(Bytes(ctx.other), Bytes(PlanetRecord{}));
  EXPECT_EQ(AcceptOffer(ctx, offer).outcome, AcceptOutcome::kOriginatorGone);
  // Only one record exists, so number 2 cannot be read.
  EXPECT_FALSE(ReadOpenOffer(ctx, 2, offer));
}

TEST_F(TransactionRulesTest, HoldingKeepsAnOfferOpenAndRefusingClosesIt) {
  EXPECT_EQ(OpenOffersWaiting(ctx), 0);  // no transaction file yet
  OpenOffer first = OfferFromVega(5, 0);
  OpenOffer second = OfferFromVega(6, 0);
  EXPECT_EQ(OpenOffersWaiting(ctx), 2);
  // Set in memory only; the stored 1 checked below shows that the planet was written on the way.
  ctx.planet.newTransactionsFlag = 1;

  HoldOffer(ctx, first);
  EXPECT_EQ(Offers()[0].held, 1);
  // A held offer still counts as open.
  EXPECT_EQ(OpenOfferCount(ctx), 2);
  EXPECT_FALSE(FinishViewing(ctx));  // the second is still pending
  EXPECT_EQ(Stored(0).newTransactionsFlag, 1);

  // Returns the offers still open, here the held one.
  EXPECT_EQ(RefuseOffer(ctx, second), 1);
  EXPECT_EQ(Offers()[1].done, 1);
  // Only a held offer is left: the flag goes, though the offer stays open.
  EXPECT_TRUE(FinishViewing(ctx));
  EXPECT_EQ(ctx.planet.newTransactionsFlag, 0);
  EXPECT_EQ(Stored(0).newTransactionsFlag, 0);
  EXPECT_EQ(OpenOfferCount(ctx), 1);
}

}  // namespace
