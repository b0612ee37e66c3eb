#include <gtest/gtest.h>

#include <string>

#include "data/auction.h"
#include "data/planets.h"
#include "game_fixture.h"
#include "menus/auction_bank.h"
#include "menus/empire_menu.h"
#include "menus/screen.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

class AuctionBankTest : public GameScreenTest {
 protected:
  // A screen run on the game the fixture sets up.
  auto Played(void (*screen)(GameContext&)) {
    return [this, screen] { screen(ctx); };
  }
};

AuctionRecord Lot(int32_t highBid, int16_t highBidder, int16_t item = 5, int16_t quantity = 7) {
  AuctionRecord a;
  a.endTurn = 4;
  a.highBid = highBid;
  a.highBidder = highBidder;
  a.item = item;
  a.quantity = quantity;
  return a;
}

TEST_F(AuctionBankTest, BidsAboveTheHighBidAreRecorded) {
  struct Case {
    int32_t credits, highBid;
    std::string keys;
    int32_t storedBid;
    int16_t storedBidder;  // the high bidder before is 1
    std::string shown;     // the bid as last shown
  } cases[] = {
      {10000, 500, "\r", 500, 1, "  500 "},        // equal to the high bid: no change
      {10000, 500, "6\r", 550, 2, "  550 "},       // one step above
      {10000, 500, "64q", 500, 1, "  500 "},
      {10000, 500, "44446666666X", 650, 2, "  650 "},
      {35, 0, "6666\r", 35, 2, "   35 "},          // never above the credits
      {35, 100, "\r", 100, 1, "  100 "},           // shown as it stands until a key is pressed
      {35, 100, "z\r", 100, 1, "   35 "},           // any key applies the limits
      {100000, 32500, "66\r", 32767, 2, "32767 "},  // the largest bid
      {-50, 0, "66\r", 0, 1, "    0 "},             // no money: a bid of 0
      {10000, 10000, "6\r", 10000, 1, "10000 "},  // 10500 is more than the credits
      {20000, 10000, "6\r", 10500, 2, "10500 "},
      {10000, 10000, "4\r", 10000, 1, " 9900 "},
  };
  for (const Case& c : cases) {
    PlanetRecord other = NewPlanet("Alpha", "X"), own = NewPlanet("Terra", "Boss");
    own.credits = c.credits;
    MakeGame({other, own}, 1);
    WriteAuction(ctx, Lot(c.highBid, 1));
    screen.FeedCp437("\x1b[2J");
    EXPECT_TRUE(Run(Played(PlaceBid), c.keys)) << c.keys;
    AuctionRecord stored;
    stored = ReadAuction(ctx);
    EXPECT_EQ(stored.highBid, c.storedBid) << c.credits << " " << c.keys;
    EXPECT_EQ(stored.highBidder, c.storedBidder) << c.credits << " " << c.keys;
    EXPECT_EQ(stored.item, 5);
    EXPECT_EQ(stored.quantity, 7);
    EXPECT_EQ(stored.endTurn, 4);
    EXPECT_EQ(ctx.planet.credits, c.credits);  // paid at the turn advance, not now
    EXPECT_EQ(At(ContentCol(16), ContentRow(12), 17), "Your Bid:  " + c.shown) << c.keys;
    EXPECT_EQ(At(ContentCol(27), ContentRow(12), 6), c.shown) << c.keys;
    EXPECT_EQ(At(ContentCol(12), ContentRow(15), 24), "6 Increases, 4 Decreases");
    EXPECT_EQ(At(ContentCol(20), ContentRow(16), 7), "Q Quits");
  }
}

