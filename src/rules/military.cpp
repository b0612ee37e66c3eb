/*
 * Checks and carries out the attacks of ctx.planet on ctx.other. The target functions load
 * ctx.other slot by slot, with the caller keeping the slot between calls; TryBombing and
 * QueueAttack then refuse or act on the planet found there. Bombing is decided at once by random
 * draws, while a launch or landing gives up credits and units now and leaves an attack record. The
 * writes of a successful action are grouped in one ActionScope, ended by Commit.
 */
#include "rules/military.h"

#include <algorithm>
#include <string>

#include "data/attacks.h"
#include "data/game_action.h"
#include "data/game_options.h"
#include "data/news_items.h"
#include "data/planets.h"
#include "rules/attack_news.h"
#include "rules/protection.h"
#include "runtime/invariant.h"
#include "runtime/random.h"

namespace {

// The range test must come first, as it keeps a slot such as -1 from indexing planetNames.
bool IsOwnSlot(const GameContext& ctx, int slot) {
  return slot >= 0 && slot < kMaxPlanets &&
         ctx.record.planetNames[static_cast<size_t>(slot)] == ctx.planet.planetName.view();
}


bool HasBombingResources(const PlanetRecord& planet) {
  return planet.oil >= 1 && planet.ore >= 1 && planet.exotics >= 1;
}

// Both prices are above zero, so MaxQueuedOf can divide by them.
int32_t PriceOf(AttackAction action) {
  switch (action) {
    case AttackAction::kLaunch: return kMissilePrice;
    case AttackAction::kDispatch: return kTroopPrice;
    case AttackAction::kBombing: break;
  }
  InvariantBroken("a bombing counted as a queued attack");
}

// A bombing would be answered with the troops here; both callers also call PriceOf, which rejects
// it.
int32_t StockOf(const PlanetRecord& planet, AttackAction action) {
  return action == AttackAction::kLaunch ? planet.ipbms : planet.troops;
}

// The "Incoming!" warning of a launch of `count` missiles, written to the
// target; sets its newNewsFlag in memory.
void IncomingNews(const GameContext& ctx, PlanetRecord& target, int32_t count, const PlanetRecord& attacker) {
  WriteTurnNews(ctx, target, "Incoming!",
                {{4, "    Your planets automatic defense systems"},
                 {5, "have picked up " + std::to_string(count) + " IPBMs headed for"},
                 {6, "your planet.  You still have time to piece"},
                 {7, "together some ABMs to defend yourself."},
                 {9, "    It has been determined that the orgin"},
                 {10, "of the incoming missiles is from the planet"},
                 {11, std::string(kBrightYellow) + std::string(attacker.planetName.view())}});
}

}  // namespace

// A b of 0 or less cannot be divided by sensibly and counts as 90. 30 against 75 gives 3000 / 75 =
// 40; 10 against 255 gives 3, raised to 5.
int32_t ChanceOfSuccess(int32_t a, int32_t b) {
  // In integers: the integer part of a / b x 100 without rounding error.
  const int64_t chance = b > 0 ? int64_t{a} * 100 / b : 90;
  return static_cast<int32_t>(std::clamp<int64_t>(chance, 5, 90));
}

// The target's techs count double. With all four techs at 20 this is 50 against 135, a chance of
// 37.
int32_t BombingChance(const PlanetRecord& own, const PlanetRecord& target) {
  return ChanceOfSuccess(int32_t{own.generalTech} + own.militaryTech + 10,
                         2 * int32_t{target.generalTech} + 2 * int32_t{target.militaryTech} + 55);
}

// Looks at stocks only, not credits: a planet with missiles but no credits passes here, and
// MaxQueuedOf then gives 0.
MeansCheck AttackMeans(const GameContext& ctx, AttackAction action) {
  switch (action) {
    case AttackAction::kBombing: return HasBombingResources(ctx.planet) ? MeansCheck::kEnough : MeansCheck::kNoResources;
    case AttackAction::kLaunch: return ctx.planet.ipbms > 0 ? MeansCheck::kEnough : MeansCheck::kNoIpbms;
    case AttackAction::kDispatch: return ctx.planet.troops > 0 ? MeansCheck::kEnough : MeansCheck::kNoTroops;
  }
  InvariantBroken("an attack of no known kind");
}

bool OtherPlanetsInGame(const GameContext& ctx) { return ctx.record.playerCount > 1; }

// The target functions step past the own planet once without testing where they land, so both
// attack functions check again here.
bool IsTarget(const GameContext& ctx) {
  return OtherPlanetsInGame(ctx) && ctx.other.planetName != ctx.planet.planetName.view();
}

void FirstTarget(GameContext& ctx, int& slot) {
  // Starting before slot 0 sends the first read through NextTarget, which also skips the own
  // planet.
  slot = -1;
  NextTarget(ctx, slot);
}

