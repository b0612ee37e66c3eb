/*
 * Checks auction settlement, the opening of a new auction and the compaction of message, news and
 * transaction files against real files in the fixture's directory. Each test encodes records into
 * a file, runs the function under test, then compares raw bytes or decoded records with what
 * should remain. Planets have to be stored before an auction is settled, because StorePlanets also
 * sets the player count that bounds the bidder number. Draws have to be scripted before a new
 * auction is opened, because the fixture fails on a draw it was not given.
 */
#include "turn/housekeeping.h"

#include <sys/stat.h>

#include "turn_fixture.h"

namespace {

class HousekeepingTest : public TurnTest {
 protected:
  // Replaces the auction file of game 1 with a single record. The bidder is a one-based planet
  // number, so 3 means planets[2] and 0 means nobody.
  void StoreAuction(int16_t bidder, int32_t bid, int16_t item, int16_t quantity) {
    AuctionRecord a;
    a.endTurn = 8;
    a.highBidder = bidder;
    a.highBid = bid;
    a.item = item;
    a.quantity = quantity;
    uint8_t b[kAuctionRecordSize];
    EncodeRecord(a, b);
    dir.Write(AuctionFileName(1), std::string(reinterpret_cast<char*>(b), sizeof b));
  }

  // Writes the records back to back without a header, so record i starts at byte i * R::kSize.
  // Callers spell out R because it cannot be deduced from a braced list.
  template <class R>
  void StoreAll(const std::string& name, const std::vector<R>& records) {
    std::string bytes;
    for (const auto& r : records) {
      uint8_t b[R::kSize];
      EncodeRecord(r, b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
    dir.Write(name, bytes);
  }

  static MessageRecord Message(const std::string& to, const std::string& text) {
    MessageRecord m;
    m.fromPlanet = "Sender";
    m.toPlanet = to;
    m.lines[0] = text;
    m.unused52[3] = 0x5A;  // bytes no reader looks at are kept as they are
    return m;
  }

  // The oil amount is a label: tests read it back to see which offers survived, while validUntil
  // and done decide whether they do.
  static TransactionRecord Offer(int16_t validUntil, uint8_t done, int32_t oil) {
    TransactionRecord t;
    t.fromPlanet = "Alpha";
    t.toPlanet = "Beta";
    t.validUntilTurn = validUntil;
    t.done = done;
    t.sendGoods.oil = oil;
    return t;
  }
};

// Bidder 3 is planets[2]: credits go from 100 to 100 - 500 = -400, and ipbms from 2 to 2 + 4 = 6
// because item 12 is paid out in that field.
TEST_F(HousekeepingTest, WinnerPaysAndReceivesTheLot) {
  std::vector<PlanetRecord> planets = {Planet("Alpha"), Planet("Beta"), Planet("Gamma")};
  planets[2].credits = 100;
  planets[2].ipbms = 2;
  StorePlanets(planets);
  StoreAuction(3, 500, 12, 4);
  SettleAuction(turn);
  PlanetRecord g = StoredPlanet(2);
  EXPECT_EQ(g.credits, -400);  // paid although it leaves credits negative
  EXPECT_EQ(g.ipbms, 6);
  EXPECT_EQ(turn.auctionWinner.view(), "Gamma");
  EXPECT_EQ(StoredPlanet(0).credits, planets[0].credits);
}

TEST_F(HousekeepingTest, AuctionsThatSettleNothing) {
  struct Case {
    const char* what;
    int16_t bidder;
    int32_t bid;
  } cases[] = {{"no bidder", 0, 500}, {"negative bidder", -1, 500}, {"bidder past the count", 3, 500},
               {"no bid", 1, 0},     {"negative bid", 2, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PlanetRecord> planets = {Planet("Alpha"), Planet("Beta")};
    StorePlanets(planets);
    // Comparing the whole player file catches a change to any field of either planet, not just to
    // credits.
    const std::string before = dir.Read(PlayerFileName(1));
    StoreAuction(c.bidder, c.bid, 1, 100);
    turn.auctionWinner = "";
    SettleAuction(turn);
    EXPECT_EQ(dir.Read(PlayerFileName(1)), before);
    EXPECT_TRUE(turn.auctionWinner.empty());
  }
  // A damaged auction file without a whole record settles nothing either.
  dir.Write(AuctionFileName(1), "abc");
  SettleAuction(turn);
  EXPECT_TRUE(turn.auctionWinner.empty());
}

// The item is the first draw plus one. The second draw's range follows the item: item 4 draws from
// 20 and counts in tens, so 19 gives (19 + 1) * 10 = 200; item 5 draws from 10 and item 10 from
// 15, both in ones, so 14 gives 15.
TEST_F(HousekeepingTest, NewAuction) {
  struct Case {
    int32_t itemDraw, quantityDraw;
    int32_t quantityRange;
    int16_t item, quantity;
  } cases[] = {
      {0, 0, 20, 1, 10},    {3, 19, 20, 4, 200}, {4, 0, 10, 5, 1},
      {8, 9, 10, 9, 10},    {9, 0, 15, 10, 1},   {11, 14, 15, 12, 15},
  };
  ctx.record.turn = 7;
  for (const auto& c : cases) {
    StoreAuction(2, 900, 3, 3);  // the old lot is replaced
    // The hook appends to this list on each draw, so it is emptied to hold just this case's calls.
    asked.clear();
    Script({c.itemDraw, c.quantityDraw});
    OpenNewAuction(ctx);
    // The order matters: the item has to be drawn first, since it selects the range of the
    // quantity draw.
    EXPECT_EQ(asked, (std::vector<int32_t>{12, c.quantityRange}));
    const std::string bytes = dir.Read(AuctionFileName(1));
    ASSERT_EQ(bytes.size(), kAuctionRecordSize);
    AuctionRecord a;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()), a);
    EXPECT_EQ(a.endTurn, 8);
    EXPECT_EQ(a.highBid, 0);
    EXPECT_EQ(a.highBidder, 0);
    EXPECT_EQ(a.item, c.item);
    EXPECT_EQ(a.quantity, c.quantity);
    EXPECT_EQ(a.reserved12, 0);
  }
}

// A record is dropped when its recipient is exactly "DEL"; "DELL" and "del" are ordinary names and
// stay. Games 4 and 12 show that files are compacted by their presence, not by a list of games.
TEST_F(HousekeepingTest, CompactionOfMessagesAndNews) {
  StoreAll<MessageRecord>(MessageFileName(1), {Message("Alpha", "one"), Message("DEL", "two"),
                                               Message("Beta", "three"), Message("DELL", "four"),
                                               Message("del", "five"), Message("DEL", "six")});
  StoreAll<MessageRecord>(MessageFileName(4), {Message("DEL", "x"), Message("DEL", "y")});
  NewsRecord kept, gone;
  kept.toPlanet = "Alpha";
  gone.toPlanet = "DEL";
  StoreAll<NewsRecord>(NewsFileName(12), {gone, kept, gone});  // no such game in the registry
  const std::string all = dir.Read(MessageFileName(1));
  CompactGameFiles(run);
  const std::string after = dir.Read(MessageFileName(1));
  // Records 0, 2, 3, 4 are kept byte for byte, in order.
  const size_t s = kMessageRecordSize;
  // Record 0, then three records starting at record 2; records 1 and 5 are the dropped ones.
  EXPECT_EQ(after, all.substr(0, s) + all.substr(2 * s, 3 * s));
  EXPECT_TRUE(dir.Exists(MessageFileName(4)));
  // When every record goes, the file stays behind with zero length instead of being removed.
  EXPECT_EQ(dir.Read(MessageFileName(4)), "");
  auto news = ReadAll<NewsRecord>(NewsFileName(12));
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].toPlanet.view(), "Alpha");
  EXPECT_FALSE(dir.Exists(kTempFileName));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));  // a missing file stays missing
}

