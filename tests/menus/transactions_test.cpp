#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/transactions.h"
#include "menus/screen.h"
#include "menus/transactions_menu.h"
#include "trade_fixture.h"

namespace {

class TransactionsTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    PlanetRecord terra = Planet("Terra");
    terra.oil = 100;
    terra.ore = 20;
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
  // Vega offers ore for Terra's oil as the only offer; Terra tries to accept it
  // and leaves. Returns what the caller was sent.
  std::string TryToAccept(int32_t sendOre, int32_t askedOil) {
    std::remove(dir.File(TransactionFileName(1)).c_str());
    TransactionRecord t = Offer("Vega", "Terra");
    t.sendGoods.ore = sendOre;
    t.receiveGoods.oil = askedOil;
    AppendTransaction(ctx, t);
    std::string bytes;
    line.onSend = [&](std::string_view b) { bytes += b; };
    line.Type("ax");
    ViewTransactions(ctx);
    EXPECT_EQ(Leftover(), "");
    line.onSend = nullptr;
    return bytes;
  }
  std::vector<TransactionRecord> Offers() {
    std::vector<TransactionRecord> all;
    const std::string bytes = dir.Read(TransactionFileName(1));
    for (size_t at = 0; at + kTransactionRecordSize <= bytes.size(); at += kTransactionRecordSize) {
      TransactionRecord t;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), t);
      all.push_back(t);
    }
    return all;
  }
  static TransactionRecord Offer(const std::string& from, const std::string& to) {
    TransactionRecord t;
    t.fromPlanet = from;
    t.toPlanet = to;
    t.validUntilTurn = 8;
    return t;
  }
  // Runs the composer with the keys; everything typed must be read.
  void Compose(const std::string& keys) {
    line.Type(keys);
    SendTransactions(ctx);
    EXPECT_EQ(Leftover(), "") << keys;
    Update();
  }
};

TEST_F(TransactionsTest, GridLayout) {
  SelectContentPanel();
  DrawTradeGrid(ctx, true);
  ShowOwnAmounts(ctx.planet);
  ctx.other = Stored(1);
  ShowOtherAmounts(ctx.other);
  Update();
  EXPECT_EQ(Content(7, 2, 14), "Trading With: ");
  EXPECT_EQ(Content(2, 4, 42), "      SEND       \xC9" + std::string(11, '\xCD') + "\xBB     RECEIVE");
  EXPECT_EQ(Content(2, 5, 47), "CURRENT   AMOUNT \xBA   ITEMS   \xBA AMOUNT   CURRENT");
  EXPECT_EQ(Content(1, 6, 49), "    100  \xFE       \xAE\xBA    Oil    \xBA\xAF       \xFE  0      ");
  EXPECT_EQ(Content(1, 7, 49), "     20  \xFE       \xAE\xBA    Ore    \xBA\xAF       \xFE  50     ");
  EXPECT_EQ(Content(18, 8, 15), "\xAE\xBA  Exotics  \xBA\xAF");
  EXPECT_EQ(Content(18, 10, 15), "\xAE\xBA   Troops  \xBA\xAF");
  EXPECT_EQ(Content(18, 13, 15), "\xAE\xBA   IPBMs   \xBA\xAF");
  EXPECT_EQ(Content(1, 14, 49), "   1000  \xFE       \xAE\xBA  Credits  \xBA\xAF       \xFE  2000   ");
  EXPECT_EQ(Content(19, 15, 13), "\xC8" + std::string(11, '\xCD') + "\xBC");
  EXPECT_EQ(screen.Foreground(ContentCol(10), ContentRow(6)), 4);  // blue dots
  EXPECT_EQ(screen.Foreground(ContentCol(24), ContentRow(6)), 2);  // green names
  EXPECT_EQ(screen.Foreground(ContentCol(18), ContentRow(6)), 1);  // red bars
  EXPECT_EQ(screen.Foreground(ContentCol(7), ContentRow(6)), 3);   // yellow stocks
}

