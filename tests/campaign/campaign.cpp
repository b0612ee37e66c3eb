#include "campaign/campaign.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "data/game_lock.h"
#include "data/games.h"
#include "data/new_game.h"
#include "data/planets.h"
#include "data/season.h"
#include "door/door_session.h"
#include "door/serial.h"
#include "lobby/join_game.h"
#include "platform/terminal.h"
#include "rules/attack_news.h"
#include "rules/auction_bank.h"
#include "rules/covert.h"
#include "rules/create_game.h"
#include "rules/empire.h"
#include "rules/join_game.h"
#include "rules/messages.h"
#include "rules/military.h"
#include "rules/production.h"
#include "rules/resources.h"
#include "rules/transactions.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_line.h"

namespace campaign {
namespace {

constexpr int kGame = 1;

// The campaign's game in the current directory (the campaign's), for the
// campaign's own reads and writes between the visits.
const GameContext& Game() {
  static const GameContext game = [] {
    GameContext c;
    c.game = kGame;
    return c;
  }();
  return game;
}

class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(gen_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  template <class T>
  const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))]; }
  uint32_t Next() { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

std::string Repeat(char key, int times) { return std::string(static_cast<size_t>(std::max(times, 0)), key); }

// An amount chosen with the raise and lower keys: none, one, a few, many,
// far more than any maximum, or first down past zero and then up.
std::string Presses(Dice& dice, char up = '6', char down = '4') {
  switch (dice.Int(0, 5)) {
    case 0: return "";
    case 1: return std::string(1, up);
    case 2: return Repeat(up, dice.Int(2, 30));
    case 3: return Repeat(up, dice.Int(100, 400));
    case 4: return Repeat(up, dice.Int(2000, 6000));
    default: return Repeat(down, dice.Int(1, 50)) + Repeat(up, dice.Int(0, 20));
  }
}

// Typed text: mostly letters, now and then a blank, a digit or a byte of the
// upper half of the code page.
std::string Text(Dice& dice, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) {
    const int kind = dice.Int(0, 19);
    if (kind == 0)
      s += ' ';
    else if (kind == 1)
      s += static_cast<char>('0' + dice.Int(0, 9));
    else if (kind == 2)
      s += static_cast<char>(dice.Int(0x80, 0xFE));
    else
      s += static_cast<char>('a' + dice.Int(0, 25));
  }
  return s;
}

std::string Cursor(Dice& dice, int most) { return Repeat(dice.Chance(70) ? '2' : '8', dice.Int(0, most)); }
std::string OneOf(Dice& dice, std::string_view keys, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += keys[static_cast<size_t>(dice.Int(0, static_cast<int>(keys.size()) - 1))];
  return s;
}

// The in-game actions, each from the main menu back to it. A refusal on the
// way (no funds, the protection, nothing to read) leaves keys over, which the
// menus pass over or take as they come: the campaign goes on from wherever
// they lead, and a visit that loses its way ends as a silent caller does.
using Action = std::function<std::string(Dice&)>;

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = {
      // Empire: report, switching, rates, auction, bank.
      [](Dice& d) { return "EP" + OneOf(d, "NPJ", d.Int(0, 6)) + "XM"; },
      [](Dice& d) { return "ES" + Cursor(d, 5) + "\rM"; },
      [](Dice& d) { return "ET" + Presses(d, '6', '4') + "\rM"; },
      [](Dice& d) { return "ED" + Presses(d, '6', '4') + "\rM"; },
      [](Dice& d) { return "EAB" + Presses(d, '6', '4') + "\rXM"; },
      [](Dice& d) { return "EL" + Cursor(d, 2) + "\r" + Presses(d, '6', '4') + "\rXM"; },
      // Trading: read, write, offers, news.
      [](Dice& d) { return "TR" + OneOf(d, "DHN", d.Int(0, 4)) + "QM"; },
      [](Dice& d) {
        std::string keys = "TW" + Cursor(d, 6) + "\r";
        for (int line = d.Int(0, 4); line > 0; --line) keys += Text(d, d.Int(1, 60)) + "\r";
        return keys + "\r" + OneOf(d, "SSSA", 1) + "M";
      },
      [](Dice& d) { return "TV" + OneOf(d, "AHDNP", d.Int(0, 5)) + "XM"; },
      [](Dice& d) {
        std::string keys = "TS" + OneOf(d, "NP", d.Int(0, 2));
        for (int good = d.Int(0, 3); good > 0; --good)
          keys += Cursor(d, 9) + "\r" + Presses(d, '6', '4') + "\r";
        return keys + OneOf(d, "SSX", 1) + OneOf(d, "YN", 1) + "M";
      },
      [](Dice& d) { return "TN" + OneOf(d, "DN", d.Int(0, 4)) + "QM"; },
      // Military: bombing, launches, landings.
      [](Dice& d) { return "MBY" + OneOf(d, "NP", d.Int(0, 3)) + Repeat('T', d.Int(1, 8)) + "AM"; },
      [](Dice& d) { return "MLY" + OneOf(d, "NP", d.Int(0, 3)) + "L" + Presses(d) + "\rAM"; },
      [](Dice& d) { return "MSY" + OneOf(d, "NP", d.Int(0, 3)) + "S" + Presses(d) + "\rAM"; },
      // Resources: technology, satellites, healing, contentment, advertising.
      [](Dice& d) {
        std::string keys = "RA";
        for (int step = d.Int(1, 4); step > 0; --step) keys += Cursor(d, 3) + Repeat('\r', d.Int(1, 30));
        return keys + "QM";
      },
      [](Dice& d) { return "RB" + OneOf(d, "YYN", 1) + "M"; },
      [](Dice& d) { return "RH" + OneOf(d, "YN", 1) + "M"; },
      [](Dice& d) { return "RR" + Presses(d) + "\rM"; },
      [](Dice& d) { return "RI" + Presses(d) + "\rM"; },
      // Production: building and taking apart.
      [](Dice& d) {
        std::string keys = std::string("P") + (d.Chance(65) ? "C" : "D");
        for (int item = d.Int(1, 3); item > 0; --item) keys += Cursor(d, 9) + "\r" + Presses(d) + "\r";
        return keys + "QM";
      },
      // Covert operations.
      [](Dice& d) {
        return "C" + OneOf(d, "BLIJ", 1) + "Y" + OneOf(d, "NP", d.Int(0, 3)) + Repeat('T', d.Int(1, 6)) + "QAM";
      },
  };
  return actions;
}

