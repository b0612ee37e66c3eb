#include "rivals/computer_play.h"

#include <algorithm>
#include <array>
#include <optional>

#include "data/auction.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/news_items.h"
#include "data/planets.h"
#include "data/season.h"
#include "data/standings.h"
#include "rules/attack_news.h"
#include "rules/auction_bank.h"
#include "rules/covert.h"
#include "rules/empire.h"
#include "rules/military.h"
#include "rules/production.h"
#include "rules/protection.h"
#include "rules/resources.h"
#include "rules/transactions.h"
#include "runtime/random.h"

namespace {

// The production table's items by number (rules/production).
constexpr int kElectronics = 1, kOilRig = 2, kOreMine = 3, kExoticMine = 4, kFoodPlant = 5, kScienceLab = 6,
              kAtt = 7, kAbm = 8, kIpbm = 9;

// What a unit of each good of the trade table is worth to a computer empire
// (its build price where it has one), in credits; the table's order.
constexpr std::array<int32_t, 9> kGoodWorth = {30, 30, 30, 12, 5, 500, 250, 1000, 1};
constexpr size_t kOil = 0, kFood = 3, kCredits = 8;


struct Visit {
  GameContext& ctx;
  ComputerMark mark;
  std::vector<std::string> done;

  Personality Plan() const { return mark.personality; }
  // A share in percent that grows with the skill: low .. low + 3 * perSkill.
  int32_t BySkill(int32_t low, int32_t perSkill) const { return low + perSkill * mark.skill; }
  void Note(std::string line) { done.push_back(std::move(line)); }
  void Store() { (void)SavePlanet(ctx, ctx.planet); }
};

int32_t FoodEaten(const PlanetRecord& p) { return std::max<int32_t>(p.population / 250, 1); }

// ---- Rates -----------------------------------------------------------------

void SetRate(Visit& v, Rate rate, int16_t wanted) {
  int16_t now = BeginRateChange(v.ctx, rate);
  for (int steps = 0; steps < 100 && now != wanted; ++steps) {
    const int16_t next = now < wanted ? RaiseRate(v.ctx, rate) : LowerRate(v.ctx, rate);
    if (next == now) break;
    now = next;
  }
  (void)StoreRates(v.ctx);
}

void ChooseRates(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  // Taxes as high as the people bear: up while content, down when not.
  int16_t tax = p.taxRate;
  if (p.contentment >= 65 && tax < 18) tax = static_cast<int16_t>(tax + 2);
  else if (p.contentment >= 50 && tax < 12) ++tax;
  else if (p.contentment < 40 && tax > 3) tax = static_cast<int16_t>(tax - 2);
  const bool armed = v.Plan() == Personality::kWarlord;
  const bool nearWar = v.ctx.record.turn * 2 >= v.ctx.record.protectionTurns;
  int16_t draft = armed ? static_cast<int16_t>(v.BySkill(4, 2)) : nearWar ? int16_t{2} : int16_t{0};
  if (p.contentment < 35) draft = 0;
  if (tax != p.taxRate) v.Note("Taxes set to " + std::to_string(tax) + " %.");
  if (draft != p.draftRate) v.Note("Draft set to " + std::to_string(draft) + " %.");
  SetRate(v, Rate::kTax, tax);
  SetRate(v, Rate::kDraft, draft);
}

// ---- Building --------------------------------------------------------------

int32_t Build(Visit& v, int item, int32_t wanted) {
  const int32_t count = std::min(wanted, MaxBuild(v.ctx, item));
  if (count <= 0 || TryBuild(v.ctx, item, count) != ProductionOutcome::kDone) return 0;
  v.Store();
  v.Note("Built " + std::to_string(count) + " " + std::string(ProductionItemAt(item).name) + ".");
  return count;
}

// The units of each resource kept back from feeding, for the facilities that
// make them.
constexpr int32_t kKeptForFacilities = 30;

// Food for the people: plants for what they eat, more when the store runs
// low, without spending the resources a rig or a mine needs.
void Feed(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  const int32_t eaten = FoodEaten(p);
  int32_t wantedPlants = eaten + eaten / 4 + 1 - p.foodPlants;
  if (p.food > 10 * eaten) wantedPlants = std::min(wantedPlants, 2);
  const ProductionItem& plant = ProductionItemAt(kFoodPlant);
  const int32_t affordable = std::min({(p.oil - kKeptForFacilities) / plant.oil, (p.ore - kKeptForFacilities) / plant.ore,
                                       (p.exotics - kKeptForFacilities) / plant.exotics});
  // Hunger comes first; otherwise the facilities keep their share.
  if (p.food >= 5 * eaten) wantedPlants = std::min(wantedPlants, affordable);
  if (wantedPlants > 0) (void)Build(v, kFoodPlant, wantedPlants);
}

// The resource the planet is shortest of: the production item that makes it.
int ShortestResourceItem(const PlanetRecord& p) {
  if (p.oil <= p.ore && p.oil <= p.exotics) return kOilRig;
  if (p.ore <= p.exotics) return kOreMine;
  return kExoticMine;
}

void BuildEconomy(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  const int32_t share = v.Plan() == Personality::kBuilder ? v.BySkill(50, 10) : v.BySkill(25, 8);
  // Part of the credits into production, the rest kept for the other plans.
  const int32_t budget = static_cast<int32_t>(int64_t{p.credits} * share / 100);
  int32_t spent = 0;
  for (int round = 0; round < 12 && spent < budget; ++round) {
    const int item = ShortestResourceItem(v.ctx.planet);
    const int32_t cost = ProductionItemAt(item).cost;
    if (Build(v, item, 1) == 0) break;
    spent += cost;
  }
  // Room for more people once the planet nears its capacity.
  const PlanetRecord& now = v.ctx.planet;
  if (v.Plan() == Personality::kBuilder && now.population > 20000 + 5000 * int32_t{now.satellites} &&
      TryBuySatellite(v.ctx) == SatelliteOutcome::kBought)
    v.Note("Bought a satellite.");
  if (v.Plan() == Personality::kBuilder && v.ctx.planet.scienceLabs < v.BySkill(2, 2)) {
    if (v.ctx.planet.electronics < 2) (void)Build(v, kElectronics, 2);
    (void)Build(v, kScienceLab, 1);
  }
}

// ---- Research --------------------------------------------------------------

Technology FavouredTechnology(const Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  if (p.diseasedPop > p.population / 20) return Technology::kMedical;
  switch (v.Plan()) {
    case Personality::kWarlord: return p.militaryTech <= p.manufacturingTech ? Technology::kMilitary
                                                                            : Technology::kManufacturing;
    case Personality::kSpy: return p.generalTech <= p.militaryTech ? Technology::kGeneral : Technology::kMilitary;
    default: return p.manufacturingTech < 100 ? Technology::kManufacturing : Technology::kGeneral;
  }
}

void Research(Visit& v) {
  int raised = 0;
  for (int n = 0; n < 40; ++n) {
    if (TryRaiseTechnology(v.ctx, FavouredTechnology(v)).outcome != TechOutcome::kRaised) break;
    ++raised;
  }
  if (raised == 0) return;
  v.Store();
  v.Note("Raised technology " + std::to_string(raised) + " times.");
}

void Care(Visit& v) {
  if (v.ctx.planet.diseasedPop > 0 && TryHealPopulation(v.ctx).outcome == HealOutcome::kHealed)
    v.Note("Healed the sick.");
  if (v.ctx.planet.contentment < 30) {
    const int32_t amount = std::min(MaxContentmentRaise(v.ctx), 10);
    if (amount > 0 && TryRaiseContentment(v.ctx, amount) == PurchaseOutcome::kDone)
      v.Note("Raised contentment by " + std::to_string(amount) + ".");
  }
}

// ---- Bank ------------------------------------------------------------------

void Bank(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  const GameRecord& g = v.ctx.record;
  // The standings count a loan twice against the planet: paid back before the end.
  const bool endNear = g.turn * 4 >= g.lastTurnOfGame * 3;
  if (p.loan > 0 && (p.credits > 2 * p.loan || endNear || p.credits > 5000)) {
    // All of it when the planet can, else half of what it holds.
    const int64_t amount = p.credits > 2 * p.loan || endNear ? MostToRepay(v.ctx)
                                                              : std::min<int64_t>(p.credits / 2, p.loan);
    if (Repay(v.ctx, amount) == BankOutcome::kDone) v.Note("Paid back " + std::to_string(amount) + " credits.");
  } else if (v.Plan() == Personality::kBuilder && p.credits < 2000 && p.loan == 0 && v.mark.skill >= 1 &&
             g.turn * 2 < g.lastTurnOfGame) {
    const BankFigures f = BankView(v.ctx);
    const int64_t amount = std::min<int64_t>(MostToBorrow(v.ctx), f.limit / 4 - f.loan);
    if (amount > 0 && Borrow(v.ctx, amount) == BankOutcome::kDone)
      v.Note("Borrowed " + std::to_string(amount) + " credits.");
  }
  (void)StoreBankPlanet(v.ctx);
}

// ---- Auction ---------------------------------------------------------------

void Bid(Visit& v) {
  const std::optional<AuctionRecord> lot = CurrentLot(v.ctx);
  if (!lot || lot->item < 1 || lot->item > 12) return;
  const int slot = FindPlanetSlot(v.ctx.record, v.ctx.planet.planetName);
  if (slot >= 0 && lot->highBidder == slot + 1) return;  // it holds the high bid already
  const int64_t worth = int64_t{LotUnitWorth(lot->item)} * lot->quantity;
  // Up to this share of the lot's worth: a trader most, the others less.
  const int32_t eager = v.Plan() == Personality::kTrader ? v.BySkill(60, 10) : v.BySkill(40, 10);
  const int64_t most = std::min<int64_t>(worth * eager / 100, v.ctx.planet.credits / 3);
  int32_t bid = BidAfter(v.ctx, OpeningBid(*lot), AmountStep::kUp);
  // A few steps above the high bid, as a caller presses the key.
  for (int steps = Random(3); steps > 0 && BidAfter(v.ctx, bid, AmountStep::kUp) <= most; --steps)
    bid = BidAfter(v.ctx, bid, AmountStep::kUp);
  if (bid > most || bid <= lot->highBid) return;
  if (TryBid(v.ctx, *lot, bid) == BidOutcome::kHighBid) v.Note("Bid " + std::to_string(bid) + " credits at the auction.");
}

// ---- Trade -----------------------------------------------------------------

int64_t Worth(const TradeGoods& goods) {
  int64_t sum = 0;
  for (size_t g = 0; g < kTradeGoods.size(); ++g) sum += int64_t{kGoodWorth[g]} * (goods.*kTradeGoods[g].slot);
  return sum;
}

// What a good is worth to this planet now: more when it is short of it.
int64_t NeedFactor(const PlanetRecord& p, size_t good) {
  if (good == kFood) return p.food < 6 * FoodEaten(p) ? 3 : 1;
  if (good < kFood) {
    const int32_t stock = good == 0 ? p.oil : good == 1 ? p.ore : p.exotics;
    return stock < 60 ? 3 : stock > 400 ? 0 : 1;
  }
  return 1;
}

int64_t WorthToMe(const PlanetRecord& p, const TradeGoods& goods) {
  int64_t sum = 0;
  for (size_t g = 0; g < kTradeGoods.size(); ++g)
    sum += NeedFactor(p, g) * kGoodWorth[g] * (goods.*kTradeGoods[g].slot);
  return sum;
}

void AnswerOffers(Visit& v) {
  // Each answer closes the offer, so the first open one is the next to answer.
  for (int answered = 0; answered < kMaxPlanets; ++answered) {
    OpenOffer offer;
    if (!ReadOpenOffer(v.ctx, 1, offer)) break;
    const std::string from(offer.record.fromPlanet.view());
    // What it receives is what the originator sends.
    const int64_t gain = WorthToMe(v.ctx.planet, offer.record.sendGoods) - Worth(offer.record.receiveGoods);
    const int64_t wanted = v.Plan() == Personality::kTrader ? Worth(offer.record.receiveGoods) / 10 : 0;
    if (gain >= wanted && AcceptOffer(v.ctx, offer).outcome == AcceptOutcome::kAccepted) {
      v.Note("Accepted the offer of " + from + ".");
      continue;
    }
    (void)RefuseOffer(v.ctx, offer);
    v.Note("Refused the offer of " + from + ".");
  }
  (void)FinishViewing(v.ctx);
}

int32_t StockOfGood(const PlanetRecord& p, size_t good) {
  return static_cast<int32_t>(std::min<int64_t>(kTradeGoods[good].stock(p), INT32_MAX));
}

// An offer for the good it is shortest of, to the planet that the report
// shows holding most of it, paid in credits (a trader also in its surplus).
void MakeOffer(Visit& v) {
  if (!TradingPossible(v.ctx)) return;
  const PlanetRecord& p = v.ctx.planet;
  size_t wanted = kFood;
  if (p.food >= 8 * FoodEaten(p)) {
    wanted = kOil;
    for (size_t g = 1; g < kFood; ++g)
      if (StockOfGood(p, g) < StockOfGood(p, wanted)) wanted = g;
    if (StockOfGood(p, wanted) >= 120) return;  // nothing it lacks
  }
  int bestSlot = -1;
  int32_t bestStock = 0;
  const int listed = PlanetsListed(v.ctx.record);
  for (int slot = 0; slot < listed; ++slot) {
    const ShownPlanet shown = JumpReported(v.ctx, slot);
    if (shown.planet.planetName == p.planetName.view()) continue;
    const int32_t stock = StockOfGood(shown.planet, wanted);
    if (stock > bestStock) {
      bestStock = stock;
      bestSlot = slot;
    }
  }
  if (bestSlot < 0 || bestStock < 100) return;
  v.ctx.other = JumpReported(v.ctx, bestSlot).planet;
  TransactionRecord offer = NewOffer(v.ctx);
  offer.toPlanet = v.ctx.other.planetName.view();
  const int presses = std::min(bestStock / 4, 200) / kTradeGoods[wanted].step;
  for (int n = 0; n < presses; ++n) (void)StepAmount(v.ctx, offer, wanted, false, true);
  const int64_t price = Worth(offer.receiveGoods) * v.BySkill(110, -5) / 100;
  const int creditPresses = static_cast<int>(price / kTradeGoods[kCredits].step) + 1;
  for (int n = 0; n < creditPresses; ++n) (void)StepAmount(v.ctx, offer, kCredits, true, true);
  offer.cost = OfferCost(v.ctx, offer);
  if (offer.sendGoods.credits + offer.cost > p.credits / 2) return;
  if (SendOffer(v.ctx, offer, true) == SendOutcome::kSent)
    v.Note("Offered " + std::to_string(offer.sendGoods.credits) + " credits to " +
           std::string(offer.toPlanet.view()) + " for " + std::string(kTradeGoods[wanted].name) + ".");
}

// ---- Arms and war ----------------------------------------------------------

void Defend(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  const bool nearWar = v.ctx.record.turn + 3 >= v.ctx.record.protectionTurns;
  if (!nearWar || p.credits < 3000) return;
  if (p.electronics < 2) (void)Build(v, kElectronics, 2);
  if (p.abms < v.BySkill(5, 3)) (void)Build(v, kAbm, 1);
  // Turrets against landings, more as the planet grows rich enough to tempt one.
  const int32_t turrets = v.BySkill(1, 2) + std::min(p.credits / 10000, 10);
  if (p.electronics < 2) (void)Build(v, kElectronics, 2);
  if (p.atts < turrets) (void)Build(v, kAtt, 2);
}

// The planet the report shows least able to stand a landing: fewest
// defenders (troops, turrets, the people who would rise) for its worth.
int WeakestTarget(Visit& v, PlanetRecord& chosen) {
  int best = -1;
  int64_t bestDefence = 0;
  const int listed = PlanetsListed(v.ctx.record);
  for (int slot = 0; slot < listed; ++slot) {
    const ShownPlanet shown = JumpReported(v.ctx, slot);
    const PlanetRecord& t = shown.planet;
    if (t.leaderAlias == v.ctx.planet.leaderAlias.view()) continue;  // its own
    const int64_t defence = int64_t{t.troops} * std::max<int16_t>(t.armyLevel, 5) / 10 +
                            int64_t{t.atts} * 200 + int64_t{t.population} / 25;
    if (best < 0 || defence < bestDefence) {
      best = slot;
      bestDefence = defence;
      chosen = t;
    }
  }
  return best;
}

// The leader of the standings as the reports show them (not itself).
int LeadingRival(Visit& v, PlanetRecord& chosen) {
  int best = -1;
  int32_t bestScore = 0;
  const int listed = PlanetsListed(v.ctx.record);
  for (int slot = 0; slot < listed; ++slot) {
    const PlanetRecord t = JumpReported(v.ctx, slot).planet;
    if (t.leaderAlias == v.ctx.planet.leaderAlias.view()) continue;
    const int32_t score = PlanetScore(t);
    if (best < 0 || score > bestScore) {
      best = slot;
      bestScore = score;
      chosen = t;
    }
  }
  return best;
}

void Arm(Visit& v) {
  const PlanetRecord& p = v.ctx.planet;
  if (p.credits < 2000) return;
  if (p.electronics < 4) (void)Build(v, kElectronics, 4);
  if (p.atts < v.BySkill(2, 2)) (void)Build(v, kAtt, 1);
  if (v.mark.skill >= 2 && p.ipbms < 3) (void)Build(v, kIpbm, 1);
}

void Wage(Visit& v) {
  if (!ProtectionOver(v.ctx) || !OtherPlanetsInGame(v.ctx)) return;
  PlanetRecord target;
  if (WeakestTarget(v, target) < 0) return;
  v.ctx.other = target;
  const std::string name(target.planetName.view());
  // Missiles first, to thin the defenders.
  if (AttackMeans(v.ctx, AttackAction::kLaunch) == MeansCheck::kEnough) {
    const int32_t count = std::min(MaxQueuedOf(v.ctx, AttackAction::kLaunch), 3);
    if (count > 0 && QueueAttack(v.ctx, AttackAction::kLaunch, count) == QueueOutcome::kQueued)
      v.Note("Launched " + std::to_string(count) + " IPBMs at " + name + ".");
  }
  // A landing when its troops outnumber what would meet them.
  const int64_t defenders = int64_t{target.troops} + target.population * 4 / 100 + int64_t{target.atts} * 160;
  const int32_t most = MaxQueuedOf(v.ctx, AttackAction::kDispatch);
  if (most > defenders * v.BySkill(18, -2) / 10) {
    if (QueueAttack(v.ctx, AttackAction::kDispatch, most) == QueueOutcome::kQueued)
      v.Note("Sent " + std::to_string(most) + " troops to land on " + name + ".");
  } else if (AttackMeans(v.ctx, AttackAction::kBombing) == MeansCheck::kEnough && v.ctx.planet.oil > 40 &&
             v.ctx.planet.ore > 40 && v.ctx.planet.exotics > 40) {
    int hits = 0;
    for (int n = v.BySkill(1, 1); n > 0; --n) {
      const BombingOutcome r = TryBombing(v.ctx).outcome;
      if (r != BombingOutcome::kSucceeded && r != BombingOutcome::kFailed) break;
      if (r == BombingOutcome::kSucceeded) ++hits;
    }
    v.Note("Bombed " + name + " (" + std::to_string(hits) + " hits).");
  }
  v.Store();
}

void Spy(Visit& v) {
  if (!OtherPlanetsInGame(v.ctx)) return;
  PlanetRecord target;
  if (LeadingRival(v, target) < 0) return;
  v.ctx.other = target;
  static constexpr std::array<CovertKind, 3> kKinds = {CovertKind::kBioWarfare, CovertKind::kLowerContentment,
                                                       CovertKind::kJam};
  const CovertKind kind = kKinds[static_cast<size_t>(Random(static_cast<int32_t>(kKinds.size())))];
  if (!CanAffordCovert(v.ctx, kind) || v.ctx.planet.credits < 3 * CovertPrice(kind)) return;
  int tries = 0;
  for (int n = v.BySkill(1, 1); n > 0 && CanAffordCovert(v.ctx, kind); --n) {
    if (TryCovertOperation(v.ctx, kind).outcome == CovertOutcome::kNoTarget) break;
    ++tries;
  }
  v.Store();
  if (tries > 0) v.Note("Covert operations against " + std::string(target.planetName.view()) + ".");
}

// The caretaker's report to the planet's player.
void TellPlayer(Visit& v) {
  if (v.done.empty()) return;
  NewsBody body;
  int line = 4;
  for (const std::string& text : v.done) {
    if (line > 15) break;
    body.emplace_back(line++, text.substr(0, 100));
  }
  WriteTurnNews(v.ctx, v.ctx.planet, "Your Caretaker's Report", body);
  v.Store();
}

bool WillAdvance(const GameRecord& g) {
  return !GameEnded(g) && g.playerCount >= g.minPlayers && g.turn < g.lastTurnOfGame;
}

}  // namespace