TEST_F(TransactionsTest, ComposeAndSendAnOffer) {
  // ENTER on Oil, 6 three times and 4 once (10), ENTER; down past Credits into
  // the RECEIVE column on Oil, down to Ore, ENTER, 6, ENTER; S, ENTER.
  Compose("\r6664\r" + std::string(9, '2') + "2\r6\rs\r");
  const auto offers = Offers();
  ASSERT_EQ(offers.size(), 1u);
  const TransactionRecord& t = offers[0];
  EXPECT_EQ(t.fromPlanet, "Terra");
  EXPECT_EQ(t.toPlanet, "Vega");
  EXPECT_EQ(t.sendGoods.oil, 10);
  EXPECT_EQ(t.receiveGoods.ore, 5);
  EXPECT_EQ(t.cost, 5 * 15);
  EXPECT_EQ(t.validUntilTurn, 3 + 5);
  EXPECT_EQ(t.held, 0);
  EXPECT_EQ(t.done, 0);
  EXPECT_EQ(Stored(1).newTransactionsFlag, 1);
  EXPECT_EQ(Stored(2).newTransactionsFlag, 0);
  EXPECT_EQ(ctx.planet.oil, 100);  // nothing moves before acceptance
  EXPECT_EQ(Content(3, 16, 8), "To: Vega");
  EXPECT_EQ(Content(29, 16, 13), "Your Cost: 75");
  EXPECT_EQ(Content(15, 18, 17), "Transaction Sent!");
  EXPECT_EQ(Content(21, 2, 4), "Vega");
  EXPECT_EQ(Status(1, 3, 28), std::string(28, ' '));
  EXPECT_FALSE(session.screen.quickStatusDrawn);
}

TEST_F(TransactionsTest, AmountsStayWithinTheOwnersStockAndZeroStockRings) {
  // ATTs: 3 in stock, step 1; six presses give 3. Ore on the SEND side is 20:
  // five presses of 5 give 20. Exotics: none, the bell.
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  Compose("22222\r666666\r" + std::string(4, '8') + "\r66666\r2\rs\r");
  const auto offers = Offers();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].sendGoods.atts, 3);
  EXPECT_EQ(offers[0].sendGoods.ore, 20);
  EXPECT_EQ(offers[0].sendGoods.exotics, 0);
  EXPECT_NE(bytes.find('\a'), std::string::npos);
  EXPECT_EQ(offers[0].cost, 5 * 23);
}

TEST_F(TransactionsTest, SteppingThePartnerKeepsTheSendSideAndSkipsTheOwnPlanet) {
  // Oil 5 and 250 credits to send, Ore 5 asked from Vega; N to Rigel resets
  // the asked ore.
  Compose("\r6\r" + std::string(8, '2') + "\r6\r22\r6\rns\r");
  auto offers = Offers();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].toPlanet, "Rigel");
  EXPECT_EQ(offers[0].sendGoods.oil, 5);
  EXPECT_EQ(offers[0].sendGoods.credits, 250);
  EXPECT_EQ(offers[0].receiveGoods.ore, 0);
  EXPECT_EQ(offers[0].cost, 0);  // Rigel stands where Terra is: goods travel free
}

TEST_F(TransactionsTest, GoodsWithoutCreditsAtNoDistanceAreNothingToTrade) {
  Compose("n\r6\rs\r");  // Rigel, 5 oil
  EXPECT_FALSE(dir.Exists(TransactionFileName(1)));
  EXPECT_EQ(Content(12, 19, 26), "Nothing to Send or Receive");
}