// The caller's side of the line: the keys of the visit, typed one at a time
// as the door looks for one (so that a screen discarding pending input loses
// at most the key it discards, as with a caller who types ahead); what the
// door sends is dropped.
class Caller : public FakeLine {
 public:
  std::deque<char> script;
  bool CharAvailable() override {
    if (input.empty() && !script.empty()) {
      input.push_back(script.front());
      script.pop_front();
    }
    return !input.empty();
  }
  bool keep = false;  // keeps what the door sent (tracing)
  void Flush() override {
    if (keep) sent += pending;
    pending.clear();
  }
  int64_t typed = 0;
  int ReadChar() override {
    const int c = FakeLine::ReadChar();
    if (c >= 0) ++typed;
    return c;
  }
};

struct Player {
  std::string user, planet, alias;
};

std::vector<Player> MakePlayers(Dice& dice, int count) {
  std::vector<Player> players;
  for (int i = 0; i < count; ++i) {
    Player p;
    p.user = "Caller " + std::to_string(i + 1);
    // Names of every length the game takes, the longest among them.
    const int length = i == 0 ? 20 : dice.Int(5, 20);
    p.planet = "W" + std::to_string(i) + Text(dice, length - 2).substr(0, static_cast<size_t>(length - 2));
    p.alias = "L" + std::to_string(i) + Text(dice, dice.Int(3, 18));
    players.push_back(p);
  }
  return players;
}

bool Listed(const Player& player) {
  const GameRecord game = ReadGame(Game());
  for (int i = 0; i < PlanetsListed(game); ++i)
    if (game.userNames[static_cast<size_t>(i)].view() == player.user) return true;
  return false;
}

// One visit: the lobby's game list, the game entered (or a planet founded),
// a few actions, and then either X or silence until the door's time-out.
void Visit(Dice& dice, const Player& player, Outcome& outcome, bool trace) {
  FakeClock clock;
  Caller caller;
  DoorRunState run(clock, "ERR.LOG");
  platform::LocalTerminal().CaptureTo(nullptr);
  platform::LocalTerminal().SetDiscard(true);
  clock.AddInputProbe([&caller] { return caller.CharAvailable(); });
  Display.localMode = false;
  run.session.caller.userName = player.user;
  SetRemoteLine(run.session, &caller);

  std::string keys = "\r";
  if (!Listed(player)) {
    // Names, a key that is not A, the two background pages, the statistics.
    keys += player.planet.substr(0, 20) + "\r" + player.alias.substr(0, 20) + "\r" + "e  x";
  }
  for (int n = dice.Int(1, 6); n > 0; --n) keys += dice.Pick(Actions())(dice);
  if (dice.Chance(80)) keys += "X";
  caller.script.assign(keys.begin(), keys.end());
  caller.keep = trace;
  try {
    GameContext ctx;  // one call, one context, as the door's game entry makes it
    ctx.door = &run.session;
    JoinGame(ctx);
  } catch (const ProgramEnded&) {
    // The caller fell silent: the door's time-out ended the run.
  }
  SetRemoteLine(run.session, nullptr);
  platform::LocalTerminal().SetDiscard(false);
  ++outcome.visits;
  outcome.keys += caller.typed;
  if (trace) {
    std::ofstream log("visit-" + std::to_string(outcome.visits) + ".log", std::ios::binary);
    log << player.user << " typed: " << keys << "\n(" << caller.typed << " read)\n" << caller.sent + caller.pending;
  }
}

// ---- Visits that call the rules ----
//
// The same caller's day as a typed visit, without the screens: the lobby's
// entry and founding, a few of the menus' actions called directly with
// amounts of every kind, each followed by the store its screen makes when it
// is left, and the way out of the game. Every rule that refuses must leave
// the planet as it was.

