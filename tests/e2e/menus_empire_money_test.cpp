// The auction and the bank in the built vanto /L: a bid on the game's lot, a
// loan taken out and partly paid back, and the files read back afterwards.
#include <gtest/gtest.h>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using MenusEmpireMoney = LobbyRun;

TEST_F(MenusEmpireMoney, BidLoanAndRepayment) {
  std::string game = GameBytes("Andromeda", 3, 2);
  ListPlayer(game, 0, "Someone", "Colony", "Other");
  ListPlayer(game, 1, "Tester", "Terra", "Bossman");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Bossman", 10000);
  for (size_t field = 106; field <= 112; field += 2) PutInt16(terra, field, 1);  // wells, mines, food plant
  dir.Write("GAME1.DAT", PlanetBytes("Someone", "Colony", "Other", 5000) + terra);
  std::string lot(14, '\0');
  PutInt16(lot, 0, 4);    // endTurn
  PutInt32(lot, 2, 30);   // highBid
  PutInt16(lot, 6, 1);    // highBidder: Colony
  PutInt16(lot, 8, 10);   // ATTs
  PutInt16(lot, 10, 12);  // quantity
  dir.Write("AUCT1.DAT", lot);

  Start();
  ToLobby();
  Send("e");
  ASSERT_TRUE(Shows("Select Which Game To Play"));
  Send("\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("e");
  ASSERT_TRUE(Shows("Empire Menu"));

  Send("a");
  ASSERT_TRUE(Shows("Items: 12 ATTs"));
  ASSERT_TRUE(Shows("Auction Ends On Turn: 4"));
  ASSERT_TRUE(Shows("High Bidder: Colony"));
  Send("b");
  ASSERT_TRUE(Shows("Your Bid:     30"));
  Send("6");
  ASSERT_TRUE(Shows("Your Bid:     40"));
  Send("\r");
  ASSERT_TRUE(Shows("High Bidder: Terra"));
  ASSERT_TRUE(Shows("High Bid: 40"));
  Send("x");
  ASSERT_TRUE(ShowsAt(5, 5, "[P]"));

  Send("l");
  ASSERT_TRUE(Shows("Welcome to First Universe Savings & Loan"));
  // 5000 people, one of each well and mine, one food plant, contentment 50.
  ASSERT_TRUE(Shows("Current Loan Limit:   7400"));
  Send("t");
  ASSERT_TRUE(Shows("Amount:     0"));
  Send("66");
  ASSERT_TRUE(Shows("Amount:   200"));
  Send("\r");
  ASSERT_TRUE(Shows("Current Bank Loan:    200"));
  Send("p");
  ASSERT_TRUE(Shows("Amount:     0"));
  Send("6q");
  ASSERT_TRUE(Shows("Current Bank Loan:    100"));
  ASSERT_TRUE(Shows("Daily Interest Due: 7"));
  Send("x");
  ASSERT_TRUE(ShowsAt(5, 16, "Cash: 10100"));
  Send("m");
  ASSERT_TRUE(ShowsAt(9, 5, "[E]"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string a = dir.Read("AUCT1.DAT");
  ASSERT_EQ(a.size(), 14u);
  EXPECT_EQ(Int32At(a, 2), 40);
  EXPECT_EQ(Int16At(a, 6), 2);
  EXPECT_EQ(Int16At(a, 8), 10);
  EXPECT_EQ(Int16At(a, 10), 12);
  const std::string planets = dir.Read("GAME1.DAT");
  ASSERT_EQ(planets.size(), 2 * kPlanetSize);
  terra = planets.substr(kPlanetSize);
  EXPECT_EQ(Int32At(terra, 128), 100);    // loan
  EXPECT_EQ(Int32At(terra, 116), 10100);  // credits: the bid is paid at the turn advance
  EXPECT_EQ(Int32At(planets, 116), 5000);
}

}  // namespace
}  // namespace lobby_e2e