TEST_F(TransactionsTest, PartnerStepsRoundTheOwnPlanet) {
  // The player in the middle slot: the first partner is Vega, N goes past
  // Terra to Rigel, N again wraps to Vega, P from Vega wraps to Rigel.
  std::swap(ctx.record.planetNames[0], ctx.record.planetNames[1]);
  std::remove(dir.File(PlayerFileName(1)).c_str());
  PlanetRecord vega = Planet("Vega"), terra = Planet("Terra"), rigel = Planet("Rigel");
  terra.credits = 1000;
  for (const PlanetRecord& p : {vega, terra, rigel}) AppendPlanet(ctx, p);
  ctx.record.planetNames[0] = "Vega";
  ctx.record.planetNames[1] = "Terra";
  ctx.record.planetNames[2] = "Rigel";
  ctx.planet = terra;
  struct Case {
    std::string keys;
    const char* partner;
  };
  for (const Case& c : {Case{"", "Vega"}, Case{"n", "Rigel"}, Case{"nn", "Vega"}, Case{"p", "Rigel"}}) {
    std::remove(dir.File(TransactionFileName(1)).c_str());
    Compose(c.keys + std::string(8, '2') + "\r6\rs\r");  // 250 credits
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 1u) << c.keys;
    EXPECT_EQ(offers[0].toPlanet, c.partner) << c.keys;
    EXPECT_EQ(offers[0].sendGoods.credits, 250) << c.keys;
    EXPECT_EQ(offers[0].cost, 0) << c.keys;  // credits travel free
  }
}

TEST_F(TransactionsTest, ClearEmptiesBothSides) {
  Compose("\r6\r" + std::string(10, '2') + "\r6\rcs\r");
  EXPECT_FALSE(dir.Exists(TransactionFileName(1)));
  EXPECT_EQ(Content(12, 19, 26), "Nothing to Send or Receive");
  EXPECT_EQ(Content(15, 18, 20), "Transaction Aborted!");
}

TEST_F(TransactionsTest, AbortAndTooFewPlanets) {
  Compose("\r6\rsa");
  EXPECT_FALSE(dir.Exists(TransactionFileName(1)));
  EXPECT_EQ(Content(15, 18, 20), "Transaction Aborted!");
  EXPECT_EQ(Stored(1).newTransactionsFlag, 0);

  ctx.record.playerCount = 1;
  line.Type("s");
  SendTransactions(ctx);
  EXPECT_EQ(Leftover(), "s");
}

TEST_F(TransactionsTest, NoOffersWaiting) {
  ctx.planet.newTransactionsFlag = 1;
  SavePlanet(ctx, ctx.planet);
  AppendTransaction(ctx, Offer("Terra", "Vega"));  // not for the player
  ViewTransactions(ctx);
  Update();
  EXPECT_EQ(Content(8, 5, 33), "You have no Transactions waiting.");
  EXPECT_EQ(Content(14, 6, 17), "Try sending some!");
  EXPECT_EQ(ctx.planet.newTransactionsFlag, 0);
  EXPECT_EQ(Stored(0).newTransactionsFlag, 0);
  EXPECT_EQ(At(50, 3, 12), "Transactions");
  EXPECT_FALSE(screen.Blink(50, 3));
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");
}