// An amount for a rule: none, one, a few, the most there is, one past it,
// far past it, or below zero.
int32_t RuleAmount(Dice& dice, int64_t most) {
  const int64_t top = std::clamp<int64_t>(most, 0, std::numeric_limits<int32_t>::max() / 4);
  switch (dice.Int(0, 6)) {
    case 0: return 0;
    case 1: return 1;
    case 2: return dice.Int(2, 30);
    case 3: return static_cast<int32_t>(top);
    case 4: return static_cast<int32_t>(top + 1);
    case 5: return static_cast<int32_t>(top + dice.Int(100, 1000000));
    default: return -dice.Int(1, 5000);
  }
}

bool SameRecord(const PlanetRecord& a, const PlanetRecord& b) {
  uint8_t x[PlanetRecord::kSize], y[PlanetRecord::kSize];
  EncodeRecord(a, x);
  EncodeRecord(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// One rule called: done, refused (the planet as it was), or refused with the
// planet changed all the same (a fault).
enum class Called { kDone, kRefused, kChangedOnRefusal };

// `call` makes the rule's call and says whether the rule refused.
Called Call(GameContext& ctx, const std::function<bool()>& call) {
  const PlanetRecord before = ctx.planet;
  if (!call()) return Called::kDone;
  return SameRecord(before, ctx.planet) ? Called::kRefused : Called::kChangedOnRefusal;
}

// An action of the menus by their rules: its name (for a fault) and the last
// rule it called.
struct RuleStep {
  const char* name;
  Called last;
};

using RuleAction = std::function<RuleStep(Dice&, GameContext&)>;

// A rule called up to `times` times, until it refuses.
RuleStep Repeated(const char* name, int times, GameContext& ctx, const std::function<bool()>& call) {
  Called last = Called::kDone;
  for (int n = times; n > 0 && last == Called::kDone; --n) last = Call(ctx, call);
  return {name, last};
}

RuleStep Build(Dice& d, GameContext& ctx) {
  const int item = d.Int(0, kProductionItems + 1);  // outside the table too
  const int32_t count = RuleAmount(d, IsProductionItem(item) ? MaxBuild(ctx, item) : 5);
  return {"building", Call(ctx, [&] { return TryBuild(ctx, item, count) != ProductionOutcome::kDone; })};
}

RuleStep Demolish(Dice& d, GameContext& ctx) {
  const int item = d.Int(0, kProductionItems + 1);
  const int32_t count = RuleAmount(d, IsProductionItem(item) ? MaxDemolish(ctx, item) : 5);
  return {"taking apart", Call(ctx, [&] { return TryDemolish(ctx, item, count) != ProductionOutcome::kDone; })};
}

RuleStep RaiseTechnology(Dice& d, GameContext& ctx) {
  const auto tech = static_cast<Technology>(d.Int(0, 3));
  return Repeated("technology", d.Int(1, 30), ctx,
                  [&] { return TryRaiseTechnology(ctx, tech).outcome != TechOutcome::kRaised; });
}

RuleStep Rates(Dice& d, GameContext& ctx) {
  const Rate rate = d.Chance(50) ? Rate::kTax : Rate::kDraft;
  (void)BeginRateChange(ctx, rate);
  for (int n = d.Int(0, 120); n > 0; --n) (void)(d.Chance(60) ? RaiseRate(ctx, rate) : LowerRate(ctx, rate));
  (void)StoreRates(ctx);
  return {"rates", Called::kDone};
}

RuleStep Bank(Dice& d, GameContext& ctx) {
  const bool borrow = d.Chance(50);
  const int32_t amount = RuleAmount(d, borrow ? MostToBorrow(ctx) : MostToRepay(ctx));
  const Called last = Call(ctx, [&] { return (borrow ? Borrow(ctx, amount) : Repay(ctx, amount)) != BankOutcome::kDone; });
  (void)StoreBankPlanet(ctx);
  return {borrow ? "borrowing" : "paying back", last};
}

RuleStep Bid(Dice& d, GameContext& ctx) {
  const std::optional<AuctionRecord> lot = CurrentLot(ctx);
  if (!lot) return {"bidding", Called::kRefused};
  const int32_t bid = RuleAmount(d, HighestBid(ctx));
  return {"bidding", Call(ctx, [&] { return TryBid(ctx, *lot, bid) != BidOutcome::kHighBid; })};
}

RuleStep SendAnOffer(Dice& d, GameContext& ctx) {
  if (!TradingPossible(ctx)) return {"an offer", Called::kRefused};
  int slot = -1;
  for (int n = d.Int(1, 4); n > 0; --n) StepPartner(ctx, slot, d.Chance(70));
  TransactionRecord offer = NewOffer(ctx);
  for (int good = d.Int(0, 3); good > 0; --good) {
    const auto which = static_cast<size_t>(d.Int(0, static_cast<int>(kTradeGoods.size()) - 1));
    const bool send = d.Chance(50);
    for (int n = d.Int(1, 40); n > 0; --n) (void)StepAmount(ctx, offer, which, send, d.Chance(80));
  }
  const bool confirmed = d.Chance(80);
  return {"an offer", Call(ctx, [&] { return SendOffer(ctx, offer, confirmed) != SendOutcome::kSent; })};
}

RuleStep AnswerOffers(Dice& d, GameContext& ctx) {
  Called last = Called::kDone;
  for (int k = 1; d.Chance(80) && last != Called::kChangedOnRefusal; ++k) {
    OpenOffer offer;
    if (!ReadOpenOffer(ctx, k, offer)) break;
    switch (d.Int(0, 2)) {
      case 0: last = Call(ctx, [&] { return AcceptOffer(ctx, offer).outcome != AcceptOutcome::kAccepted; }); break;
      case 1: HoldOffer(ctx, offer); break;
      default: (void)RefuseOffer(ctx, offer); break;
    }
  }
  (void)FinishViewing(ctx);
  return {"answering offers", last};
}

RuleStep WriteAMessage(Dice& d, GameContext& ctx) {
  const int listed = PlanetsListed(ctx.record);
  const int slot = d.Int(0, listed);  // past the last: the choice aborted
  const std::string to =
      slot < listed ? ctx.record.planetNames[static_cast<size_t>(slot)].str() : std::string(kAllPlanets);
  NewMessage message = StartMessage(ctx, to);
  if (message.outcome != NewMessageOutcome::kReady) return {"a message", Called::kRefused};
  OpenMessage(ctx, message.record);
  for (auto& line : message.record.lines) {
    if (!d.Chance(60)) break;
    line = Text(d, d.Int(1, 45));
  }
  SendMessage(ctx, message.record);
  return {"a message", Called::kDone};
}

// A target for an attack: the first of the list, stepped a few times either way.
void ChooseTarget(Dice& d, GameContext& ctx) {
  int slot = 0;
  FirstTarget(ctx, slot);
  for (int n = d.Int(0, 3); n > 0; --n) d.Chance(60) ? NextTarget(ctx, slot) : PreviousTarget(ctx, slot);
}

// As the screens do: an attack is only asked for when the planet has the
// means and the game another planet.
RuleStep Bombing(Dice& d, GameContext& ctx) {
  if (!OtherPlanetsInGame(ctx) || AttackMeans(ctx, AttackAction::kBombing) != MeansCheck::kEnough)
    return {"bombing", Called::kRefused};
  ChooseTarget(d, ctx);
  return Repeated("bombing", d.Int(1, 8), ctx, [&] {
    const BombingOutcome outcome = TryBombing(ctx).outcome;
    return outcome != BombingOutcome::kSucceeded && outcome != BombingOutcome::kFailed;
  });
}

RuleStep QueueAnAttack(Dice& d, GameContext& ctx) {
  const AttackAction action = d.Chance(50) ? AttackAction::kLaunch : AttackAction::kDispatch;
  if (!OtherPlanetsInGame(ctx) || AttackMeans(ctx, action) != MeansCheck::kEnough)
    return {"an attack", Called::kRefused};
  ChooseTarget(d, ctx);
  const int32_t count = RuleAmount(d, MaxQueuedOf(ctx, action));
  return {"an attack", Call(ctx, [&] { return QueueAttack(ctx, action, count) != QueueOutcome::kQueued; })};
}

RuleStep Covert(Dice& d, GameContext& ctx) {
  const auto kind = static_cast<CovertKind>(d.Int(0, 3));
  if (!OtherPlanetsInGame(ctx) || !CanAffordCovert(ctx, kind)) return {"a covert operation", Called::kRefused};
  ChooseTarget(d, ctx);
  return Repeated("a covert operation", d.Int(1, 6), ctx,
                  [&] { return TryCovertOperation(ctx, kind).outcome == CovertOutcome::kNoTarget; });
}

const std::vector<RuleAction>& RuleActions() {
  static const std::vector<RuleAction> actions = {
      Build, Demolish, RaiseTechnology, Rates, Bank, Bid, SendAnOffer, AnswerOffers, WriteAMessage, Bombing,
      QueueAnAttack, Covert,
      [](Dice&, GameContext& ctx) {
        return RuleStep{"a satellite", Call(ctx, [&] { return TryBuySatellite(ctx) != SatelliteOutcome::kBought; })};
      },
      [](Dice&, GameContext& ctx) {
        return RuleStep{"healing", Call(ctx, [&] { return TryHealPopulation(ctx).outcome != HealOutcome::kHealed; })};
      },
      [](Dice& d, GameContext& ctx) {
        const int32_t amount = RuleAmount(d, MaxContentmentRaise(ctx));
        return RuleStep{"contentment",
                        Call(ctx, [&] { return TryRaiseContentment(ctx, amount) != PurchaseOutcome::kDone; })};
      },
      [](Dice& d, GameContext& ctx) {
        const int32_t credits = RuleAmount(d, MaxAdvertising(ctx));
        return RuleStep{"advertising",
                        Call(ctx, [&] { return TryAdvertise(ctx, credits).outcome != PurchaseOutcome::kDone; })};
      },
      [](Dice& d, GameContext& ctx) {
        const int slot = d.Int(-1, PlanetsListed(ctx.record));
        return RuleStep{"switching", Call(ctx, [&] { return SwitchToPlanet(ctx, slot) != SwitchOutcome::kSwitched; })};
      },
  };
  return actions;
}

// The visit itself; a fault found, or empty.
std::string PlayByRules(Dice& dice, const Player& player, GameContext& ctx) {
  const EntryResult entry = EnterGame(ctx, kGame, player.user);
  if (entry.outcome == EntryOutcome::kEnded) return {};
  if (!Admitted(entry))
    return player.user + " was refused entry (outcome " + std::to_string(static_cast<int>(entry.outcome)) + ")";
  if (entry.outcome == EntryOutcome::kNewcomer &&
      FoundPlanet(ctx, player.user, player.planet.substr(0, 20), player.alias.substr(0, 20)).outcome !=
          FoundingOutcome::kFounded) {
    ReleaseGameLock(kGame);  // names the game does not take: the caller leaves
    return {};
  }
  BeginPlay(ctx);
  for (int n = GameEnded(ctx.record) ? 0 : dice.Int(1, 6); n > 0; --n) {
    const RuleStep step = dice.Pick(RuleActions())(dice, ctx);
    if (step.last == Called::kChangedOnRefusal) return player.user + "'s refused " + step.name + " changed the planet";
    (void)SavePlanet(ctx, ctx.planet);  // as its screen stores it when left
  }
  ReportFailedAttempts(ctx);
  ReleaseGameLock(kGame);
  return {};
}

std::string RuleVisit(Dice& dice, const Player& player, Outcome& outcome) {
  FakeClock clock;
  DoorRunState run(clock, "ERR.LOG");
  platform::LocalTerminal().CaptureTo(nullptr);
  platform::LocalTerminal().SetDiscard(true);
  run.session.caller.userName = player.user;
  std::string fault;
  try {
    GameContext ctx;
    ctx.door = &run.session;
    fault = PlayByRules(dice, player, ctx);
  } catch (const ProgramEnded& end) {
    fault = player.user + "'s visit by the rules ended the program (code " + std::to_string(end.code) + ")";
  }
  ReleaseGameLocks();
  platform::LocalTerminal().SetDiscard(false);
  ++outcome.visits;
  ++outcome.ruleVisits;
  return fault;
}

// The stocks a windfall sets together.
struct EdgeKind {
  std::vector<int32_t PlanetRecord::*> wide;
  std::vector<int16_t PlanetRecord::*> narrow;
};

const std::vector<EdgeKind>& EdgeKinds() {
  using P = PlanetRecord;
  static const std::vector<EdgeKind> kinds = {
      {{&P::credits}, {}},
      {{&P::oil, &P::ore, &P::exotics}, {}},
      {{&P::electronics}, {}},
      {{&P::techPoints}, {}},
      {{}, {&P::satellites}},
      {{}, {&P::abms, &P::atts, &P::ipbms}},
      {{}, {&P::contentment}},
      {{&P::troops}, {}},
      {{&P::food}, {}},
      {{}, {&P::oilRigs, &P::oreMines, &P::exoticMines, &P::foodPlants, &P::scienceLabs}},
      {{&P::diseasedPop}, {}},
      {{&P::population, &P::popInRoute}, {}},
  };
  return kinds;
}

// A windfall given: the planet's slot, its record before, and what was set.
struct Edge {
  int slot;
  PlanetRecord before;
  const EdgeKind* kind;
};

Edge Windfall(Dice& dice) {
  const int count = PlanetRecordCount(Game());
  if (count == 0) return {-1, {}, nullptr};
  const int slot = dice.Int(0, count - 1);
  PlanetRecord p = LoadPlanet(Game(), slot);
  const Edge edge{slot, p, &dice.Pick(EdgeKinds())};
  const bool zero = dice.Chance(25);
  for (auto field : edge.kind->wide) p.*field = zero ? 0 : std::numeric_limits<int32_t>::max() - dice.Int(0, 50);
  for (auto field : edge.kind->narrow)
    p.*field = zero ? 0 : static_cast<int16_t>(std::numeric_limits<int16_t>::max() - dice.Int(0, 3));
  WritePlanetRecord(Game(), slot, p);
  return edge;
}

// Arms for one planet, within ordinary ranges (troops, missiles, an army
// level, electronics), so that landings, launches and battles of every
// strength come up in a campaign of a few days. They stay.
void Supply(Dice& dice) {
  const int count = PlanetRecordCount(Game());
  if (count == 0) return;
  const int slot = dice.Int(0, count - 1);
  PlanetRecord p = LoadPlanet(Game(), slot);
  p.troops = dice.Pick(std::vector<int32_t>{0, 5, 12, 40, 300, 5000});
  p.ipbms = static_cast<int16_t>(dice.Int(0, 40));
  p.atts = static_cast<int16_t>(dice.Int(0, 5));
  p.armyLevel = static_cast<int16_t>(dice.Pick(std::vector<int>{0, 3, 10, 15, 50, 100}));
  p.electronics = static_cast<int32_t>(
      std::min<int64_t>(int64_t{p.electronics} + dice.Int(0, 500), std::numeric_limits<int32_t>::max()));
  WritePlanetRecord(Game(), slot, p);
}

// Puts the stocks a windfall set back to what they were before it.
void TakeBack(const Edge& edge) {
  if (edge.kind == nullptr || edge.slot >= PlanetRecordCount(Game())) return;
  PlanetRecord p = LoadPlanet(Game(), edge.slot);
  for (auto field : edge.kind->wide) p.*field = edge.before.*field;
  for (auto field : edge.kind->narrow) p.*field = edge.before.*field;
  WritePlanetRecord(Game(), edge.slot, p);
}

// Runs the turn processor in the directory; a fault when it fails or does not
// end within the limit (it is killed then).
std::string RunTurnProcessor(const Settings& settings, uint32_t seed) {
  const std::string out = "vanturn.out";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      ::close(fd);
    }
    setenv("VANTURN_PAUSE_MS", "0", 1);
    setenv("VANTURN_LOCK_WAIT", "1", 1);
    setenv("VANTO_SEED", std::to_string(seed).c_str(), 1);
    execl(settings.vanturn.c_str(), settings.vanturn.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.turnLimitMs);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "vanturn did not end within " + std::to_string(settings.turnLimitMs) + " ms (killed)";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::string tail = text.str();
  if (tail.size() > 600) tail = tail.substr(tail.size() - 600);
  return "vanturn ended with " +
         (WIFEXITED(status) ? "code " + std::to_string(WEXITSTATUS(status))
                            : "signal " + std::to_string(WTERMSIG(status))) +
         "; its last output: " + tail;
}

int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Whether another open holds a lock on the file (an OFD lock test).
bool LockHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

template <class R>
std::vector<R> ReadRecords(const std::string& path) {
  std::vector<R> records;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize) {
    R r;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at, r);
    records.push_back(r);
  }
  return records;
}

