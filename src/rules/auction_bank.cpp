/*
 * Works out and applies auction bids, loans and repayments for the planet in ctx.planet. A
 * prompt's amount moves through BidAfter or BankAmountAfter and ends in TryBid, Borrow or Repay,
 * which check the range again before they change anything. An accepted bid is written to the
 * auction at once, while Borrow and Repay change only the planet in memory until StoreBankPlanet
 * is called.
 */
#include "rules/auction_bank.h"

#include <algorithm>

#include "data/auction.h"
#include "data/field_limits.h"
#include "data/planets.h"
#include "rules/production.h"

namespace {

// Interest per turn: 6.75 percent, as 675 / 10000.
constexpr int64_t kInterestPerTenThousand = 675;

// A ratio of integers rounded with halves away from zero.
int64_t RoundRatio(int64_t numerator, int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Doubling both sides keeps the half exact for odd denominators: 5/2 gives (10 + 2) / 4 = 3. The
  // negative branch mirrors this, so -5/2 gives -3.
  if (numerator >= 0) return (2 * numerator + denominator) / (2 * denominator);
  return -((-2 * numerator + denominator) / (2 * denominator));
}

int32_t Stepped(int32_t bid, AmountStep step) {
  if (step == AmountStep::kDown) return BidStepDown(bid);
  if (step == AmountStep::kUp) return BidStepUp(bid);
  return bid;
}

}  // namespace

int32_t BidStepDown(int32_t bid) {
  // The comparisons are strict here but >= in BidStepUp, so a boundary value takes the smaller
  // step down: 1000 goes down to 950 and up to 1100, and one press back from either returns to
  // 1000.
  if (bid > 10000) return bid - 500;
  if (bid > 1000) return bid - 100;
  if (bid > 100) return bid - 50;
  return bid - 10;
}

int32_t BidStepUp(int32_t bid) {
  if (bid >= 10000) return bid + 500;
  if (bid >= 1000) return bid + 100;
  if (bid >= 100) return bid + 50;
  return bid + 10;
}

LotWorth LotBuildCost(const AuctionRecord& lot) {
  LotWorth w;
  const auto count = AuctionLotCount(lot.item);
  if (count == nullptr) return w;
  for (const ProductionItem& it : kProductionTable) {
    if (it.count16 != count) continue;
    const int64_t q = std::max<int16_t>(lot.quantity, 0);
    w = {true, q * it.cost, q * it.oil, q * it.ore, q * it.exotics, q * it.electronics};
  }
  return w;
}

std::optional<AuctionRecord> CurrentLot(const GameContext& ctx) {
  if (!AuctionExists(ctx)) return std::nullopt;
  return ReadAuction(ctx);
}

std::string HighBidderName(const GameContext& ctx, const AuctionRecord& lot) {
  // highBidder is the slot plus one, as TryBid stores it, so 1 stands for the first planet listed.
  if (lot.highBidder < 1 || lot.highBidder > PlanetsListed(ctx.record)) return "None";
  return ctx.record.planetNames[static_cast<size_t>(lot.highBidder - 1)].str();
}

int32_t HighestBid(const GameContext& ctx) { return std::max<int32_t>(std::min(ctx.planet.credits, kMaxBid), 0); }

int32_t OpeningBid(const AuctionRecord& lot) { return std::clamp<int32_t>(lot.highBid, 0, kMaxBid); }

int32_t BidAfter(const GameContext& ctx, int32_t bid, AmountStep step) {
  return std::clamp(Stepped(bid, step), 0, HighestBid(ctx));
}

BidOutcome TryBid(const GameContext& ctx, AuctionRecord lot, int32_t bid) {
  if (bid < 0 || bid > HighestBid(ctx)) return BidOutcome::kOutOfRange;
  // An equal bid is refused too: against a high bid of 300, the lowest that passes is 301.
  if (bid <= lot.highBid) return BidOutcome::kNotAboveHighBid;
  const int slot = FindPlanetSlot(ctx.record, ctx.planet.planetName);
  if (slot < 0) return BidOutcome::kNotListed;
  lot.highBidder = static_cast<int16_t>(slot + 1);
  lot.highBid = bid;
  WriteAuction(ctx, lot);
  return BidOutcome::kHighBid;
}

BankFigures BankView(const GameContext& ctx) {
  BankFigures f;
  // LoanLimit is at least 1 already; the bank holds to that on its own too.
  f.limit = std::max<int32_t>(LoanLimit(ctx.planet), 1);
  f.loan = ctx.planet.loan;
  f.sharePercent = RoundRatio(int64_t{f.loan} * 100, f.limit);
  // A loan of 1000 gives 675000 / 10000 = 67.5, so 68 is due.
  f.interestDue = RoundRatio(int64_t{f.loan} * kInterestPerTenThousand, 10000);
  return f;
}

int64_t MostToBorrow(const GameContext& ctx) {
  return std::min(int64_t{BankView(ctx).limit} - ctx.planet.loan, Headroom(ctx.planet.credits));
}

int64_t MostToRepay(const GameContext& ctx) { return std::min(ctx.planet.credits, ctx.planet.loan); }

int64_t BankAmountAfter(int64_t amount, AmountStep step, int64_t most) {
  if (step == AmountStep::kDown) amount -= kBankAmountStep;
  if (step == AmountStep::kUp) amount += kBankAmountStep;
  // The upper limit is applied first so that a negative `most` still ends at 0. With `most` at
  // 250, an amount of 200 steps up to 250 and then down to 150.
  if (amount > most) amount = most;
  if (amount < 0) amount = 0;
  return amount;
}

BankOutcome Borrow(GameContext& ctx, int64_t amount) {
  // The inner max lets an amount of 0 succeed even when MostToBorrow is negative, as it is for a
  // loan already above the limit.
  if (amount < 0 || amount > std::max<int64_t>(MostToBorrow(ctx), 0)) return BankOutcome::kOutOfRange;
  ctx.planet.loan = static_cast<int32_t>(ctx.planet.loan + amount);
  ctx.planet.credits = static_cast<int32_t>(ctx.planet.credits + amount);
  return BankOutcome::kDone;
}

BankOutcome Repay(GameContext& ctx, int64_t amount) {
  if (amount < 0 || amount > std::max<int64_t>(MostToRepay(ctx), 0)) return BankOutcome::kOutOfRange;
  ctx.planet.loan = static_cast<int32_t>(ctx.planet.loan - amount);
  ctx.planet.credits = static_cast<int32_t>(ctx.planet.credits - amount);
  return BankOutcome::kDone;
}

void StoreBankPlanet(const GameContext& ctx) { SavePlanet(ctx, ctx.planet); }