void NextTarget(GameContext& ctx, int& slot) {
  ctx.other = NextPlanet(ctx, slot);
  if (IsOwnSlot(ctx, slot)) ctx.other = NextPlanet(ctx, slot);
}

void PreviousTarget(GameContext& ctx, int& slot) {
  ctx.other = PreviousPlanet(ctx, slot);
  if (IsOwnSlot(ctx, slot)) ctx.other = PreviousPlanet(ctx, slot);
}

BombingResult TryBombing(GameContext& ctx) {
  BombingResult result;
  if (!ProtectionOver(ctx)) {
    result.outcome = BombingOutcome::kProtected;
    return result;
  }
  if (!IsTarget(ctx)) {
    result.outcome = BombingOutcome::kNoTarget;
    return result;
  }
  // Every attempt needs its three units.
  if (!HasBombingResources(ctx.planet)) {
    result.outcome = BombingOutcome::kNoResources;
    return result;
  }
  PlanetRecord& own = ctx.planet;
  PlanetRecord& target = ctx.other;
  result.chance = BombingChance(own, target);
  own.oil -= 1;
  own.ore -= 1;
  own.exotics -= 1;
  const int32_t r = Random(100) + 1;
  // A draw equal to the chance still succeeds: at 40, an r of 40 hits and 41 fails.
  if (r > result.chance) {
    result.outcome = BombingOutcome::kFailed;
    NoteFailedAttempt(ctx, AttemptKind::kBombing, target.planetName.view());
    return result;
  }
  result.outcome = BombingOutcome::kSucceeded;
  // Equal general techs give a spread of 150, and 60 against 40 gives 170. A draw of 100 from it
  // then kills 2 * 102 = 204 before the reductions below.
  const int32_t spread = int32_t{own.generalTech} - int32_t{target.generalTech} + 150;
  // A population already at or below 0 loses nobody (and gains nobody).
  int32_t killed = 2 * (Random(spread) + 2);
  // (balanced rules: a bomb kills fewer, so bombing alone never empties a planet)
  if (BalancedRules(ctx.record)) killed = killed * kBalancedBombingPercent / 100;
  result.killed = std::min(killed, std::max<int32_t>(target.population, 0));
  target.population -= result.killed;
  // The bombers' resources, the dead and the target's news at once.
  ActionScope action(ctx);
  BombingLossNews(ctx, target, result.killed, own);
  SavePlanet(ctx, target);
  SavePlanet(ctx, own);
  action.Commit();
  return result;
}

int32_t MaxQueuedOf(const GameContext& ctx, AttackAction action) {
  // With 1250 credits and 20 missiles the price allows 12, so 12 is the maximum. Negative credits
  // or stock end at 0.
  return std::clamp(std::min(ctx.planet.credits / PriceOf(action), StockOf(ctx.planet, action)), 0,
                    kMaxQueuedCount);
}

QueueOutcome QueueAttack(GameContext& ctx, AttackAction action, int32_t count) {
  const int32_t price = PriceOf(action);
  if (!ProtectionOver(ctx)) return QueueOutcome::kProtected;
  if (!IsTarget(ctx)) return QueueOutcome::kNoTarget;
  if (count <= 0) return QueueOutcome::kNothing;
  // Tested apart from the maximum, so an empty stock is told from a lack of credits, which gives
  // kOverMaximum.
  if (StockOf(ctx.planet, action) <= 0) return QueueOutcome::kNoMeans;
  if (count > MaxQueuedOf(ctx, action)) return QueueOutcome::kOverMaximum;
  const bool launch = action == AttackAction::kLaunch;
  AttackRecord attack;
  attack.kind = launch ? kAttackLaunch : kAttackLanding;
  // The cast keeps the value, because MaxQueuedOf is capped at 32767.
  attack.count = static_cast<int16_t>(count);
  attack.targetName = ctx.other.planetName.view();
  attack.attackerName = ctx.planet.planetName.view();
  // The attack is queued only with its price paid: both at once.
  ActionScope stored(ctx);
  // The maximum check keeps credits from going below zero and the product at 3276700 or less.
  ctx.planet.credits -= price * count;
  if (launch) {
    ctx.planet.ipbms = static_cast<int16_t>(ctx.planet.ipbms - count);
    IncomingNews(ctx, ctx.other, count, ctx.planet);
    // Must follow IncomingNews, which sets the news flag only in memory.
    SavePlanet(ctx, ctx.other);
  } else {
    ctx.planet.troops -= count;
  }
  AppendAttack(ctx, attack);
  SavePlanet(ctx, ctx.planet);
  stored.Commit();
  return QueueOutcome::kQueued;
}