std::string Describe(const Settings& s, int day) {
  return "campaign seed " + std::to_string(s.seed) + " (" + std::to_string(s.planets) + " planets), day " +
         std::to_string(day) + ": ";
}

}  // namespace

std::vector<std::string> CheckPlanet(const PlanetRecord& p, bool edgesReachedTheTurn) {
  std::vector<std::string> faults;
  const std::string name(p.planetName.view());
  auto notNegative = [&](const char* field, int64_t value) {
    if (value < 0) faults.push_back(name + " " + field + " is " + std::to_string(value));
  };
  auto within = [&](const char* field, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) faults.push_back(name + " " + field + " is " + std::to_string(value));
  };
  notNegative("oil", p.oil);
  notNegative("ore", p.ore);
  notNegative("exotics", p.exotics);
  notNegative("food", p.food);
  notNegative("techPoints", p.techPoints);
  notNegative("electronics", p.electronics);
  notNegative("oilRigs", p.oilRigs);
  notNegative("exoticMines", p.exoticMines);
  notNegative("oreMines", p.oreMines);
  notNegative("foodPlants", p.foodPlants);
  notNegative("scienceLabs", p.scienceLabs);
  notNegative("population", p.population);
  notNegative("popInRoute", p.popInRoute);
  notNegative("loan", p.loan);
  notNegative("diseasedPop", p.diseasedPop);
  notNegative("troops", p.troops);
  notNegative("satellites", p.satellites);
  notNegative("atts", p.atts);
  notNegative("abms", p.abms);
  notNegative("ipbms", p.ipbms);
  // Contentment has no fixed bounds (the turn's target pulls it back), but in
  // ordinary play a value at the far end of the field is one that wrapped. Once
  // the turn has seen fields at their edges it is not: a population near the
  // field's largest with a few starved gives a target far below the field,
  // which the turn holds at its lowest value and pulls back from there.
  within("contentment", p.contentment, edgesReachedTheTurn ? std::numeric_limits<int16_t>::min() : -30000,
         std::numeric_limits<int16_t>::max());
  notNegative("lastTurn", p.lastTurn);
  // Credits may fall below zero (covert attempts are charged past it), but
  // never by a wrap of the field.
  within("credits", p.credits, -1000000000, std::numeric_limits<int32_t>::max());
  within("armyLevel", p.armyLevel, 0, 100);
  within("taxRate", p.taxRate, 0, 99);
  within("draftRate", p.draftRate, 0, 99);
  within("locationX", p.locationX, 1, 50);
  within("locationY", p.locationY, 1, 50);
  within("majorResource", p.majorResource, 0, 2);
  within("newTransactionsFlag", p.newTransactionsFlag, 0, 1);
  within("newMessagesFlag", p.newMessagesFlag, 0, 1);
  within("newNewsFlag", p.newNewsFlag, 0, 1);
  return faults;
}

