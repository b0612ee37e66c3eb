// The trade offers of a game, TRANS<n>.DAT. An offer is open for its
// recipient while it is not done, pending while it is open and not held; done
// offers are invisible to every reader until the turn processor removes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

int64_t AppendTransaction(const GameContext& ctx, const TransactionRecord& record);
// Writes the record back at its index; an index naming no whole record writes
// nothing and gives false.
bool RewriteTransaction(const GameContext& ctx, const TransactionRecord& record, int64_t index);

int CountOpenTransactions(const GameContext& ctx, std::string_view planetName);
int CountPendingTransactions(const GameContext& ctx, std::string_view planetName);

// An offer found in the file: whether there is one, its index and record.
struct TransactionMatch {
  bool found = false;
  int64_t index = -1;
  TransactionRecord record;
};
// The k-th offer (from 1) open for the planet, in file order. Not found when
// there are fewer than k open offers (another node may have taken one since
// the count was made).
TransactionMatch FindOpenTransaction(const GameContext& ctx, std::string_view planetName, int k);

bool TransactionOpenFor(const TransactionRecord& record, std::string_view planetName);
bool TransactionPendingFor(const TransactionRecord& record, std::string_view planetName);

// Whether every amount of both sides is 0 or more. An offer with a negative
// amount (only a damaged file holds one) must not be accepted: it would move
// goods the other way.
bool TransactionAmountsValid(const TransactionRecord& record);

// Distance between two planets, truncated: the square root of the squared
// differences of their coordinates.
int32_t PlanetDistance(const PlanetRecord& a, const PlanetRecord& b);
// The cost of an offer between the originator and the recipient: distance
// times the sum of the eight non-credit amounts of both sides (credits travel
// free). Computed wide and limited to 0..32767, the range of the stored field.
int16_t TransactionCost(const TransactionRecord& record, const PlanetRecord& originator,
                        const PlanetRecord& recipient);