TEST_F(TransactionsTest, AcceptingSettlesBothPlanetsAndTellsTheOriginator) {
  ctx.planet.newTransactionsFlag = 1;
  TransactionRecord t = Offer("Vega", "Terra");
  t.sendGoods.ore = 30;       // Vega gives 30 ore
  t.receiveGoods.oil = 40;    // and asks 40 oil
  t.receiveGoods.atts = 2;
  t.sendGoods.credits = 1990;
  t.cost = 25;                // Vega then has 10 credits left: 15 become loan
  AppendTransaction(ctx, t);
  line.Type("a");
  ViewTransactions(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();

  EXPECT_EQ(ctx.planet.oil, 60);
  EXPECT_EQ(ctx.planet.ore, 50);
  EXPECT_EQ(ctx.planet.atts, 1);
  EXPECT_EQ(ctx.planet.credits, 2990);
  const PlanetRecord terra = Stored(0);
  EXPECT_EQ(terra.oil, 60);
  EXPECT_EQ(terra.credits, 2990);
  EXPECT_EQ(terra.newTransactionsFlag, 0);
  const PlanetRecord vega = Stored(1);
  EXPECT_EQ(vega.ore, 20);
  EXPECT_EQ(vega.oil, 40);
  EXPECT_EQ(vega.atts, 2);
  EXPECT_EQ(vega.credits, 0);
  EXPECT_EQ(vega.loan, 15);
  EXPECT_EQ(vega.newNewsFlag, 1);
  EXPECT_EQ(Offers()[0].done, 1);
  // The only offer: the viewer ends at once with a steady tab.
  EXPECT_FALSE(screen.Blink(50, 3));
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");

  const auto news = News();
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].toPlanet, "Vega");
  EXPECT_EQ(news[0].fromPlanet, "Terra");
  EXPECT_EQ(news[0].sentTurn, 3);
  EXPECT_EQ(news[0].lines[0], "              \x1b[0;1;37mSubject\x1b[0;1;31m: \x1b[0;1;36mTrading!");
  EXPECT_EQ(news[0].lines[3], "       \x1b[0;1;37mTerra has accepted your");
  EXPECT_EQ(news[0].lines[4], "     transaction you sent him.  The");
  EXPECT_EQ(news[0].lines[5], "     appropriate resources have been added");
  EXPECT_EQ(news[0].lines[6], "     to/taken from your inventory.");
  for (int i : {1, 2, 7, 14}) EXPECT_EQ(news[0].lines[i], "") << i;
}

TEST_F(TransactionsTest, AcceptanceTestsBothSidesAgain) {
  struct Case {
    int32_t sendOre;    // from Vega (has 50)
    int32_t askedOil;   // from Terra (has 100)
  };
  for (const Case& c : {Case{51, 0}, Case{0, 101}}) {
    EXPECT_NE(TryToAccept(c.sendOre, c.askedOil).find("Insufficient Resources for Transaction"), std::string::npos);
    EXPECT_EQ(Offers()[0].done, 0);
    EXPECT_EQ(Stored(1).ore, 50);
    EXPECT_EQ(ctx.planet.oil, 100);
    EXPECT_FALSE(dir.Exists(NewsFileName(1)));
  }
}

TEST_F(TransactionsTest, AnOfferThatWouldPassAFieldIsRefused) {
  struct Case {
    int32_t sendOre;   // Vega gives ore to Terra, who holds `terraOre`
    int32_t terraOre;
    int32_t askedOil;  // Terra gives oil to Vega, who holds `vegaOil`
    int32_t vegaOil;
  };
  for (const Case& c : {Case{50, 2147483600, 0, 0}, Case{0, 20, 100, 2147483647}}) {
    ctx.planet.ore = c.terraOre;
    SavePlanet(ctx, ctx.planet);
    PlanetRecord vega = Stored(1);
    vega.oil = c.vegaOil;
    ASSERT_TRUE(WritePlanetRecord(ctx, 1, vega));
    EXPECT_NE(TryToAccept(c.sendOre, c.askedOil).find("No room to store what would be traded"), std::string::npos);
    EXPECT_EQ(Offers()[0].done, 0);
    EXPECT_EQ(ctx.planet.ore, c.terraOre);
    EXPECT_EQ(ctx.planet.oil, 100);
    EXPECT_EQ(Stored(1).ore, 50);
    EXPECT_EQ(Stored(1).oil, c.vegaOil);
  }
}