namespace {

// Every file holds whole records; no lock or temporary file is left.
void CheckFiles(const std::string& d, std::vector<std::string>& faults) {
  struct Kind {
    std::string file;
    size_t size;
  };
  const Kind kinds[] = {{kGamesFileName, GameRecord::kSize},
                        {PlayerFileName(kGame), PlanetRecord::kSize},
                        {MessageFileName(kGame), MessageRecord::kSize},
                        {NewsFileName(kGame), NewsRecord::kSize},
                        {TransactionFileName(kGame), TransactionRecord::kSize},
                        {AttackFileName(kGame), AttackRecord::kSize},
                        {AuctionFileName(kGame), AuctionRecord::kSize}};
  for (const Kind& k : kinds) {
    const int64_t size = SizeOf(d + k.file);
    if (size > 0 && size % static_cast<int64_t>(k.size) != 0)
      faults.push_back(k.file + " ends in a torn record (" + std::to_string(size) + " bytes)");
  }
  if (SizeOf(d + GameLockFileName(kGame)) >= 0) faults.push_back(GameLockFileName(kGame) + " was left behind");
  if (LockHeld(d + "VANTURN.LCK")) faults.push_back("VANTURN.LCK is still held");
  if (SizeOf(d + kTempFileName) >= 0) faults.push_back(std::string(kTempFileName) + " was left behind");
}

// Every queued attack and every offer holds what the menus may queue.
void CheckQueues(const std::string& d, std::vector<std::string>& faults) {
  for (const AttackRecord& a : ReadRecords<AttackRecord>(d + AttackFileName(kGame)))
    if ((a.kind != kAttackLaunch && a.kind != kAttackLanding) || a.count <= 0)
      faults.push_back("an attack of kind " + std::to_string(a.kind) + " and count " + std::to_string(a.count) +
                       " is queued");
  for (const TransactionRecord& t : ReadRecords<TransactionRecord>(d + TransactionFileName(kGame))) {
    const TradeGoods* sides[] = {&t.sendGoods, &t.receiveGoods};
    for (const TradeGoods* g : sides)
      for (int32_t amount : {g->oil, g->ore, g->exotics, g->food, g->troops, g->atts, g->ipbms, g->abms, g->credits})
        if (amount < 0) faults.push_back("an offer from " + t.fromPlanet.str() + " holds " + std::to_string(amount));
    if (t.cost < 0) faults.push_back("an offer from " + t.fromPlanet.str() + " costs " + std::to_string(t.cost));
  }
}

}  // namespace