bool NeedsCaretaker(const GameRecord& game, const PlanetRecord& planet) {
  const int turns = CaretakerTurns(game);
  if (turns == 0 || IsComputerPlanet(planet) || IsCaretaken(planet)) return false;
  return game.turn - planet.lastTurn >= turns;
}

std::vector<std::string> PlayComputerPlanet(GameContext& ctx, int slot) {
  ctx.planet = LoadPlanet(ctx, slot);
  ctx.failedAttempts.clear();
  Visit v{ctx, MarkOf(ctx.planet), {}};
  if (v.mark.caretaken && !v.mark.computer) {
    // A caretaker keeps the planet going at the lowest skill, as a builder.
    v.mark.personality = Personality::kBuilder;
    v.mark.skill = kLowestSkill;
  } else {
    ctx.planet.lastTurn = ctx.record.turn;  // as entering play does
  }
  v.Store();
  AnswerOffers(v);
  ChooseRates(v);
  Care(v);
  Research(v);
  Feed(v);
  BuildEconomy(v);
  Bank(v);
  Bid(v);
  switch (v.Plan()) {
    case Personality::kTrader: MakeOffer(v); Defend(v); break;
    case Personality::kWarlord: Arm(v); Wage(v); break;
    case Personality::kSpy: Defend(v); Spy(v); break;
    case Personality::kBuilder: if (v.ctx.planet.food < 4 * FoodEaten(v.ctx.planet)) MakeOffer(v); Defend(v); break;
  }
  v.Store();
  ReportFailedAttempts(ctx);
  if (v.mark.caretaken && !v.mark.computer) TellPlayer(v);
  return v.done;
}

int PlayComputerEmpires(GameContext& ctx) {
  ctx.record = ReadGame(ctx);
  if (!WillAdvance(ctx.record) || !PlayerFileExists(ctx)) return 0;
  const int listed = std::min(PlanetsListed(ctx.record), PlanetRecordCount(ctx));
  int played = 0;
  for (int slot = 0; slot < listed; ++slot) {
    PlanetRecord p = LoadPlanet(ctx, slot);
    if (NeedsCaretaker(ctx.record, p)) {
      ComputerMark mark = MarkOf(p);
      mark.caretaken = true;
      SetMark(p, mark);
      (void)WritePlanetRecord(ctx, slot, p);
    }
    if (!RunByComputer(p)) continue;
    // A computer empire that played at this turn (a run repeated after a
    // stop) plays once only.
    if (IsComputerPlanet(p) && p.lastTurn >= ctx.record.turn) continue;
    (void)PlayComputerPlanet(ctx, slot);
    ++played;
  }
  return played;
}