TEST_F(AuctionBankTest, TheLotAsShown) {
  MakeGame({NewPlanet("Alpha", "X"), NewPlanet("Terra", "Boss")}, 1);
  struct Case {
    AuctionRecord lot;
    std::string items, bidder;
    std::string worth;  // what building the lot would cost; a resource shows none
  } cases[] = {
      {Lot(0, 0, 1, 120), "Items: 120 Unit(s) of Oil", "High Bidder: None", ""},
      {Lot(900, 2, 12, 3), "Items: 3 IPBMs", "High Bidder: Terra", "Worth: 3000 Cr 15 Oil 21 Ore 9 Exo 6 Elec"},
      {Lot(900, 1, 13, 3), "Items: 3", "High Bidder: Alpha", ""},  // a damaged item has no text
      {Lot(900, 3, 5, 3), "Items: 3 Oil Rigs", "High Bidder: None", "Worth: 3000 Cr 24 Oil 24 Ore 27 Exo"},
      {Lot(900, 0, 8, 10), "Items: 10 Food Plants", "High Bidder: None", "Worth: 5000 Cr 40 Oil 50 Ore 30 Exo"},
      {Lot(900, 0, 12, 32767), "Items: 32767 IPBMs", "High Bidder: None",
       "Worth: 32767k Cr 163k Oil 229k Ore"},  // a damaged quantity stays on its row
  };
  for (const Case& c : cases) {
    WriteAuction(ctx, c.lot);
    ClearContentPanel(ctx);
    ShowAuction(ctx);
    Update();
    EXPECT_EQ(At(ContentCol(15), ContentRow(5), 23), "Auction Ends On Turn: 4");
    EXPECT_EQ(screen.Foreground(ContentCol(15), ContentRow(5)), 6);
    EXPECT_EQ(screen.Foreground(ContentCol(35), ContentRow(5)), 1);
    EXPECT_EQ(screen.Foreground(ContentCol(37), ContentRow(5)), 7);
    EXPECT_EQ(At(ContentCol(10), ContentRow(7), 30), c.items + std::string(30 - c.items.size(), ' '));
    const std::string bid = "High Bid: " + std::to_string(c.lot.highBid);
    EXPECT_EQ(At(ContentCol(5), ContentRow(9), 16), bid + std::string(16 - bid.size(), ' '));
    EXPECT_EQ(At(ContentCol(5), ContentRow(10), 20), c.bidder + std::string(20 - c.bidder.size(), ' '));
    EXPECT_EQ(At(ContentCol(10), ContentRow(8), 41), c.worth + std::string(41 - c.worth.size(), ' '));
  }
}

TEST_F(AuctionBankTest, AuctionMenuBidsAndLeaves) {
  MakeGame({NewPlanet("Terra", "Boss")});
  WriteAuction(ctx, Lot(0, 0));
  EXPECT_TRUE(Run(Played(AuctionMenu), "z22\r" "66\r" "x"));  // ENTER on the B row (wrapped), then a bid of 20
  AuctionRecord stored;
  stored = ReadAuction(ctx);
  EXPECT_EQ(stored.highBid, 20);
  EXPECT_EQ(stored.highBidder, 1);
  // The screen is drawn again after the bid, showing it.
  EXPECT_EQ(At(ContentCol(16), ContentRow(2), 14), "B  Bid On Item");
  EXPECT_EQ(At(ContentCol(16), ContentRow(3), 7), "X  Exit");
  EXPECT_EQ(screen.Foreground(ContentCol(16), ContentRow(2)), 6);
  EXPECT_EQ(At(ContentCol(5), ContentRow(9), 12), "High Bid: 20");
  EXPECT_EQ(At(ContentCol(5), ContentRow(10), 18), "High Bidder: Terra");
  EXPECT_EQ(At(ContentCol(15), ContentRow(3), 3), " X ");  // brackets erased

  // With no lot, B changes nothing and asks nothing.
  ::unlink(dir.File(AuctionFileName(1)).c_str());
  EXPECT_TRUE(Run(Played(AuctionMenu), "b6\rx"));  // 6 and ENTER are ignored by the menu
  EXPECT_FALSE(dir.Exists(AuctionFileName(1)));
  EXPECT_EQ(At(ContentCol(9), ContentRow(9), 29), "No Items Currently Up For Bid");
  EXPECT_EQ(screen.Foreground(ContentCol(9), ContentRow(9)), 1);
  EXPECT_EQ(At(ContentCol(16), ContentRow(12), 9), std::string(9, ' '));
}

// A planet whose loan limit is 7400: the founding values with no tech levels.
PlanetRecord BankPlanet(int32_t loan, int32_t credits) {
  PlanetRecord p = NewPlanet("Terra", "Boss");
  p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 0;
  p.loan = loan;
  p.credits = credits;
  return p;
}

TEST_F(AuctionBankTest, TakingAndPayingStayWithinTheLimitTheCreditsAndTheLoan) {
  struct Case {
    int32_t loan, credits;
    std::string keys;
    int32_t loanAfter, creditsAfter;
  } cases[] = {
      {7000, 0, "t66666\r", 7400, 400},     // up to the limit
      {0, 100, "t6664\r", 200, 300},
      {0, 100, "t4\r", 0, 100},             // never below 0
      {8000, 0, "t66\r", 8000, 0},          // above the limit: nothing lent
      {8000, 100, "p6q", 7900, 0},          // paying works as usual
      {120, 150, "p66\r", 0, 30},           // no more than the loan
      {120, 80, "p66q", 40, 0},             // no more than the credits
      {120, -5, "p6\r", 120, -5},
      {500, 1000, "\r6\r2\r6\r", 500, 1000},  // ENTER on row 15 takes out, on row 16 pays
      {500, 1000, "t6\rt6\rp666q", 400, 900},
      {0, 2147483547, "t666\r", 100, 2147483647},  // no more than the credits can hold
  };
  for (const Case& c : cases) {
    MakeGame({BankPlanet(c.loan, c.credits)});
    EXPECT_TRUE(Run(Played(Bank), c.keys + "x")) << c.keys;
    EXPECT_EQ(ctx.planet.loan, c.loanAfter) << c.keys;
    EXPECT_EQ(ctx.planet.credits, c.creditsAfter) << c.keys;
    EXPECT_EQ(RecordBytes(Stored(0)), RecordBytes(ctx.planet)) << c.keys;  // stored on leaving
  }
}

