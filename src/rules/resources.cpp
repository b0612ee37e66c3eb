/*
 * Prices and carries out what ctx.planet spends on technology, satellites, healing, contentment
 * and advertising. Except for technology, a read-only question (an offer or a maximum) is paired
 * with a Try function that asks it again, returns without a change when refused, and otherwise
 * takes the payment, adds the gain and calls Save. TryRaiseTechnology changes the record but does
 * not save it.
 */
#include "rules/resources.h"

#include <algorithm>
#include <array>
#include <limits>

#include "data/field_limits.h"
#include "data/planets.h"
#include "runtime/invariant.h"

// A technology level is one byte: at 255 the level stays and no points are
// taken. Contentment is a 16-bit count: it is never raised past 32767.

namespace {

constexpr uint8_t kTopLevel = 255;
constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int32_t kSatelliteResource = 10;
constexpr int32_t kSatelliteCredits = 15000;

void Save(const GameContext& ctx) { SavePlanet(ctx, ctx.planet); }

// Gives the member, not its value, so TechLevel reads and TryRaiseTechnology writes through one
// mapping.
uint8_t PlanetRecord::* LevelField(Technology tech) {
  switch (tech) {
    case Technology::kGeneral: return &PlanetRecord::generalTech;
    case Technology::kMilitary: return &PlanetRecord::militaryTech;
    case Technology::kManufacturing: return &PlanetRecord::manufacturingTech;
    case Technology::kMedical: return &PlanetRecord::medicalTech;
  }
  InvariantBroken("a technology outside the four");
}

}  // namespace

// Each bound belongs to the dearer band: the raise from 9 costs 1 point, from 10 it costs 2.
int32_t TechCost(int32_t level) {
  if (level < 10) return 1;
  if (level < 20) return 2;
  if (level < 30) return 3;
  if (level < 40) return 4;
  return 5;
}

int32_t HealingPrice(int32_t medicalTech) {
  struct Band {
    int32_t upTo, price;
  };
  // Bounds are inclusive and must stay ascending, since the first match wins: level 10 pays 20,
  // level 11 pays 15.
  static constexpr std::array<Band, 9> kBands = {{
      {10, 20}, {20, 15}, {30, 10}, {40, 8}, {50, 7}, {70, 5}, {80, 3}, {90, 2}, {100, 1},
  }};
  for (const Band& b : kBands)
    if (medicalTech <= b.upTo) return b.price;
  return 20;  // above 100
}

// With 2 satellites, 20000 people, 4000 in route and contentment 50: capacity is 35000, room 35000
// - 22000 = 13000, and the rate 13000 x 50 / 1000 = 650.
int32_t AdvertisingRate(const GameContext& ctx) {
  const PlanetRecord& p = ctx.planet;
  const int64_t capacity = int64_t{p.satellites} * 5000 + 25000;
  const int64_t room = capacity - static_cast<int64_t>(p.population + p.popInRoute * 0.5);
  const int64_t rate = static_cast<int64_t>(static_cast<double>(room) * p.contentment / 1000.0);
  // A crowded planet can give zero or less here; the floor of 10 also keeps MaxAdvertising from
  // dividing by zero.
  return static_cast<int32_t>(std::clamp<int64_t>(rate, 10, std::numeric_limits<int32_t>::max()));
}

uint8_t TechLevel(const PlanetRecord& planet, Technology tech) { return planet.*LevelField(tech); }

TechRaise TryRaiseTechnology(GameContext& ctx, Technology tech) {
  PlanetRecord& p = ctx.planet;
  uint8_t& level = p.*LevelField(tech);
  const int32_t cost = TechCost(level);
  if (level >= kTopLevel) return {TechOutcome::kAtTop, cost, cost};
  if (p.techPoints < cost) return {TechOutcome::kLackingPoints, cost, cost};
  // The test against 255 must come first, as the byte would wrap to 0 here. `level` refers into
  // the record, so the TechCost below already prices the next raise.
  ++level;
  p.techPoints -= cost;
  return {TechOutcome::kRaised, cost, TechCost(level)};
}