// An offer stays while it is not done and its last valid turn is not before the turn compared
// with. At turn 8, 7 has expired, 8 is still valid, 12 is done and 13 stays. Against 1, the offer
// valid until 1 stays and the one valid until 0 goes.
TEST_F(HousekeepingTest, CompactionOfTransactions) {
  // Game 1 advanced to turn 8; game 2 did not advance (compared with 1).
  run.advancedTurn[1] = 8;
  StoreAll<TransactionRecord>(TransactionFileName(1),
                              {Offer(7, 0, 1), Offer(8, 0, 2), Offer(12, 1, 3), Offer(13, 0, 4)});
  StoreAll<TransactionRecord>(TransactionFileName(2), {Offer(1, 0, 5), Offer(0, 0, 6), Offer(3, 1, 7)});
  CompactGameFiles(run);
  auto one = ReadAll<TransactionRecord>(TransactionFileName(1));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].sendGoods.oil, 2);
  EXPECT_EQ(one[1].sendGoods.oil, 4);
  auto two = ReadAll<TransactionRecord>(TransactionFileName(2));
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].sendGoods.oil, 5);
}

// The predicate keeps every record, so the seven stray bytes alone must cause the file to be
// rewritten.
TEST_F(HousekeepingTest, CompactionDropsAPartialTail) {
  StoreAll<MessageRecord>(MessageFileName(1), {Message("Alpha", "one")});
  const std::string whole = dir.Read(MessageFileName(1));
  dir.Write(MessageFileName(1), whole + "partial");
  CompactFile(dir.File(MessageFileName(1)), kMessageRecordSize, [](const uint8_t*) { return true; });
  EXPECT_EQ(dir.Read(MessageFileName(1)), whole);
}

