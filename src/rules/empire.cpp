#include "rules/empire.h"

#include "data/field_limits.h"
#include "data/planets.h"
#include "data/transactions.h"

namespace {

ShownPlanet ReadReported(GameContext& ctx, int slot) {
  ReadPlanetRecord(slot, ctx.other);
  return {slot, ctx.other};
}

}  // namespace

ShownPlanet FirstReported(const GameContext& ctx) {
  const int slot = FindPlanetSlot(ctx.record, ctx.planet.planetName);
  return {slot < 0 ? 0 : slot, ctx.planet};
}

// With no planet listed (a damaged count of 0) both steps land on slot 0.
ShownPlanet NextReported(GameContext& ctx, int slot) {
  const int count = PlanetsListed(ctx.record);
  int next = slot + 1;
  if (next >= count || next < 0) next = 0;
  return ReadReported(ctx, next);
}

ShownPlanet PreviousReported(GameContext& ctx, int slot) {
  const int count = PlanetsListed(ctx.record);
  int previous = slot - 1;
  if (previous < 0 || previous >= count) previous = count > 0 ? count - 1 : 0;
  return ReadReported(ctx, previous);
}

ShownPlanet JumpReported(GameContext& ctx, int slot) { return ReadReported(ctx, slot); }

int ReportedDistance(const GameContext& ctx, const PlanetRecord& shown) { return PlanetDistance(shown, ctx.planet); }

bool OwnsPlanet(GameContext& ctx, int slot) {
  ReadPlanetRecord(slot, ctx.other);
  return ctx.other.leaderAlias == ctx.planet.leaderAlias;
}

SwitchOutcome SwitchToPlanet(GameContext& ctx, int slot) {
  if (slot < 0 || slot >= PlanetsListed(ctx.record)) return SwitchOutcome::kNotListed;
  if (!OwnsPlanet(ctx, slot)) return SwitchOutcome::kNotOwner;
  SavePlanet(ctx.planet);
  ctx.planet = ctx.other;
  return SwitchOutcome::kSwitched;
}

int16_t& RateOf(PlanetRecord& planet, Rate rate) { return rate == Rate::kTax ? planet.taxRate : planet.draftRate; }

int16_t BeginRateChange(GameContext& ctx, Rate rate) {
  int16_t& value = RateOf(ctx.planet, rate);
  value = RateInRange(value);
  return value;
}

int16_t RaiseRate(GameContext& ctx, Rate rate) {
  int16_t& value = RateOf(ctx.planet, rate);
  if (value < kHighestRate) ++value;
  return value;
}

int16_t LowerRate(GameContext& ctx, Rate rate) {
  int16_t& value = RateOf(ctx.planet, rate);
  if (value > kLowestRate) --value;
  return value;
}

bool StoreRates(const GameContext& ctx) { return SavePlanet(ctx.planet); }
