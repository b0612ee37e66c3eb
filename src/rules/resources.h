// The resources a planet spends on its people and its technology: science
// points raise the four technology levels; resources and credits buy
// satellites, heal the diseased, raise contentment and bring immigrants.
// Each purchase works on ctx.planet and saves it; raising a technology leaves
// the save to the end of the technology screen.
#pragma once

#include <cstdint>

#include "data/game_context.h"

// Science points for raising a technology by one level from `level`.
int32_t TechCost(int32_t level);
// Credits per diseased person healed at a medical technology level.
int32_t HealingPrice(int32_t medicalTech);
// The people 100 credits of advertising bring to ctx.planet (at least 10).
int32_t AdvertisingRate(const GameContext& ctx);

// ---- technology ----

enum class Technology { kGeneral, kMilitary, kManufacturing, kMedical };

uint8_t TechLevel(const PlanetRecord& planet, Technology tech);

enum class TechOutcome {
  kRaised,
  kAtTop,           // the level is 255, the most its field holds; no points are taken
  kLackingPoints,   // fewer science points than the raise costs
};
struct TechRaise {
  TechOutcome outcome;
  int32_t cost;      // the points the raise costs (taken when raised)
  int32_t nextCost;  // the cost from the level now
};
// Raises one level of `tech` for its TechCost in science points.
TechRaise TryRaiseTechnology(GameContext& ctx, Technology tech);

// ---- a satellite: 10 of each basic resource and 15000 credits ----

enum class SatelliteOutcome {
  kBought,   // TrySatellite: bought and saved; SatelliteOffer: one can be bought
  kLacking,  // too few resources or credits
  kFull,     // the satellite count is at the most its field holds
};
// Whether ctx.planet can buy a satellite now (before the question).
SatelliteOutcome SatelliteOffer(const GameContext& ctx);
// Buys one satellite when the offer stands.
SatelliteOutcome TryBuySatellite(GameContext& ctx);

// ---- healing the diseased ----

enum class HealOutcome {
  kHealed,          // TryHealPopulation: healed and saved; HealingOffer: healing can be asked
  kNoDiseased,
  kLackingCredits,
  kNoRoom,          // the population would pass its field
};
struct Healing {
  HealOutcome outcome;
  int64_t cost;  // HealingPrice x diseased people (0 when none are)
};
// What healing every diseased person costs; kNoDiseased when there are none.
Healing HealingOffer(const GameContext& ctx);
// Heals every diseased person for the cost of the offer.
Healing TryHealPopulation(GameContext& ctx);

// ---- amounts bought: contentment and advertising ----

enum class PurchaseOutcome {
  kDone,         // made and saved
  kNoAmount,     // an amount of 0 or less: nothing to make
  kPastMaximum,  // more than the most the planet can spend or hold
};

// The most contentment ctx.planet can raise: one unit of each basic resource
// a point, and never past the 16-bit count's largest value.
int32_t MaxContentmentRaise(const GameContext& ctx);
// Raises contentment by `amount` for as many units of oil, ore and exotics.
PurchaseOutcome TryRaiseContentment(GameContext& ctx, int32_t amount);

// The most credits ctx.planet can spend on advertising: its credits, and no
// more than the people in route can still take.
int32_t MaxAdvertising(const GameContext& ctx);
struct Advertising {
  PurchaseOutcome outcome;
  int32_t people;  // the people who set out
};
// Spends `credits` on advertising at AdvertisingRate: credits x rate / 100
// people set out.
Advertising TryAdvertise(GameContext& ctx, int32_t credits);
