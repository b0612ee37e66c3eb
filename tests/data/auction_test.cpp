/*
 * Pins down the auction's one-record file, the texts of its items, the crediting of a won lot to a
 * planet, the choice of the winner and the drawing of new lots. Only the first test needs a data
 * directory; the others call functions on records in memory. Item numbers 1 to 12 tie them
 * together: the same number selects a text, a planet field and a range of quantities.
 */
#include "data/auction.h"

#include <cstring>
#include <set>

#include "data_fixture.h"
#include "runtime/random.h"

namespace {

class AuctionFileTest : public DataDirTest {};

TEST_F(AuctionFileTest, NewAuctionFileIsOneRecordOf14Bytes) {
  // The fixture plays game 1; a context derived for game 3 leads to AUCT3.DAT in the same
  // directory.
  EXPECT_FALSE(AuctionExists(ContextOfGame(ctx, 3)));
  AuctionRecord lot;
  lot.endTurn = 2;
  lot.item = 12;
  lot.quantity = 4;
  WriteAuction(ContextOfGame(ctx, 3), lot);
  EXPECT_TRUE(AuctionExists(ContextOfGame(ctx, 3)));
  EXPECT_EQ(FileSize("AUCT3.DAT"), 14);
  // Numbers are stored low byte first: endTurn at offset 0, item at 8, quantity at 10. The length
  // 14 has to be given, because the literal contains zero bytes and would otherwise end after the
  // first byte.
  EXPECT_EQ(Bytes("AUCT3.DAT"), std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x0c\x00\x04\x00\x00\x00", 14));

  // A bid rewrites the one record; a longer damaged file is emptied first.
  AppendBytes("AUCT3.DAT", "garbage");
  lot.highBid = 500;
  lot.highBidder = 1;
  WriteAuction(ContextOfGame(ctx, 3), lot);
  // The seven bytes of garbage had made it 21 bytes long.
  EXPECT_EQ(FileSize("AUCT3.DAT"), 14);
  AuctionRecord read;
  read = ReadAuction(ContextOfGame(ctx, 3));
  EXPECT_EQ(read.highBid, 500);
  EXPECT_EQ(read.highBidder, 1);
}

TEST(AuctionItems, TextsAndLots) {
  const struct {
    int item;
    const char* text;
  } texts[] = {{1, " Unit(s) of Oil"}, {4, " Unit(s) of Food"}, {5, " Oil Rigs"},
               {6, " Ore Mines"},      {7, " Exotic Mines"},    {9, " Science Labs"},
               {10, " ATTs"},          {12, " IPBMs"},          {0, ""},
               {13, ""},               {-1, ""}};
  for (const auto& t : texts) EXPECT_EQ(AuctionItemText(t.item), t.text) << t.item;

  PlanetRecord p;
  // Each item gets its own amount, so a lot credited to the wrong field shows up as a wrong number
  // below.
  for (int item = 0; item <= 13; ++item) AddAuctionLot(p, item, item * 10);
  EXPECT_EQ(p.oil, 10);
  EXPECT_EQ(p.ore, 20);
  EXPECT_EQ(p.exotics, 30);
  EXPECT_EQ(p.food, 40);
  EXPECT_EQ(p.oilRigs, 50);
  EXPECT_EQ(p.oreMines, 60);
  EXPECT_EQ(p.exoticMines, 70);
  EXPECT_EQ(p.foodPlants, 80);
  EXPECT_EQ(p.scienceLabs, 90);
  EXPECT_EQ(p.atts, 100);
  EXPECT_EQ(p.abms, 110);
  EXPECT_EQ(p.ipbms, 120);
  // Nothing else moved (items 0 and 13 add nothing).
  PlanetRecord expected = p;
  AddAuctionLot(p, 0, 5);
  AddAuctionLot(p, 13, 5);
  // Comparing the encoded records covers all 171 stored bytes, including fields that the checks
  // above do not name.
  uint8_t a[171], b[171];
  EncodeRecord(p, a);
  EncodeRecord(expected, b);
  EXPECT_EQ(std::memcmp(a, b, 171), 0);
}

// A lot won at a field's largest value holds it there instead of wrapping
// it negative (32767 food plants and 5 more were -32764 after the turn).
TEST(AuctionItems, LotsAreHeldAtTheFieldsLargestValue) {
  PlanetRecord p;
  p.foodPlants = 32765;
  p.ipbms = 32767;
  p.oil = 2147483600;
  // 32765 + 5 would be 32770, three more than the 16-bit field holds. The oil field has 32 bits:
  // 2147483600 has room for 47 more, not 100.
  AddAuctionLot(p, 8, 5);
  AddAuctionLot(p, 12, 1);
  AddAuctionLot(p, 1, 100);
  EXPECT_EQ(p.foodPlants, 32767);
  EXPECT_EQ(p.ipbms, 32767);
  EXPECT_EQ(p.oil, 2147483647);
}

// Bidders count from 1 and slots from 0, so bidder 3 of 3 is slot 2 and bidder 4 has no slot. A
// bid of 1 is enough to win; -1 means no winner.
TEST(AuctionItems, WinnerOnlyWithinThePlayersAndWithABid) {
  GameRecord game;
  game.playerCount = 3;
  const struct {
    int bidder, bid, slot;
  } cases[] = {{1, 500, 0}, {3, 1, 2}, {4, 500, -1}, {0, 500, -1}, {-2, 500, -1}, {2, 0, -1}, {2, -5, -1}};
  for (const auto& c : cases) {
    AuctionRecord a;
    a.highBidder = static_cast<int16_t>(c.bidder);
    a.highBid = c.bid;
    EXPECT_EQ(AuctionWinnerSlot(a, game), c.slot) << c.bidder << " " << c.bid;
  }
}

TEST(AuctionItems, NewLotsDrawQuantitiesByClass) {
  // A fixed seed makes the draws the same on every run.
  SetRandomSeed(42);
  std::set<int> items;
  for (int i = 0; i < 2000; ++i) {
    const AuctionRecord lot = DrawAuctionLot(7);
    // A lot drawn in turn 7 ends in turn 8.
    EXPECT_EQ(lot.endTurn, 8);
    EXPECT_EQ(lot.highBid, 0);
    EXPECT_EQ(lot.highBidder, 0);
    EXPECT_EQ(lot.reserved12, 0);
    ASSERT_GE(lot.item, 1);
    ASSERT_LE(lot.item, 12);
    items.insert(lot.item);
    if (lot.item <= 4) {
      EXPECT_TRUE(lot.quantity >= 10 && lot.quantity <= 200 && lot.quantity % 10 == 0) << lot.quantity;
    } else if (lot.item <= 9) {
      EXPECT_TRUE(lot.quantity >= 1 && lot.quantity <= 10) << lot.quantity;
    } else {
      EXPECT_TRUE(lot.quantity >= 1 && lot.quantity <= 15) << lot.quantity;
    }
  }
  // The set holds each item once, so 12 entries mean that every item from 1 to 12 was drawn at
  // least once.
  EXPECT_EQ(items.size(), 12u);
}

}  // namespace
