// Production: resources and credits become facilities and weapons
// (construction), and facilities and weapons become resources again for half
// the credits (demolition). Both work on ctx.planet in memory; the production
// menu saves the planet when a table screen and when the menu is left.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/game_context.h"

// The items of the production table, numbered 1 to 9 as on the screen.
inline constexpr int kProductionItems = 9;

// One item of the table: its unit costs and the planet field it counts.
struct ProductionItem {
  std::string_view name;
  int32_t oil, ore, exotics, electronics, cost;
  // The planet field counted: exactly one of the two is set.
  int32_t PlanetRecord::* count32;
  int16_t PlanetRecord::* count16;
  bool keepLast;  // the last one of this kind can never be taken apart
};

extern const std::array<ProductionItem, kProductionItems> kProductionTable;

// Whether `item` numbers an item of the table (1 to 9).
bool IsProductionItem(int item);
// The item numbered `item` (1 to 9; any other number is a broken invariant).
const ProductionItem& ProductionItemAt(int item);
// How many of the item the planet holds.
int32_t ProductionAmount(const PlanetRecord& planet, const ProductionItem& item);
// The credits taking one unit apart costs: half its building cost.
constexpr int32_t DemolitionCost(const ProductionItem& item) { return item.cost / 2; }

// The most units of item (1-9) ctx.planet can build at once: bounded by each
// resource, the credits, and 99 for items that need no electronics; never more
// than the item's count can still hold. At least 0.
int32_t MaxBuild(const GameContext& ctx, int item);
// The most units of item (1-9) ctx.planet can take apart: bounded by the
// count and by the credits (half the cost a unit), and by what the resource
// stocks can take back; the last Oil Rig, Ore Mine, Exotic Plant and Food
// Plant always stay. At least 0.
int32_t MaxDemolish(const GameContext& ctx, int item);

enum class ProductionOutcome {
  kDone,          // the count was built or taken apart (a count of 0 changes nothing)
  kNoSuchItem,    // the item is not one of 1 to 9
  kNegative,      // a count below 0
  kPastMaximum,   // more than MaxBuild / MaxDemolish allow
};

// Builds `count` units of `item` on ctx.planet, taking their unit costs.
ProductionOutcome TryBuild(GameContext& ctx, int item, int32_t count);
// Takes `count` units of `item` apart, giving the resources back and taking
// half the credits a unit.
ProductionOutcome TryDemolish(GameContext& ctx, int item, int32_t count);