TEST_F(AuctionBankTest, BankScreen) {
  MakeGame({BankPlanet(100, 1000)});
  EXPECT_TRUE(Run(Played(Bank), "t6\rx"));  // a loan of 200 after taking out 100
  const char* rows[] = {
      "",
      "    Welcome to First Universe Savings & Loan",
      "",
      "           Current Loan Limit:   7400",
      "            Current Bank Loan:    200",
      "",
      "             Current & of Max: 3 % ",
      "           Bank Interest Rate: 6.75 %",
      "",
      "           Daily Interest Due: 14",  // 13.5 rounded away from zero
      "",
      "",  // the amount prompt goes once the amount is carried out
      "",
      "",
      "                 T  Take Out Loan",
      "                 P  Pay on Loan",
      "                 X  Exit Bank",
  };
  for (int y = 1; y <= 17; ++y) {
    const std::string expected = rows[y - 1];
    EXPECT_EQ(At(ContentCol(1), ContentRow(y), 45), expected + std::string(45 - expected.size(), ' ')) << y;
  }
  EXPECT_EQ(screen.Foreground(ContentCol(5), ContentRow(2)), 3);
  EXPECT_EQ(screen.Foreground(ContentCol(12), ContentRow(4)), 6);
  EXPECT_EQ(screen.Foreground(ContentCol(30), ContentRow(4)), 1);
  EXPECT_EQ(screen.Foreground(ContentCol(35), ContentRow(4)), 7);
  EXPECT_EQ(screen.Foreground(ContentCol(18), ContentRow(15)), 2);
  EXPECT_EQ(screen.Foreground(ContentCol(21), ContentRow(15)), 3);
  EXPECT_EQ(At(ContentCol(17), ContentRow(15), 3), " T ");  // brackets erased on the chosen rows
  EXPECT_EQ(At(ContentCol(17), ContentRow(17), 3), " X ");

  // No loan: 0 percent and no interest; a loan of 4000 of 7400 is 54 percent, 270 due.
  MakeGame({BankPlanet(0, 1000)});
  EXPECT_TRUE(Run(Played(Bank), "x"));
  EXPECT_EQ(At(ContentCol(32), ContentRow(7), 4), "0 % ");
  EXPECT_EQ(At(ContentCol(32), ContentRow(10), 7), "0      ");
  MakeGame({BankPlanet(4000, 1000)});
  EXPECT_TRUE(Run(Played(Bank), "x"));
  EXPECT_EQ(At(ContentCol(32), ContentRow(7), 5), "54 % ");
  EXPECT_EQ(At(ContentCol(32), ContentRow(10), 9), "270      ");
}

// Values that get shorter on the bank screen leave nothing of the longer ones.
TEST_F(AuctionBankTest, BankValuesThatShrinkLeaveNothingBehind) {
  PlanetRecord p = BankPlanet(0, 100000);
  p.loan = LoanLimit(p) * 122 / 100;  // 122 % of the limit
  MakeGame({p});
  // Pay it all off in steps of 100, then look.
  std::string keys = "p";
  for (int32_t paid = 0; paid < p.loan; paid += 100) keys += '6';
  EXPECT_TRUE(Run(Played(Bank), keys + "\rx"));
  EXPECT_EQ(ctx.planet.loan, 0);
  EXPECT_EQ(At(ContentCol(32), ContentRow(7), 8), "0 %     ");
  EXPECT_EQ(At(ContentCol(32), ContentRow(5), 8), "     0  ");
  EXPECT_EQ(At(ContentCol(32), ContentRow(10), 8), "0       ");
  // The quick status followed the payment while the bank was still shown.
  EXPECT_EQ(ctx.planet.credits, 100000 - p.loan);
  EXPECT_EQ(At(10, 16, 6), IntToStr(ctx.planet.credits, 6));
}

TEST_F(AuctionBankTest, EmpireMenuOpensTheAuctionAndTheBank) {
  MakeGame({BankPlanet(0, 1000)});
  WriteAuction(ctx, Lot(0, 0));
  EXPECT_TRUE(Run(Played(EmpireMenu), "a" "b6\r" "x" "l" "t6\r" "x" "m"));
  AuctionRecord stored;
  stored = ReadAuction(ctx);
  EXPECT_EQ(stored.highBid, 10);
  EXPECT_EQ(Stored(0).loan, 100);
  EXPECT_EQ(Stored(0).credits, 1100);
}

}  // namespace
