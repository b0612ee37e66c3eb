/*
 * Drives the transaction file through append, count, find and rewrite on one shared context, then
 * checks the cost and amount rules on records held in memory. The file test depends on its order:
 * each append's zero-based position is the index that the later finds and the rewrite rely on. The
 * cost and amount tests touch no file and can run alone.
 */
#include "data/transactions.h"

#include "data_fixture.h"

namespace {

class TransactionFileTest : public DataDirTest {
 protected:
  // The oil amount serves as a tag: a found record is recognised by it as well as by its index.
  TransactionRecord Offer(const std::string& to, int held, int done, int oil = 1) {
    TransactionRecord t;
    t.fromPlanet = "Caladan";
    t.toPlanet = to;
    t.held = static_cast<uint8_t>(held);
    t.done = static_cast<uint8_t>(done);
    t.sendGoods.oil = oil;
    return t;
  }
};

TEST_F(TransactionFileTest, OpenAndPendingCountsWithHeldAndDoneOffers) {
  EXPECT_EQ(CountOpenTransactions(ctx, "Arrakis"), 0);  // no file yet
  AppendTransaction(ctx, Offer("Arrakis", 0, 0, 10));  // 0: pending
  AppendTransaction(ctx, Offer("Arrakis", 1, 0, 11));  // 1: held: open, not pending
  AppendTransaction(ctx, Offer("Arrakis", 0, 1, 12));  // 2: done: invisible
  AppendTransaction(ctx, Offer("Giedi", 0, 0, 13));    // 3: someone else's
  AppendTransaction(ctx, Offer("arrakis", 0, 0, 14));  // 4: another name
  AppendTransaction(ctx, Offer("Arrakis", 1, 1, 15));  // 5: held and done: invisible
  AppendTransaction(ctx, Offer("Arrakis", 0, 0, 16));  // 6: pending
  EXPECT_EQ(FileSize("TRANS1.DAT"), 7 * 120);
  EXPECT_EQ(CountOpenTransactions(ctx, "Arrakis"), 3);
  EXPECT_EQ(CountPendingTransactions(ctx, "Arrakis"), 2);
  EXPECT_EQ(CountOpenTransactions(ctx, "Giedi"), 1);

  // k counts from 1 over open offers in file order. For k = 3 the search passes index 2 (done), 3
  // and 4 (other names) and 5 (held and done), and lands on index 6.
  const struct {
    int k;
    int64_t index;
    int oil;
  } finds[] = {{1, 0, 10}, {2, 1, 11}, {3, 6, 16}};
  for (const auto& f : finds) {
    const TransactionMatch found = FindOpenTransaction(ctx, "Arrakis", f.k);
    ASSERT_TRUE(found.found) << f.k;
    EXPECT_EQ(found.index, f.index);
    EXPECT_EQ(found.record.sendGoods.oil, f.oil);
  }
  EXPECT_FALSE(FindOpenTransaction(ctx, "Arrakis", 4).found);
  EXPECT_FALSE(FindOpenTransaction(ctx, "Arrakis", 0).found);

  // Accepting the held one (done) rewrites it in place.
  TransactionMatch held = FindOpenTransaction(ctx, "Arrakis", 2);
  ASSERT_TRUE(held.found);
  // Setting done takes the offer out of the open count, 3 to 2. The pending count stays at 2
  // because a held offer was not in it.
  held.record.done = 1;
  EXPECT_TRUE(RewriteTransaction(ctx, held.record, held.index));
  EXPECT_EQ(CountOpenTransactions(ctx, "Arrakis"), 2);
  EXPECT_EQ(CountPendingTransactions(ctx, "Arrakis"), 2);
  EXPECT_EQ(FileSize("TRANS1.DAT"), 7 * 120);
  // Seven records have indexes 0 to 6, so 7 is one past the end and is refused.
  EXPECT_FALSE(RewriteTransaction(ctx, held.record, 7));
}

PlanetRecord At(int x, int y) {
  PlanetRecord p;
  p.locationX = static_cast<int16_t>(x);
  p.locationY = static_cast<int16_t>(y);
  return p;
}

TEST(TransactionCost, DistanceTimesUnitsOfBothSides) {
  TransactionRecord goods;
  // The eight goods sent add up to 36 and the 10 received make 46 units, the factor used in the
  // table below.
  goods.sendGoods = {1, 2, 3, 4, 5, 6, 7, 8, 1000};  // credits carry no cost
  goods.receiveGoods = {10, 0, 0, 0, 0, 0, 0, 0, 500};
  TransactionRecord credits;
  credits.sendGoods.credits = 5000;
  TransactionRecord huge;
  // 69 * 1000000 is far above the 16-bit limit, so the cost stops at 32767 instead of wrapping.
  huge.sendGoods.troops = 1000000;
  const struct {
    const char* what;
    TransactionRecord offer;
    PlanetRecord from, to;
    int cost;
  } cases[] = {
      {"3-4-5 triangle", goods, At(1, 1), At(4, 5), 5 * 46},
      {"distance truncated", goods, At(1, 1), At(2, 2), 1 * 46},   // sqrt 2
      {"corner to corner", goods, At(1, 1), At(50, 50), 69 * 46},  // sqrt 4802 = 69.3
      {"same place", goods, At(7, 7), At(7, 7), 0},
      {"credits alone", credits, At(1, 1), At(50, 50), 0},
      {"above the field", huge, At(1, 1), At(50, 50), 32767},
  };
  for (const auto& c : cases) EXPECT_EQ(TransactionCost(c.offer, c.from, c.to), c.cost) << c.what;
}

TEST(TransactionAmounts, NegativeAmountCannotBeAccepted) {
  TransactionRecord t;
  EXPECT_TRUE(TransactionAmountsValid(t));
  t.sendGoods.credits = -1;
  EXPECT_FALSE(TransactionAmountsValid(t));
  // Back to zero, so that the next refusal can come from the receiving side alone.
  t.sendGoods.credits = 0;
  t.receiveGoods.abms = -5;
  EXPECT_FALSE(TransactionAmountsValid(t));
  // A negative amount adds nothing to the cost either.
  EXPECT_EQ(TransactionCost(t, At(1, 1), At(50, 50)), 0);
}

}  // namespace