TEST_F(HousekeepingTest, AFileWithNothingToDropIsLeftAsItIs) {
  StoreAll<MessageRecord>(MessageFileName(1), {Message("Alpha", "one"), Message("Beta", "two")});
  const std::string before = dir.Read(MessageFileName(1));
  struct stat was {};
  ASSERT_EQ(::stat(dir.File(MessageFileName(1)).c_str(), &was), 0);
  CompactFile(dir.File(MessageFileName(1)), kMessageRecordSize, [](const uint8_t*) { return true; });
  struct stat now {};
  ASSERT_EQ(::stat(dir.File(MessageFileName(1)).c_str(), &now), 0);
  // Swapping in a temporary file would give the name a new inode, so an equal inode shows that no
  // replacement took place.
  EXPECT_EQ(now.st_ino, was.st_ino);  // not replaced
  EXPECT_EQ(dir.Read(MessageFileName(1)), before);
  EXPECT_FALSE(dir.Exists(kTempFileName));
}

// Every third record goes, beginning with record 0: 667 of the 2000 are dropped and 1333 stay in
// their order.
TEST_F(HousekeepingTest, CompactionOfAFileOfManyBlocks) {
  // Records kept and dropped on both sides of every block edge.
  std::vector<MessageRecord> messages;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    MessageRecord m = Message(i % 3 == 0 ? "DEL" : "Alpha", "message " + std::to_string(i));
    messages.push_back(m);
    if (i % 3 == 0) continue;
    uint8_t b[kMessageRecordSize];
    EncodeRecord(m, b);
    expected.append(reinterpret_cast<char*>(b), sizeof b);
  }
  StoreAll<MessageRecord>(MessageFileName(1), messages);
  // The predicate receives the raw bytes of one record and returns true to keep it.
  CompactFile(dir.File(MessageFileName(1)), kMessageRecordSize, [](const uint8_t* r) {
    MessageRecord m;
    DecodeRecord(r, m);
    return m.toPlanet.view() != "DEL";
  });
  // A plain comparison keeps a failure from printing both large files in full.
  EXPECT_TRUE(dir.Read(MessageFileName(1)) == expected) << "compacted file differs";
  EXPECT_FALSE(dir.Exists(kTempFileName));
}

}  // namespace
