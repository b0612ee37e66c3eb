// Trade offers in the built door: accept one that is waiting, then send one,
// and the planet, transaction and news files afterwards.
#include <gtest/gtest.h>

#include <string>

#include "lobby_support.h"

namespace {

using namespace lobby_e2e;

constexpr size_t kTransactionSize = 120;
constexpr size_t kNewsSize = 1597;

class TradeTransactionsRun : public LobbyRun {};

TEST_F(TradeTransactionsRun, AcceptAnOfferAndSendOne) {
  std::string game = GameBytes("Andromeda", 4, 2);
  ListPlayer(game, 0, "Tester", "Terra", "Bossman");
  ListPlayer(game, 1, "Other", "Vega", "Chief");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Bossman", 1000);
  PutInt32(terra, 82, 100);  // oil
  PutInt16(terra, 158, 1);
  PutInt16(terra, 160, 1);
  terra[167] = 1;  // an offer has arrived
  std::string vega = PlanetBytes("Other", "Vega", "Chief", 10);
  PutInt32(vega, 86, 50);  // ore
  PutInt16(vega, 158, 4);
  PutInt16(vega, 160, 5);
  dir.Write("GAME1.DAT", terra + vega);
  std::string offer(kTransactionSize, '\0');
  PutPString(offer, 0, "Vega");
  PutPString(offer, 21, "Terra");
  PutInt16(offer, 44, 9);
  PutInt16(offer, 46, 25);   // cost: Vega has only 10 credits
  PutInt32(offer, 48 + 4, 30);  // Vega sends 30 ore
  PutInt32(offer, 84 + 0, 40);  // and asks 40 oil
  dir.Write("TRANS1.DAT", offer);

  Start();
  ToLobby();
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  EXPECT_TRUE(Screen().Blink(50, 3));  // Transactions
  Send("t");
  ASSERT_TRUE(Shows("Trade Menu"));

  Send("v");
  ASSERT_TRUE(Shows("Accept Transaction"));
  ASSERT_TRUE(ShowsAt(ContentCol(14), ContentRow(2), "Transaction  1 of  1"));
  ASSERT_TRUE(ShowsAt(ContentCol(16), ContentRow(17), "Valid Until Turn:  9"));
  Send("a");  // the only offer: the viewer ends at once
  ASSERT_TRUE(ShowsAt(9, 5, "Read Messages"));
  EXPECT_FALSE(Screen().Blink(50, 3));
  ASSERT_TRUE(ShowsAt(25, 16, "  60"));  // quick status: oil

  // An offer of 5 oil to Vega.
  Send("s");
  ASSERT_TRUE(Shows("Trading With: "));
  ASSERT_TRUE(ShowsAt(ContentCol(21), ContentRow(2), "Vega"));
  Send("\r6\rs");
  ASSERT_TRUE(Shows("This Transaction is Valid For 5 Turns"));
  EXPECT_TRUE(Screen().Contains("Your Cost: 25"));
  Send("\r");
  ASSERT_TRUE(Shows("Transaction Sent!"));
  Send("m");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string planets = dir.Read("GAME1.DAT");
  EXPECT_EQ(Int32At(planets, 82), 60);                    // Terra's oil
  EXPECT_EQ(Int32At(planets, 86), 30);                    // Terra's ore
  EXPECT_EQ(ByteAt(planets, 167), 0);
  EXPECT_EQ(Int32At(planets, kPlanetSize + 82), 40);      // Vega's oil
  EXPECT_EQ(Int32At(planets, kPlanetSize + 86), 20);      // Vega's ore
  EXPECT_EQ(Int32At(planets, kPlanetSize + 116), 0);      // credits
  EXPECT_EQ(Int32At(planets, kPlanetSize + 128), 15);     // loan
  EXPECT_EQ(ByteAt(planets, kPlanetSize + 170), 1);       // news
  EXPECT_EQ(ByteAt(planets, kPlanetSize + 167), 1);       // a new offer
  const std::string trans = dir.Read("TRANS1.DAT");
  ASSERT_EQ(trans.size(), 2 * kTransactionSize);
  EXPECT_EQ(ByteAt(trans, 43), 1);  // accepted
  EXPECT_EQ(PStringAt(trans, kTransactionSize + 0), "Terra");
  EXPECT_EQ(PStringAt(trans, kTransactionSize + 21), "Vega");
  EXPECT_EQ(Int16At(trans, kTransactionSize + 44), 9);
  EXPECT_EQ(Int16At(trans, kTransactionSize + 46), 25);
  EXPECT_EQ(Int32At(trans, kTransactionSize + 48), 5);
  const std::string news = dir.Read("NEWS1.DAT");
  ASSERT_EQ(news.size(), kNewsSize);
  EXPECT_EQ(PStringAt(news, 26), "Vega");
  EXPECT_EQ(PStringAt(news, 82 + 101 * 4), "     transaction you sent him.  The");
}

}  // namespace