std::vector<std::string> CheckDay(const std::string& directory, bool edgesReachedTheTurn) {
  std::vector<std::string> faults;
  const std::string d = directory + "/";
  CheckFiles(d, faults);
  CheckQueues(d, faults);
  const std::vector<GameRecord> games = ReadRecords<GameRecord>(d + kGamesFileName);
  if (games.empty()) {
    faults.push_back("the registry holds no game");
    return faults;
  }
  const GameRecord& game = games.front();
  const std::vector<PlanetRecord> planets = ReadRecords<PlanetRecord>(d + PlayerFileName(kGame));
  if (static_cast<size_t>(game.playerCount) != planets.size())
    faults.push_back("the registry lists " + std::to_string(game.playerCount) + " planets, " +
                     PlayerFileName(kGame) + " holds " + std::to_string(planets.size()));
  if (game.turn < 1 || game.turn > std::max<int16_t>(game.lastTurnOfGame, 1))
    faults.push_back("the game's turn is " + std::to_string(game.turn) + " of " + std::to_string(game.lastTurnOfGame));
  for (size_t k = 0; k < planets.size() && k < kMaxPlanets; ++k) {
    if (planets[k].planetName.view() != game.planetNames[k].view())
      faults.push_back("slot " + std::to_string(k) + " holds " + planets[k].planetName.str() + " but the game lists " +
                       game.planetNames[k].str() + " there");
    for (std::string& f : CheckPlanet(planets[k], edgesReachedTheTurn)) faults.push_back(std::move(f));
  }
  return faults;
}

