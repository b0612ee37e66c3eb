// The military rules: bombing another planet's population (at once), and
// missile launches and troop landings queued in ATTACK<n>.DAT for the turn
// processor. None is open before the game's protection ends. Each rule works
// on the context's planet and its chosen target (ctx.other), checks, changes
// and reports; the military menu draws what it reports.
#pragma once

#include <cstdint>

#include "data/game_context.h"

// Prices: one unit of each of oil, ore and exotics per bombing attempt.
constexpr int32_t kMissilePrice = 100;
constexpr int32_t kTroopPrice = 5;
constexpr int32_t kMaxQueuedCount = 32767;  // the attack record's count field

enum class AttackAction { kBombing, kLaunch, kDispatch };

// Percent chance of an attempt of strength a against strength b: the integer
// part of a / b x 100, at least 5 and at most 90.
int32_t ChanceOfSuccess(int32_t a, int32_t b);
int32_t BombingChance(const PlanetRecord& own, const PlanetRecord& target);

// What the planet lacks for the action, checked before its screen asks anything.
enum class MeansCheck { kEnough, kNoResources, kNoIpbms, kNoTroops };
MeansCheck AttackMeans(const GameContext& ctx, AttackAction action);

// Whether the game holds a planet besides the caller's to attack.
bool OtherPlanetsInGame(const GameContext& ctx);
// Whether ctx.other is another planet of the game than the caller's.
bool IsTarget(const GameContext& ctx);

// The target list of an attack: the game's planets in join order, read into
// ctx.other slot by slot, always passing over the caller's own planet.
void FirstTarget(GameContext& ctx, int& slot);
void NextTarget(GameContext& ctx, int& slot);
void PreviousTarget(GameContext& ctx, int& slot);

enum class BombingOutcome {
  kSucceeded,
  kFailed,
  kProtected,    // the game's protection is not over
  kNoResources,  // not one unit each of oil, ore and exotics
  kNoTarget,     // ctx.other is not another planet of the game
};
struct BombingResult {
  BombingOutcome outcome = BombingOutcome::kNoTarget;
  int32_t chance = 0;  // of the attempt made
  int32_t killed = 0;  // a success: the target's people killed
};
// One bombing attempt against ctx.other: its three units spent, one draw
// against the chance; a success kills (a second draw), tells the target and
// stores it at once, a failure is noted for the target's news.
BombingResult TryBombing(GameContext& ctx);

// The most missiles (a launch) or troops (a dispatch) the planet can pay and
// has. Launches and dispatches only: bombing is not queued.
int32_t MaxQueuedOf(const GameContext& ctx, AttackAction action);

enum class QueueOutcome {
  kQueued,
  kNothing,      // a count of 0: nothing is written
  kProtected,    // the game's protection is not over
  kNoMeans,      // no missiles (a launch) or no troops (a dispatch)
  kOverMaximum,  // more than MaxQueuedOf
  kNoTarget,     // ctx.other is not another planet of the game
};
// A launch or dispatch of `count` against ctx.other, paid at once and queued
// for the turn processor; a launch also warns the target ("Incoming!") and
// stores its news flag. Launches and dispatches only.
QueueOutcome QueueAttack(GameContext& ctx, AttackAction action, int32_t count);