TEST_F(TransactionsTest, OfferScreenShowsTheRecipientsView) {
  TransactionRecord t = Offer("Vega", "Terra");
  t.sendGoods.ore = 30;
  t.receiveGoods.oil = 40;
  AppendTransaction(ctx, t);
  AppendTransaction(ctx, Offer("Rigel", "Terra"));
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  line.Type("x");
  ViewTransactions(ctx);
  Update();
  EXPECT_NE(bytes.find("View Transactions"), std::string::npos);
  EXPECT_NE(bytes.find("Accept Transaction"), std::string::npos);
  EXPECT_EQ(Content(14, 2, 20), "Transaction  1 of  2");
  EXPECT_EQ(Content(16, 17, 20), "Valid Until Turn:  8");
  EXPECT_EQ(Content(7, 3, 7), "Terra  ");
  EXPECT_EQ(Content(28, 3, 20), "        Vega        ");
  // Shown from the recipient's side, then blanked on leaving.
  // Each amount cell is six columns wide, clear of the selectors' brackets.
  EXPECT_NE(bytes.find("\x1b[0;1;37m    40"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[0;1;37m30    "), std::string::npos);
  EXPECT_EQ(Content(11, 6, 7), std::string(7, ' '));
  EXPECT_EQ(Content(33, 7, 7), std::string(7, ' '));
}

TEST_F(TransactionsTest, HoldDeleteAndBrowseOrder) {
  ctx.planet.newTransactionsFlag = 1;
  AppendTransaction(ctx, Offer("Vega", "Terra"));
  AppendTransaction(ctx, Offer("Vega", "Rigel"));
  AppendTransaction(ctx, Offer("Rigel", "Terra"));
  AppendTransaction(ctx, Offer("Vega", "Terra"));
  // Offers for Terra: file indices 0, 2, 3. P from the first goes to the last
  // (3), H holds it and moves to the first (0), D deletes that and moves to the
  // last of the two left (3), N goes to 2, X.
  line.Type("phdnx");
  ViewTransactions(ctx);
  EXPECT_EQ(Leftover(), "");
  const auto offers = Offers();
  EXPECT_EQ(offers[3].held, 1);
  EXPECT_EQ(offers[3].done, 0);
  EXPECT_EQ(offers[0].done, 1);
  EXPECT_EQ(offers[2].held, 0);
  EXPECT_EQ(offers[2].done, 0);
  EXPECT_EQ(offers[1].done, 0);
  // A pending offer is left: the flag stays.
  EXPECT_EQ(ctx.planet.newTransactionsFlag, 1);

  // Hold the pending one too: only held offers are left, the flag is cleared
  // although both can still be viewed.
  line.Type("hx");
  ViewTransactions(ctx);
  EXPECT_EQ(Leftover(), "");
  EXPECT_EQ(Offers()[2].held, 1);
  EXPECT_EQ(ctx.planet.newTransactionsFlag, 0);
  EXPECT_EQ(Stored(0).newTransactionsFlag, 0);
  EXPECT_EQ(CountOpenTransactions(ctx, "Terra"), 2);
}

TEST_F(TransactionsTest, AnOfferFromAPlanetNoLongerThereCannotBeAccepted) {
  TransactionRecord t = Offer("Gone", "Terra");
  t.receiveGoods.oil = 10;
  AppendTransaction(ctx, t);
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  line.Type("ax");
  ViewTransactions(ctx);
  EXPECT_EQ(Leftover(), "");
  EXPECT_NE(bytes.find("The sender is no longer in this game."), std::string::npos);
  EXPECT_EQ(ctx.planet.oil, 100);
  EXPECT_EQ(Offers()[0].done, 0);
}

}  // namespace

namespace {

// A refusal of an acceptance stands on a row of its own, under the validity
// line, and goes with the next key: browsing on shows no stale refusal.
TEST_F(TransactionsTest, RefusalsKeepTheValidityLineAndGoWithTheNextKey) {
  TransactionRecord t = Offer("Vega", "Terra");
  t.sendGoods.ore = 51;  // Vega has 50
  AppendTransaction(ctx, t);
  AppendTransaction(ctx, Offer("Gone", "Terra"));
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  line.Type("anx");
  ViewTransactions(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();
  EXPECT_NE(bytes.find("\x1b[22;37H" + std::string(color::kBrightWhite) +
                       "   Insufficient Resources for Transaction"),
            std::string::npos);
  EXPECT_EQ(Content(7, 19, 42), std::string(42, ' '));
  EXPECT_EQ(Content(16, 17, 20), "Valid Until Turn:  8");
}

}  // namespace
