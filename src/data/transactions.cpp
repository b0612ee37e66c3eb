/*
 * Finds, counts, stores and prices the trade offers of a game. The readers scan the offer file
 * from its start and share the same two tests, so a count and a later search agree on what is
 * open. Writing goes through the game action layer instead, by the index that a search gave. The
 * price comes from the records passed in alone and touches no file.
 */
#include "data/transactions.h"

#include <algorithm>
#include <cmath>

#include "data/game_action.h"
#include "data/record_file.h"

namespace {

std::string TransactionFile(const GameContext& ctx) { return GamePath(ctx, TransactionFileName(ctx.game)); }

int CountWhere(const GameContext& ctx, std::string_view planetName,
               bool (*test)(const TransactionRecord&, std::string_view)) {
  int count = 0;
  // The callback returns true to go on with the scan; a count has to see every record.
  record_file::Scan<TransactionRecord>(TransactionFile(ctx),
                                       [&](const TransactionRecord& r, int64_t) {
                                         if (test(r, planetName)) ++count;
                                         return true;
                                       });
  return count;
}

int64_t GoodsUnits(const TradeGoods& g) {
  // Only a damaged record holds negative amounts; they add nothing.
  int64_t units = 0;
  // The sum is 64 bits wide because eight large 32-bit amounts would overflow 32 bits. Credits are
  // left out, so they add nothing to the cost.
  for (int32_t amount : {g.oil, g.ore, g.exotics, g.food, g.troops, g.atts, g.ipbms, g.abms})
    units += std::max<int32_t>(amount, 0);
  return units;
}

bool GoodsValid(const TradeGoods& g) {
  // Unlike GoodsUnits this list includes credits, as a negative credit amount would also reverse
  // the payment.
  for (int32_t amount :
       {g.oil, g.ore, g.exotics, g.food, g.troops, g.atts, g.ipbms, g.abms, g.credits})
    if (amount < 0) return false;
  return true;
}

}  // namespace

int64_t AppendTransaction(const GameContext& ctx, const TransactionRecord& record) {
  return AppendGameRecord(ctx, ActionFile::kTransactions, record);
}

bool RewriteTransaction(const GameContext& ctx, const TransactionRecord& record, int64_t index) {
  return RewriteGameRecord(ctx, ActionFile::kTransactions, index, record);
}

bool TransactionOpenFor(const TransactionRecord& record, std::string_view planetName) {
  return record.toPlanet == planetName && record.done == 0;
}

bool TransactionPendingFor(const TransactionRecord& record, std::string_view planetName) {
  return TransactionOpenFor(record, planetName) && record.held == 0;
}

int CountOpenTransactions(const GameContext& ctx, std::string_view planetName) {
  return CountWhere(ctx, planetName, TransactionOpenFor);
}

int CountPendingTransactions(const GameContext& ctx, std::string_view planetName) {
  return CountWhere(ctx, planetName, TransactionPendingFor);
}

TransactionMatch FindOpenTransaction(const GameContext& ctx, std::string_view planetName, int k) {
  TransactionMatch found;
  // Offers are numbered from 1, so zero or less matches none and the file is not read.
  if (k < 1) return found;
  int seen = 0;
  record_file::Scan<TransactionRecord>(TransactionFile(ctx), [&](const TransactionRecord& r, int64_t i) {
    if (!TransactionOpenFor(r, planetName)) return true;
    // Only open offers are counted: with open offers at indexes 0 and 2 and a done one at 1, k = 2
    // gives index 2. The index is the place in the file, which RewriteTransaction needs, not k.
    if (++seen < k) return true;
    found = {true, i, r};
    return false;
  });
  return found;
}


bool TransactionAmountsValid(const TransactionRecord& record) {
  return GoodsValid(record.sendGoods) && GoodsValid(record.receiveGoods);
}

int32_t PlanetDistance(const PlanetRecord& a, const PlanetRecord& b) {
  // One side is made a double before subtracting, so the difference cannot overflow an integer.
  // Offsets of 3 and 5 give the root of 34, 5.83, and so 5.
  const double dx = static_cast<double>(a.locationX) - b.locationX;
  const double dy = static_cast<double>(a.locationY) - b.locationY;
  return static_cast<int32_t>(std::trunc(std::sqrt(dy * dy + dx * dx)));
}

int16_t TransactionCost(const TransactionRecord& record, const PlanetRecord& originator,
                        const PlanetRecord& recipient) {
  const int64_t units = GoodsUnits(record.sendGoods) + GoodsUnits(record.receiveGoods);
  const int64_t cost = int64_t{PlanetDistance(originator, recipient)} * units;
  // Limiting comes before narrowing, or a large cost would wrap: distance 300 times 200 units is
  // 60000 and is stored as 32767. Distance 0 makes the offer free.
  return static_cast<int16_t>(std::clamp<int64_t>(cost, 0, 32767));
}
