/*
 * Builds trade offers and settles the answers to them, treating credits as one more good of
 * kTradeGoods. Composing runs from NewOffer through StepPartner and SetOfferAmount to SendOffer;
 * answering starts with ReadOpenOffer, whose record, index and ctx.other the later calls rely on.
 * The roles swap between the two: sendGoods belong to ctx.planet while composing, but leave
 * ctx.other when the recipient accepts. Sending reserves nothing, so acceptance checks both stocks
 * again.
 */
#include "rules/transactions.h"

#include <string>

#include "data/game_action.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/transactions.h"
#include "runtime/invariant.h"
#include "runtime/shared_files.h"

namespace {

// The colours of the trading news text, each resetting the attributes first
// (the codes the game screens write with).
constexpr std::string_view kNewsWhite = "\x1b[0;1;37m";
constexpr std::string_view kNewsRed = "\x1b[0;1;31m";
constexpr std::string_view kNewsCyan = "\x1b[0;1;36m";

std::string_view OwnName(const GameContext& ctx) { return ctx.planet.planetName.view(); }

// Holds only while composing, when the player is the originator.
const PlanetRecord& Owner(const GameContext& ctx, bool send) { return send ? ctx.planet : ctx.other; }

// The good at a place of the table; the screens pass only places of their grid.
const TradeGood& GoodAt(size_t good) {
  Invariant(good < kTradeGoods.size(), "a trade good outside the table");
  return kTradeGoods[good];
}

TradeGoods& Side(TransactionRecord& offer, bool send) { return send ? offer.sendGoods : offer.receiveGoods; }

// Both planets hold what they give.
bool BothHoldTheirGoods(const GameContext& ctx, const TransactionRecord& offer) {
  for (const TradeGood& good : kTradeGoods) {
    // ctx.planet is the recipient here, so it gives what the offer asks to receive.
    if (good.stock(ctx.planet) < offer.receiveGoods.*good.slot) return false;
    if (good.stock(ctx.other) < offer.sendGoods.*good.slot) return false;
  }
  return true;
}

// The originator pays the transport cost; what his credits do not cover
// becomes loan.
void ChargeCost(PlanetRecord& originator, int16_t cost) {
  const int64_t credits = int64_t{originator.credits} - cost;
  if (credits < 0) {
    // Subtracting the negative remainder adds the shortfall: credits 300, cost 450 and loan 1000
    // give credits 0 and loan 1150. A loan at the field's largest value stays there.
    originator.loan = static_cast<int32_t>(
        std::min<int64_t>(int64_t{originator.loan} - credits, std::numeric_limits<int32_t>::max()));
    originator.credits = 0;
  } else {
    originator.credits = static_cast<int32_t>(credits);
  }
}

}  // namespace

bool TradingPossible(const GameContext& ctx) { return ctx.record.playerCount >= 2; }

TransactionRecord NewOffer(const GameContext& ctx) {
  TransactionRecord offer;
  offer.fromPlanet = OwnName(ctx);
  return offer;
}

void StepPartner(GameContext& ctx, int& slot, bool forward) {
  const int count = PlanetsListed(ctx.record);
  // Bounded by the number of planets, so the search ends even when the player's planet is the only
  // one, which then stays in ctx.other.
  for (int tries = 0; tries < count; ++tries) {
    ctx.other = forward ? NextPlanet(ctx, slot) : PreviousPlanet(ctx, slot);
    if (ctx.other.planetName != ctx.planet.planetName) break;
  }
}

bool GoodOffered(const GameContext& ctx, size_t good, bool send) {
  return GoodAt(good).stock(Owner(ctx, send)) > 0;
}

int64_t OfferAmountLimit(const GameContext& ctx, size_t good, bool send) {
  // A negative stock counts as 0, since std::clamp in SetOfferAmount needs an upper bound no lower
  // than its 0.
  return std::max<int64_t>(0, GoodAt(good).stock(Owner(ctx, send)));
}

int32_t SetOfferAmount(const GameContext& ctx, TransactionRecord& offer, size_t good, bool send, int64_t amount) {
  int32_t& stored = Side(offer, send).*GoodAt(good).slot;
  stored = static_cast<int32_t>(std::clamp<int64_t>(amount, 0, OfferAmountLimit(ctx, good, send)));
  return stored;
}

int32_t StepAmount(const GameContext& ctx, TransactionRecord& offer, size_t good, bool send, bool add) {
  const TradeGood& g = GoodAt(good);
  const int64_t amount = Side(offer, send).*g.slot;
  // With 12 oil held and 10 offered, Add asks for 15 and stores 12; Subtract then gives 7, not 10.
  return SetOfferAmount(ctx, offer, good, send, amount + (add ? g.step : -g.step));
}

int16_t OfferCost(const GameContext& ctx, const TransactionRecord& offer) {
  return TransactionCost(offer, ctx.planet, ctx.other);
}

bool NothingToTrade(const TransactionRecord& offer) {
  // Goods other than credits count only through the cost, so offer.cost must be set before
  // SendOffer asks.
  return int64_t{offer.cost} + offer.sendGoods.credits + offer.receiveGoods.credits == 0;
}