namespace {

std::string Faults(const std::string& directory, bool edgesReachedTheTurn) {
  std::string all;
  for (const std::string& f : CheckDay(directory, edgesReachedTheTurn)) all += (all.empty() ? "" : "; ") + f;
  return all;
}

}  // namespace

namespace {

// The lowest contentment target of a planet not crowded past 95 people per
// place: no loan, density 91-95, all starved (at most 100), no techs, the
// worst tax (99) and draft (99) rates, more than half sick.
constexpr int32_t kLowestOrdinaryTarget = 40 - 15 - 100 - 109 - 54 - 15;

// A turn moves contentment toward its target and never past it, so a planet
// that was not crowded ends the turn no lower than its old value or that
// target, however many of its people starved.
std::string ContentmentFaults(const std::vector<PlanetRecord>& before, const std::vector<PlanetRecord>& after) {
  std::string faults;
  for (const PlanetRecord& was : before) {
    const int64_t capacity = 25000 + 5000 * int64_t{std::max<int16_t>(was.satellites, 0)};
    if (was.population / capacity > 95) continue;
    for (const PlanetRecord& is : after) {
      if (is.planetName.view() != was.planetName.view()) continue;
      const int32_t floor = std::min<int32_t>(was.contentment, kLowestOrdinaryTarget);
      if (is.contentment < floor)
        faults += (faults.empty() ? "" : "; ") + was.planetName.str() + "'s contentment fell from " +
                  std::to_string(was.contentment) + " to " + std::to_string(is.contentment);
    }
  }
  return faults;
}

// The callers' visits of one day in a shuffled order (some visit twice); the
// first fault, or empty.
std::string PlayVisits(Dice& dice, const Settings& settings, const std::vector<Player>& players, Outcome& outcome) {
  std::vector<size_t> order;
  for (size_t i = 0; i < players.size(); ++i)
    for (int v = dice.Chance(25) ? 2 : 1; v > 0; --v) order.push_back(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(dice.Next()));
  for (size_t i : order) {
    if (settings.ruleVisits > 0 && dice.Chance(settings.ruleVisits)) {
      if (std::string fault = RuleVisit(dice, players[i], outcome); !fault.empty()) return fault;
    } else {
      Visit(dice, players[i], outcome, settings.trace);
    }
    if (SizeOf(GameLockFileName(kGame)) >= 0) return players[i].user + "'s visit left " + GameLockFileName(kGame) + " behind";
  }
  return {};
}

// One day: arms and windfalls, the visits, the turn processor, each step
// followed by the checks of the files; the first fault, or empty.
std::string PlayDay(Dice& dice, const Settings& settings, const std::vector<Player>& players, Outcome& outcome) {
  Edge edge{-1, {}, nullptr};
  if (dice.Chance(40)) Supply(dice);
  if (settings.windfalls != Settings::Windfalls::kNone && dice.Chance(40)) edge = Windfall(dice);
  if (std::string fault = PlayVisits(dice, settings, players, outcome); !fault.empty()) return fault;
  const bool edges = settings.windfalls == Settings::Windfalls::kAll;
  if (std::string faults = Faults(settings.directory, edges); !faults.empty()) return "after the visits: " + faults;
  if (settings.windfalls == Settings::Windfalls::kDoor) TakeBack(edge);
  const std::string playerFile = settings.directory + "/" + PlayerFileName(kGame);
  const std::vector<PlanetRecord> before = ReadRecords<PlanetRecord>(playerFile);
  if (std::string turn = RunTurnProcessor(settings, dice.Next()); !turn.empty()) return turn;
  if (std::string faults = Faults(settings.directory, edges); !faults.empty()) return "after vanturn: " + faults;
  if (std::string faults = ContentmentFaults(before, ReadRecords<PlanetRecord>(playerFile)); !faults.empty())
    return "after vanturn: " + faults;
  return {};
}

}  // namespace

