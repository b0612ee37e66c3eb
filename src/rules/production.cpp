#include "rules/production.h"

#include <algorithm>
#include <limits>

#include "data/field_limits.h"
#include "runtime/invariant.h"

// Two departures from the plain reading of the demolition and build limits,
// both to keep the planet's counts sound:
// - the last facility of a producing kind stays by capping the count at one
//   less than the facilities there are; when the credits are the tighter
//   bound they are not lowered once more (that would refuse a demolition the
//   planet can pay for while keeping several facilities);
// - a build never raises a count past the largest value of its field (32767
//   for the 16-bit counts, 2147483647 for electronics), and a demolition never
//   gives back more resources than their stocks can hold (either would wrap).

const std::array<ProductionItem, kProductionItems> kProductionTable = {{
    {"Electronics", 2, 2, 3, 0, 250, &PlanetRecord::electronics, nullptr, false},
    {"Oil Rig", 8, 8, 9, 0, 1000, nullptr, &PlanetRecord::oilRigs, true},
    {"Ore Mine", 8, 8, 9, 0, 1000, nullptr, &PlanetRecord::oreMines, true},
    {"Exotic Plant", 8, 8, 9, 0, 1000, nullptr, &PlanetRecord::exoticMines, true},
    {"Food Plant", 4, 5, 3, 0, 500, nullptr, &PlanetRecord::foodPlants, true},
    {"Science Lab", 3, 4, 5, 2, 2000, nullptr, &PlanetRecord::scienceLabs, false},
    {"ATT", 3, 4, 2, 1, 500, nullptr, &PlanetRecord::atts, false},
    {"ABM", 2, 3, 4, 1, 250, nullptr, &PlanetRecord::abms, false},
    {"IPBM", 5, 7, 3, 2, 1000, nullptr, &PlanetRecord::ipbms, false},
}};

namespace {

constexpr int32_t kNoElectronicsLimit = 99;

void AddAmount(PlanetRecord& p, const ProductionItem& it, int32_t delta) {
  if (it.count32 != nullptr)
    p.*it.count32 = static_cast<int32_t>(int64_t{p.*it.count32} + delta);
  else
    p.*it.count16 = static_cast<int16_t>(int32_t{p.*it.count16} + delta);
}

// Adds to a 32-bit stock, wrapping as the stored field does.
void Add(int32_t& field, int64_t delta) { field = static_cast<int32_t>(int64_t{field} + delta); }

// Moves `count` units' worth of the four resources: sign -1 takes them (a
// build), +1 gives them back (a demolition).
void MoveResources(PlanetRecord& p, const ProductionItem& it, int64_t count, int sign) {
  Add(p.oil, sign * int64_t{it.oil} * count);
  Add(p.ore, sign * int64_t{it.ore} * count);
  Add(p.exotics, sign * int64_t{it.exotics} * count);
  Add(p.electronics, sign * int64_t{it.electronics} * count);
}

int32_t AtLeastZero(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max())); }

// The checks both actions share, before anything changes.
ProductionOutcome CheckCount(int item, int32_t count, int32_t (*max)(const GameContext&, int),
                             const GameContext& ctx) {
  if (!IsProductionItem(item)) return ProductionOutcome::kNoSuchItem;
  if (count < 0) return ProductionOutcome::kNegative;
  if (count > max(ctx, item)) return ProductionOutcome::kPastMaximum;
  return ProductionOutcome::kDone;
}

}  // namespace

bool IsProductionItem(int item) { return item >= 1 && item <= kProductionItems; }

const ProductionItem& ProductionItemAt(int item) {
  Invariant(IsProductionItem(item), "a production item outside the table");
  return kProductionTable[static_cast<size_t>(item - 1)];
}

int32_t ProductionAmount(const PlanetRecord& planet, const ProductionItem& item) {
  return item.count32 != nullptr ? planet.*item.count32 : int32_t{planet.*item.count16};
}

int32_t MaxBuild(const GameContext& ctx, int item) {
  const ProductionItem& it = ProductionItemAt(item);
  const PlanetRecord& p = ctx.planet;
  int64_t max = std::min({int64_t{p.oil} / it.oil, int64_t{p.ore} / it.ore, int64_t{p.exotics} / it.exotics,
                          int64_t{p.credits} / it.cost});
  max = std::min<int64_t>(max, it.electronics != 0 ? p.electronics / it.electronics : kNoElectronicsLimit);
  max = std::min<int64_t>(max, it.count16 != nullptr ? Headroom(p.*it.count16) : Headroom(p.*it.count32));
  return AtLeastZero(max);
}

int32_t MaxDemolish(const GameContext& ctx, int item) {
  const ProductionItem& it = ProductionItemAt(item);
  const PlanetRecord& p = ctx.planet;
  int64_t amount = ProductionAmount(p, it);
  if (it.keepLast) amount -= 1;
  amount = std::min<int64_t>(amount, int64_t{p.credits} / DemolitionCost(it));
  // The resources a demolition gives back must fit their stocks.
  const std::pair<int32_t, int32_t> returned[] = {
      {p.oil, it.oil}, {p.ore, it.ore}, {p.exotics, it.exotics}, {p.electronics, it.electronics}};
  for (const auto& [stock, each] : returned)
    if (each > 0) amount = std::min<int64_t>(amount, Headroom(stock) / each);
  return AtLeastZero(amount);
}

ProductionOutcome TryBuild(GameContext& ctx, int item, int32_t count) {
  const ProductionOutcome checked = CheckCount(item, count, MaxBuild, ctx);
  if (checked != ProductionOutcome::kDone) return checked;
  const ProductionItem& it = ProductionItemAt(item);
  PlanetRecord& p = ctx.planet;
  AddAmount(p, it, count);
  MoveResources(p, it, count, -1);
  Add(p.credits, -int64_t{it.cost} * count);
  return ProductionOutcome::kDone;
}

ProductionOutcome TryDemolish(GameContext& ctx, int item, int32_t count) {
  const ProductionOutcome checked = CheckCount(item, count, MaxDemolish, ctx);
  if (checked != ProductionOutcome::kDone) return checked;
  const ProductionItem& it = ProductionItemAt(item);
  PlanetRecord& p = ctx.planet;
  AddAmount(p, it, -count);
  MoveResources(p, it, count, +1);
  Add(p.credits, -int64_t{DemolitionCost(it)} * count);
  return ProductionOutcome::kDone;
}
