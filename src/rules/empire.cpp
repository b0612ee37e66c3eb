/*
 * Serves the planet report, the switch between a leader's planets and the rate prompts. Browsing
 * and ownership checks load the chosen planet into ctx.other, and a switch then copies it into
 * ctx.planet. Rate changes work on ctx.planet in memory and reach the file through StoreRates, or
 * when a switch saves the planet being left.
 */
#include "rules/empire.h"

#include "data/field_limits.h"
#include "data/planets.h"
#include "data/transactions.h"

namespace {

// The planet read for the report is also the context's other planet.
ShownPlanet Shown(GameContext& ctx, int slot, const PlanetRecord& read) {
  ctx.other = read;
  return {slot, read};
}

}  // namespace

ShownPlanet FirstReported(const GameContext& ctx) {
  const int slot = FindPlanetSlot(ctx.record, ctx.planet.planetName);
  return {slot < 0 ? 0 : slot, ctx.planet};
}

ShownPlanet NextReported(GameContext& ctx, int slot) {
  // Read in a statement of its own because the call moves `slot`; inside one argument list the
  // order of evaluation is not fixed, and the old slot could be passed.
  const PlanetRecord read = NextPlanet(ctx, slot);
  return Shown(ctx, slot, read);
}

ShownPlanet PreviousReported(GameContext& ctx, int slot) {
  const PlanetRecord read = PreviousPlanet(ctx, slot);
  return Shown(ctx, slot, read);
}

ShownPlanet JumpReported(GameContext& ctx, int slot) { return Shown(ctx, slot, LoadPlanet(ctx, slot)); }

int ReportedDistance(const GameContext& ctx, const PlanetRecord& shown) { return PlanetDistance(shown, ctx.planet); }

bool OwnsPlanet(GameContext& ctx, int slot) {
  ctx.other = LoadPlanet(ctx, slot);
  return ctx.other.leaderAlias == ctx.planet.leaderAlias;
}

SwitchOutcome SwitchToPlanet(GameContext& ctx, int slot) {
  if (slot < 0 || slot >= PlanetsListed(ctx.record)) return SwitchOutcome::kNotListed;
  if (!OwnsPlanet(ctx, slot)) return SwitchOutcome::kNotOwner;
  // Saved before ctx.planet is overwritten, or its unsaved changes would be lost.
  SavePlanet(ctx, ctx.planet);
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
  // Only the upper end is checked, so BeginRateChange must come first: a rate of 120 would stay at
  // 120 here.
  if (value < kHighestRate) ++value;
  return value;
}

int16_t LowerRate(GameContext& ctx, Rate rate) {
  int16_t& value = RateOf(ctx.planet, rate);
  if (value > kLowestRate) --value;
  return value;
}

int16_t SetRate(GameContext& ctx, Rate rate, int64_t value) {
  int16_t& stored = RateOf(ctx.planet, rate);
  stored = RateInRange(value);
  return stored;
}

void StoreRates(const GameContext& ctx) { SavePlanet(ctx, ctx.planet); }