Outcome PlayCampaign(const Settings& settings) {
  Outcome outcome;
  Dice dice(settings.seed);
  std::error_code ignored;
  std::filesystem::remove_all(settings.directory, ignored);
  std::filesystem::create_directories(settings.directory);
  const std::string home = std::filesystem::current_path().string();
  std::filesystem::current_path(settings.directory);

  auto fail = [&](int day, const std::string& what) {
    outcome.passed = false;
    outcome.failure = Describe(settings, day) + what;
  };

  // A custom game through the creation's rules, its settings drawn (and held
  // to what the creation screens let a sysop choose).
  const int32_t protection = dice.Int(1, 3);
  const int32_t lastTurn = std::clamp(settings.days + dice.Int(0, 3), 2, 999);
  const int32_t minPlayers = std::min(dice.Int(1, settings.planets), kMaxPlanets);
  const int32_t money = dice.Pick(std::vector<int32_t>{1000, 10000, 250000, 1000000});
  const CustomSetting custom[] = {{GameSetting::StartingMoney, money},
                                  {GameSetting::LastTurn, lastTurn},
                                  {GameSetting::Protection, std::min(protection, lastTurn)},
                                  {GameSetting::MinPlayers, minPlayers}};
  const CreationResult created = StartNewGame(Game(), "Campaign", custom);
  if (created.outcome != CreationOutcome::kCreated || created.game != kGame)
    fail(0, "the game could not be created (outcome " + std::to_string(static_cast<int>(created.outcome)) + ")");

  const std::vector<Player> players = MakePlayers(dice, settings.planets);
  for (int day = 1; outcome.passed && day <= settings.days; ++day) {
    if (std::string fault = PlayDay(dice, settings, players, outcome); !fault.empty()) {
      fail(day, fault);
      break;
    }
    outcome.days = day;
  }
  std::filesystem::current_path(home);
  return outcome;
}

namespace {

// The child's outcome as lines of text, and back.
std::string ReportOf(const Outcome& o) {
  return std::string(o.passed ? "1" : "0") + "\n" + std::to_string(o.days) + "\n" + std::to_string(o.visits) + "\n" +
         std::to_string(o.ruleVisits) + "\n" + std::to_string(o.keys) + "\n" + o.failure;
}

bool ReadReport(const std::string& report, Outcome& o) {
  std::istringstream in(report);
  std::string passed;
  if (!std::getline(in, passed) || !(in >> o.days >> o.visits >> o.ruleVisits >> o.keys)) return false;
  o.passed = passed == "1";
  in.get();
  std::getline(in, o.failure, '\0');
  return true;
}

// Everything the child writes until it closes the pipe; false when the time
// is up first.
bool ReadUntilClosed(int fd, int64_t limitMs, std::string& report) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return true;
    report.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

Outcome PlayCampaignIsolated(const Settings& settings, int64_t limitMs) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {false, "pipe failed", 0, 0, 0, 0};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return {false, "fork failed", 0, 0, 0, 0};
  if (pid == 0) {
    ::close(pipeFds[0]);
    const std::string report = ReportOf(PlayCampaign(settings));
    (void)!write(pipeFds[1], report.data(), report.size());
    _exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  const bool timedOut = !ReadUntilClosed(pipeFds[0], limitMs, report);
  ::close(pipeFds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  if (timedOut) {
    o.passed = false;
    o.failure = Describe(settings, 0) + "the campaign did not end within " + std::to_string(limitMs) + " ms";
    return o;
  }
  if (!ReadReport(report, o)) {
    o.passed = false;
    o.failure = Describe(settings, 0) + "the campaign's process ended " +
                (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status)) : "without a report");
  }
  return o;
}

}  // namespace campaign
