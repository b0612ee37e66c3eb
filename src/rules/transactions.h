// Trade offers between two planets: composing one (the amounts within the
// owners' stocks, the transport cost, sending it to the partner) and the
// recipient's answers to an open offer (accept, hold, delete). During both the
// partner is ctx.other: the chosen planet while composing, the originator of
// the offer shown while viewing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

namespace trade_detail {
template <typename T, T PlanetRecord::*field>
int64_t Stock(const PlanetRecord& p) {
  return p.*field;
}
// Stocks are changed wide and stored back within their field's range.
template <typename T, T PlanetRecord::*field>
void Store(PlanetRecord& p, int64_t value) {
  p.*field = static_cast<T>(
      std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
}  // namespace trade_detail

// One of the nine goods an offer carries, in the grid's order.
struct TradeGood {
  std::string_view name;
  int32_t step;  // what one press of Add or Subtract changes
  int32_t TradeGoods::*slot;
  int64_t (*stock)(const PlanetRecord&);
  void (*store)(PlanetRecord&, int64_t);
  int64_t most;  // the largest value the planet field holds
};

#define VANTO_GOOD(type, field)                                                                         \
  &trade_detail::Stock<type, &PlanetRecord::field>, &trade_detail::Store<type, &PlanetRecord::field>, \
      std::numeric_limits<type>::max()
inline constexpr std::array<TradeGood, 9> kTradeGoods = {{
    {"Oil", 5, &TradeGoods::oil, VANTO_GOOD(int32_t, oil)},
    {"Ore", 5, &TradeGoods::ore, VANTO_GOOD(int32_t, ore)},
    {"Exotics", 5, &TradeGoods::exotics, VANTO_GOOD(int32_t, exotics)},
    {"Food", 5, &TradeGoods::food, VANTO_GOOD(int32_t, food)},
    {"Troops", 10, &TradeGoods::troops, VANTO_GOOD(int32_t, troops)},
    {"ATTs", 1, &TradeGoods::atts, VANTO_GOOD(int16_t, atts)},
    {"ABMs", 1, &TradeGoods::abms, VANTO_GOOD(int16_t, abms)},
    {"IPBMs", 1, &TradeGoods::ipbms, VANTO_GOOD(int16_t, ipbms)},
    {"Credits", 250, &TradeGoods::credits, VANTO_GOOD(int32_t, credits)},
}};
#undef VANTO_GOOD

// How many turns a new offer stays open.
inline constexpr int kOfferValidTurns = 5;

// ---- Composing an offer (ctx.other is the partner) ----

// Whether the game has a planet to trade with (two planets at least).
bool TradingPossible(const GameContext& ctx);
// A new, empty offer from the player's planet.
TransactionRecord NewOffer(const GameContext& ctx);
// Steps the partner's slot to the next (or previous) planet of the game that
// is not the player's own, wrapping round, and reads it into ctx.other. A slot
// of -1 starts before the first planet.
void StepPartner(GameContext& ctx, int& slot, bool forward);
// Whether the owner of one side holds any of the good (the player for the SEND
// side, the partner for the other); an amount can be set only then.
bool GoodOffered(const GameContext& ctx, size_t good, bool send);
// One press of Add (or Subtract) on an amount of the offer: the good's step,
// kept within 0 and what the side's owner holds. Returns the new amount.
int32_t StepAmount(const GameContext& ctx, TransactionRecord& offer, size_t good, bool send, bool add);
// The most of the good the side's owner can put into an offer: what it holds.
int64_t OfferAmountLimit(const GameContext& ctx, size_t good, bool send);
// Sets an amount of the offer, held within 0 and that limit; returns it.
int32_t SetOfferAmount(const GameContext& ctx, TransactionRecord& offer, size_t good, bool send, int64_t amount);
// The transport cost the player would pay for the offer.
int16_t OfferCost(const GameContext& ctx, const TransactionRecord& offer);
// Whether the offer carries nothing worth sending: no cost and no credits on
// either side.
bool NothingToTrade(const TransactionRecord& offer);

enum class SendOutcome {
  kSent,
  kAborted,         // the player did not confirm
  kNothingToTrade,  // confirmed, but nothing to send or receive: not written
};
// The end of composing: the offer (addressed and costed) gets its last valid
// turn; when confirmed and not empty it is written to the transaction file and
// the partner is told through its Transactions flag, stored as one action.
SendOutcome SendOffer(GameContext& ctx, TransactionRecord& offer, bool confirmed);

// ---- Answering the offers addressed to the player (ctx.other: originator) ----

// An open offer as the recipient sees it: the record, its index in the file and
// whether its originator is still in the game.
struct OpenOffer {
  TransactionRecord record;
  int64_t index = 0;
  bool originatorFound = false;
};

// The offers open for the player (0 when the game has no transaction file).
int OpenOffersWaiting(const GameContext& ctx);
// The same count, taken again while viewing.
int OpenOfferCount(const GameContext& ctx);
// The k-th (from 1) open offer for the player, with its originator read into
// ctx.other (an empty record when no planet carries that name). False when
// fewer than k offers are open (another node may have taken one meanwhile).
bool ReadOpenOffer(GameContext& ctx, int k, OpenOffer& offer);

enum class AcceptOutcome {
  kAccepted,
  kOriginatorGone,  // no planet of the game carries the originator's name
  kNoRoom,          // a stock would pass the largest value its field holds
  kInsufficient,    // either side no longer holds what it gives
};
struct AcceptResult {
  AcceptOutcome outcome;
  int open = 0;  // the offers still open after an acceptance
};
// Accepting the offer: both planets are settled (see SettleOffer), the offer is
// marked done and written back, the originator is told by a "Trading!" news
// item and stored with its News flag set, and the player's planet is stored,
// all as one action (data/game_action); then the open offers are counted
// again. A refusal changes nothing.
AcceptResult AcceptOffer(GameContext& ctx, OpenOffer& offer);
// Holding the offer: it stays open but no longer keeps the Transactions tab lit.
void HoldOffer(const GameContext& ctx, OpenOffer& offer);
// Deleting (refusing) the offer: marked done and written back. Returns the
// offers still open.
int RefuseOffer(const GameContext& ctx, OpenOffer& offer);
// Leaving the offers: when none is pending (open and not held) the player's
// Transactions flag is cleared; the player's planet is stored either way.
// Returns whether the flag was cleared.
bool FinishViewing(GameContext& ctx);

// Whether both planets can hold what the offer would leave them (no stock
// carried past its field's largest value).
bool OfferFits(const GameContext& ctx, const TransactionRecord& offer);
// Settles an offer between ctx.planet (the recipient) and ctx.other (the
// originator) when both still hold what they give and it fits: goods change
// hands and the originator pays the cost, a shortfall becoming loan. False,
// and nothing changed, otherwise.
bool SettleOffer(GameContext& ctx, const TransactionRecord& offer);
// The "Trading!" news item that tells the originator of an accepted offer.
void WriteTradingNews(const GameContext& ctx, const TransactionRecord& offer);
