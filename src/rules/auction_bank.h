// The auction and the bank on the game context: raising the high bid on the
// game's current lot (paid and delivered at the next turn advance), borrowing
// up to the planet's loan limit and paying the loan back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/game_context.h"

// One press on an amount prompt: up, down, or a key that only applies the
// prompt's limits.
enum class AmountStep { kNone, kUp, kDown };

// ---- Auction ----

// What building the lot would cost: quantity x the item's costs in credits
// and resources. `known` is false for a lot of a resource (it shows no value).
struct LotWorth {
  bool known = false;
  int64_t credits = 0, oil = 0, ore = 0, exotics = 0, electronics = 0;
};
LotWorth LotBuildCost(const AuctionRecord& lot);

// The largest bid there is.
constexpr int32_t kMaxBid = 32767;
// The bid after one step down / up: steps of 10, 50, 100 and 500 by the size
// of the bid, so that up and down pass through the same values.
int32_t BidStepDown(int32_t bid);
int32_t BidStepUp(int32_t bid);

// The game's lot, read fresh; none when the game has no auction file.
std::optional<AuctionRecord> CurrentLot(const GameContext& ctx);
// The name of the lot's high bidder; "None" when no bid is held or the bidder
// is outside the planets listed (a damaged file).
std::string HighBidderName(const GameContext& ctx, const AuctionRecord& lot);

// The most the planet played can bid: its credits, at most the largest bid,
// never below 0.
int32_t HighestBid(const GameContext& ctx);
// A bid prompt starts at the lot's high bid, held within 0 and the largest bid.
int32_t OpeningBid(const AuctionRecord& lot);
// The bid after one press: stepped, then held within 0 and HighestBid.
int32_t BidAfter(const GameContext& ctx, int32_t bid, AmountStep step);

enum class BidOutcome {
  kHighBid,          // the planet played holds the high bid now; the lot is stored
  kNotAboveHighBid,  // not above the lot's high bid: nothing changes
  kOutOfRange,       // below 0 or above HighestBid: nothing changes
  kNotListed,        // the planet played is not listed in the game: nothing changes
};

// Makes `bid` the high bid on `lot` (the lot as read when the prompt opened)
// for the planet played and writes the lot back; no credits are taken now.
BidOutcome TryBid(const GameContext& ctx, AuctionRecord lot, int32_t bid);

// ---- Bank ----

// The bank's step on its amount prompt.
constexpr int32_t kBankAmountStep = 100;

// What the bank screen shows of the planet played.
struct BankFigures {
  int32_t limit = 1;         // the loan limit, at least 1
  int32_t loan = 0;
  int64_t sharePercent = 0;  // the loan in percent of the limit, rounded
  int64_t interestDue = 0;   // the interest of one turn (6.75 %), rounded
};
BankFigures BankView(const GameContext& ctx);

// The most the planet can borrow now (up to its limit, never more than its
// credits can hold) or pay back (its credits, at most the loan); either may be
// below 0, when nothing can be.
int64_t MostToBorrow(const GameContext& ctx);
int64_t MostToRepay(const GameContext& ctx);
// The amount after one press: a step of 100, then held within 0 and `most`.
int64_t BankAmountAfter(int64_t amount, AmountStep step, int64_t most);

enum class BankOutcome {
  kDone,         // carried out (an amount of 0 changes nothing)
  kOutOfRange,   // below 0 or above the most there is: nothing changes
};

// Adds the amount to the loan and to the credits.
BankOutcome Borrow(GameContext& ctx, int64_t amount);
// Takes the amount off the loan and off the credits.
BankOutcome Repay(GameContext& ctx, int64_t amount);
// Stores the planet played as the bank leaves it; false when its slot could
// not be written (see SavePlanet).
void StoreBankPlanet(const GameContext& ctx);