SendOutcome SendOffer(GameContext& ctx, TransactionRecord& offer, bool confirmed) {
  offer.validUntilTurn = static_cast<int16_t>(ctx.record.turn + kOfferValidTurns);
  // Emptiness is tested before the confirmation, so an empty offer gives kNothingToTrade either
  // way.
  if (NothingToTrade(offer)) return SendOutcome::kNothingToTrade;
  if (!confirmed) return SendOutcome::kAborted;
  ActionScope action(ctx);
  AppendTransaction(ctx, offer);
  ctx.other.newTransactionsFlag = 1;
  SavePlanet(ctx, ctx.other);
  action.Commit();
  return SendOutcome::kSent;
}

int OpenOffersWaiting(const GameContext& ctx) {
  return FileExists(GamePath(ctx, TransactionFileName(ctx.game))) ? OpenOfferCount(ctx) : 0;
}

int OpenOfferCount(const GameContext& ctx) { return CountOpenTransactions(ctx, OwnName(ctx)); }

bool ReadOpenOffer(GameContext& ctx, int k, OpenOffer& offer) {
  const TransactionMatch match = FindOpenTransaction(ctx, OwnName(ctx), k);
  if (!match.found) return false;
  offer.record = match.record;
  offer.index = match.index;
  // A missing originator still replaces ctx.other, so originatorFound must be checked before that
  // record is used.
  PlanetMatch originator = FindPlanetRecord(ctx, offer.record.fromPlanet.view());
  offer.originatorFound = originator.slot >= 0;
  ctx.other = originator.record;
  return true;
}

AcceptResult AcceptOffer(GameContext& ctx, OpenOffer& offer) {
  if (!offer.originatorFound) return {AcceptOutcome::kOriginatorGone};
  // SettleOffer repeats this test; asking it here first is what tells kNoRoom from kInsufficient.
  if (!OfferFits(ctx, offer.record)) return {AcceptOutcome::kNoRoom};
  // Both planets, the offer marked done and the originator's news are stored
  // at once: never goods or credits on one side only.
  ActionScope action(ctx);
  if (!SettleOffer(ctx, offer.record)) return {AcceptOutcome::kInsufficient};
  offer.record.done = 1;
  RewriteTransaction(ctx, offer.record, offer.index);
  WriteTradingNews(ctx, offer.record);
  // Set after settling and before the save, so one SavePlanet stores the originator's new stocks
  // and the flag.
  ctx.other.newNewsFlag = 1;
  SavePlanet(ctx, ctx.other);
  SavePlanet(ctx, ctx.planet);
  action.Commit();
  return {AcceptOutcome::kAccepted, OpenOfferCount(ctx)};
}

void HoldOffer(const GameContext& ctx, OpenOffer& offer) {
  offer.record.held = 1;
  RewriteTransaction(ctx, offer.record, offer.index);
}

int RefuseOffer(const GameContext& ctx, OpenOffer& offer) {
  offer.record.done = 1;
  RewriteTransaction(ctx, offer.record, offer.index);
  return OpenOfferCount(ctx);
}

bool FinishViewing(GameContext& ctx) {
  const bool cleared = CountPendingTransactions(ctx, OwnName(ctx)) == 0;
  if (cleared) ctx.planet.newTransactionsFlag = 0;
  SavePlanet(ctx, ctx.planet);
  return cleared;
}

bool OfferFits(const GameContext& ctx, const TransactionRecord& offer) {
  for (const TradeGood& good : kTradeGoods) {
    const int64_t sent = offer.sendGoods.*good.slot;
    const int64_t asked = offer.receiveGoods.*good.slot;
    // The net change counts: a recipient with 32760 ATTs who is sent 10 would reach 32770, past
    // 32767, but giving 5 in return ends at 32765 and fits.
    if (good.stock(ctx.planet) + sent - asked > good.most) return false;
    if (good.stock(ctx.other) + asked - sent > good.most) return false;
  }
  return true;
}

bool SettleOffer(GameContext& ctx, const TransactionRecord& offer) {
  // All tests come before the first store, because store clamps: without OfferFits the excess over
  // a field's range would vanish.
  if (!TransactionAmountsValid(offer) || !OfferFits(ctx, offer) || !BothHoldTheirGoods(ctx, offer)) return false;
  for (const TradeGood& good : kTradeGoods) {
    const int64_t sent = offer.sendGoods.*good.slot;
    const int64_t asked = offer.receiveGoods.*good.slot;
    good.store(ctx.planet, good.stock(ctx.planet) + sent - asked);
    good.store(ctx.other, good.stock(ctx.other) + asked - sent);
  }
  // Charged after the loop, so credits the originator receives help pay: with 100 held, 500
  // received and a cost of 200 he keeps 400 and takes no loan.
  ChargeCost(ctx.other, offer.cost);
  return true;
}

void WriteTradingNews(const GameContext& ctx, const TransactionRecord& offer) {
  NewsRecord news;
  // The news travels back, so the offer's sender is its addressee; AcceptOffer sets that planet's
  // News flag.
  news.toPlanet = offer.fromPlanet.view();
  news.fromPlanet = offer.toPlanet.view();
  news.sentTurn = ctx.record.turn;
  news.lines[0] = std::string(14, ' ') + std::string(kNewsWhite) + "Subject" + std::string(kNewsRed) + ": " +
                  std::string(kNewsCyan) + "Trading!";
  news.lines[3] = std::string(7, ' ') + std::string(kNewsWhite) + std::string(offer.toPlanet.view()) +
                  " has accepted your";
  news.lines[4] = "     transaction you sent him.  The";
  news.lines[5] = "     appropriate resources have been added";
  news.lines[6] = "     to/taken from your inventory.";
  AppendNewsRecord(ctx, news);
}