SatelliteOutcome SatelliteOffer(const GameContext& ctx) {
  const PlanetRecord& p = ctx.planet;
  if (p.oil < kSatelliteResource || p.ore < kSatelliteResource || p.exotics < kSatelliteResource ||
      p.credits < kSatelliteCredits)
    return SatelliteOutcome::kLacking;
  if (Headroom(p.satellites) == 0) return SatelliteOutcome::kFull;
  return SatelliteOutcome::kBought;
}

SatelliteOutcome TryBuySatellite(GameContext& ctx) {
  const SatelliteOutcome offer = SatelliteOffer(ctx);
  if (offer != SatelliteOutcome::kBought) return offer;
  PlanetRecord& p = ctx.planet;
  p.credits -= kSatelliteCredits;
  p.oil -= kSatelliteResource;
  p.ore -= kSatelliteResource;
  p.exotics -= kSatelliteResource;
  p.satellites = static_cast<int16_t>(p.satellites + 1);
  Save(ctx);
  return SatelliteOutcome::kBought;
}

Healing HealingOffer(const GameContext& ctx) {
  const PlanetRecord& p = ctx.planet;
  if (p.diseasedPop <= 0) return {HealOutcome::kNoDiseased, 0};
  // Wide, so that a huge diseased count can never come out as a small price.
  return {HealOutcome::kHealed, int64_t{HealingPrice(p.medicalTech)} * p.diseasedPop};
}

Healing TryHealPopulation(GameContext& ctx) {
  const Healing offer = HealingOffer(ctx);
  if (offer.outcome != HealOutcome::kHealed) return offer;
  PlanetRecord& p = ctx.planet;
  // Credits come before room, so kLackingCredits wins when both fail. Passing this test also
  // proves that the 64-bit cost fits the 32-bit credits.
  if (p.credits < offer.cost) return {HealOutcome::kLackingCredits, offer.cost};
  if (Headroom(p.population) < p.diseasedPop) return {HealOutcome::kNoRoom, offer.cost};  // past the field
  p.credits = static_cast<int32_t>(p.credits - offer.cost);
  p.population = static_cast<int32_t>(int64_t{p.population} + p.diseasedPop);
  p.diseasedPop = 0;
  Save(ctx);
  return offer;
}

int32_t MaxContentmentRaise(const GameContext& ctx) {
  const PlanetRecord& p = ctx.planet;
  // With oil 40, ore 25, exotics 60 and contentment 32750 the answer is 17, the distance to 32767.
  // A negative stock gives 0.
  return std::clamp<int32_t>(std::min({p.oil, p.ore, p.exotics, kInt16Max - p.contentment}), 0, kInt16Max);
}

PurchaseOutcome TryRaiseContentment(GameContext& ctx, int32_t amount) {
  if (amount <= 0) return PurchaseOutcome::kNoAmount;
  if (amount > MaxContentmentRaise(ctx)) return PurchaseOutcome::kPastMaximum;
  PlanetRecord& p = ctx.planet;
  p.oil -= amount;
  p.ore -= amount;
  p.exotics -= amount;
  p.contentment = static_cast<int16_t>(p.contentment + amount);
  Save(ctx);
  return PurchaseOutcome::kDone;
}

int32_t MaxAdvertising(const GameContext& ctx) {
  // No more people set out than the count in route can hold.
  const int64_t room = Headroom(ctx.planet.popInRoute) * 100 / AdvertisingRate(ctx);
  // Rounding down keeps the purchase inside the field: with headroom 1000 and rate 650, 153
  // credits bring 994 people.
  return static_cast<int32_t>(std::min<int64_t>(ctx.planet.credits, room));
}

Advertising TryAdvertise(GameContext& ctx, int32_t credits) {
  if (credits <= 0) return {PurchaseOutcome::kNoAmount, 0};
  if (credits > MaxAdvertising(ctx)) return {PurchaseOutcome::kPastMaximum, 0};
  PlanetRecord& p = ctx.planet;
  // Must precede the change to popInRoute, which the rate depends on: this has to be the rate
  // MaxAdvertising checked with.
  const int32_t people = static_cast<int32_t>(int64_t{credits} * AdvertisingRate(ctx) / 100);
  p.popInRoute = static_cast<int32_t>(p.popInRoute + int64_t{people});
  p.credits -= credits;
  Save(ctx);
  return {PurchaseOutcome::kDone, people};
}
