#include "turn/economy.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "data/game_options.h"
#include "data/planets.h"
#include "runtime/random.h"
#include "turn/arithmetic.h"
#include "turn/driver.h"
#include "turn/turn_news.h"

namespace {

// Extra production by manufacturing tech: F one more food production, M one
// more major production, S one more standard production (food included); each
// item may be bound to the new turn being even or divisible by three.
enum class Extra : uint8_t { Food, Major, Standard };
enum class When : uint8_t { Always, Even, ThirdTurn };
struct BonusItem {
  Extra extra;
  When when;
};
struct BonusRow {
  int low, high;
  std::initializer_list<BonusItem> items;
};
constexpr Extra F = Extra::Food, M = Extra::Major, S = Extra::Standard;
constexpr When A = When::Always, E = When::Even, T3 = When::ThirdTurn;
const BonusRow kBonusRows[] = {
    {25, 29, {{F, A}}},
    {30, 39, {{F, A}, {M, T3}}},
    {40, 49, {{F, A}, {F, T3}, {M, E}}},
    {50, 59, {{F, A}, {F, E}, {M, A}, {S, T3}}},
    {60, 69, {{F, A}, {F, A}, {M, A}, {S, E}}},
    {70, 79, {{F, A}, {F, A}, {M, A}, {S, A}}},
    {80, 89, {{F, A}, {F, A}, {F, A}, {M, A}, {S, A}, {S, T3}}},
    {90, 99, {{F, A}, {F, A}, {F, A}, {M, A}, {S, A}, {S, E}}},
    {100, 100, {{F, A}, {F, A}, {F, A}, {M, A}, {M, A}, {S, A}, {S, A}}},
};

// A band of values: the rows cover low..high, each with what a value there
// gives; a value outside every row gives 0.
struct Band {
  int64_t low, high;
  int32_t (*of)(int64_t value);
};

template <size_t N>
int32_t InBand(const Band (&rows)[N], int64_t value) {
  for (const auto& row : rows)
    if (value >= row.low && value <= row.high) return row.of(value);
  return 0;
}

constexpr int64_t kNoLow = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoHigh = std::numeric_limits<int64_t>::max();

// The contentment target's change by the tax rate and by the draft rate.
const Band kTaxRows[] = {
    {0, 0, [](int64_t) { return 20; }},
    {1, 4, [](int64_t) { return 5; }},
    {5, 7, [](int64_t) { return 3; }},
    {8, 10, [](int64_t) { return 0; }},
    {11, 11, [](int64_t) { return -3; }},
    {12, 12, [](int64_t) { return -5; }},
    {13, 13, [](int64_t) { return -6; }},
    {14, 14, [](int64_t) { return -8; }},
    {15, 15, [](int64_t) { return -9; }},
    {16, 16, [](int64_t) { return -10; }},
    {17, 17, [](int64_t) { return -12; }},
    {18, 18, [](int64_t) { return -16; }},
    {19, 19, [](int64_t) { return -18; }},
    {20, 25, [](int64_t t) { return static_cast<int32_t>(-t); }},
    {26, 36, [](int64_t t) { return static_cast<int32_t>(-(t + 3)); }},
    {37, 50, [](int64_t t) { return static_cast<int32_t>(-(t + 5)); }},
    {51, 75, [](int64_t t) { return static_cast<int32_t>(-(t + 7)); }},
    {76, 99, [](int64_t t) { return static_cast<int32_t>(-(t + 10)); }},
};

const Band kDraftRows[] = {
    {0, 0, [](int64_t) { return 5; }},
    {1, 7, [](int64_t) { return 3; }},
    {8, 10, [](int64_t) { return 2; }},
    {11, 12, [](int64_t) { return 0; }},
    {13, 13, [](int64_t) { return -1; }},
    {14, 14, [](int64_t) { return -1; }},
    {15, 15, [](int64_t) { return -2; }},
    {16, 16, [](int64_t) { return -3; }},
    {17, 17, [](int64_t) { return -4; }},
    {18, 18, [](int64_t) { return -5; }},
    {19, 19, [](int64_t) { return -6; }},
    {20, 25, [](int64_t d) { return static_cast<int32_t>(-(d / 2 - 6)); }},
    {26, 36, [](int64_t d) { return static_cast<int32_t>(-(d / 2 - 4)); }},
    {37, 50, [](int64_t d) { return static_cast<int32_t>(-(d / 2 - 2)); }},
    {51, 75, [](int64_t d) { return static_cast<int32_t>(-(d / 2)); }},
    {76, 99, [](int64_t d) { return static_cast<int32_t>(-(d / 2 + 5)); }},
};

// The contentment target's change by population density (people per
// capacity); none at 0.
const Band kDensityRows[] = {
    {1, 5, [](int64_t) { return 15; }},
    {6, 30, [](int64_t) { return 10; }},
    {31, 50, [](int64_t) { return 5; }},
    {51, 60, [](int64_t) { return 0; }},
    {61, 75, [](int64_t) { return -5; }},
    {76, 90, [](int64_t) { return -10; }},
    {91, 95, [](int64_t) { return -15; }},
    {96, kNoHigh, [](int64_t d) { return static_cast<int32_t>(-(d - 80)); }},
};

// The contentment target's change by the percentage of the sick; none below 4.
const Band kSickRows[] = {
    {4, 10, [](int64_t) { return -3; }},
    {11, 25, [](int64_t) { return -7; }},
    {26, 50, [](int64_t) { return -11; }},
    {51, kNoHigh, [](int64_t) { return -15; }},
};

// How far contentment moves toward its target, in percent of the gap.
const Band kSpeedRows[] = {
    {kNoLow, 5, [](int64_t) { return 100; }},
    {6, 25, [](int64_t) { return 50; }},
    {26, 50, [](int64_t) { return 65; }},
    {51, 75, [](int64_t) { return 75; }},
    {76, kNoHigh, [](int64_t) { return 85; }},
};

// Army training by the level before the step: a part by military tech (m)
// and a draw, or from level 66 a draw once m is above the row's threshold.
struct TrainingRow {
  int32_t low, high;
  int32_t techDivisor;    // the part RoundRatio(m, divisor); 0: none
  int32_t techAbove;      // no training unless m is above it (rows without a tech part)
  int32_t draw, plus;     // Random(draw) + plus
};
constexpr TrainingRow kTrainingRows[] = {
    {1, 10, 10, 0, 6, 1},    {11, 14, 10, 0, 4, 1},   {15, 25, 8, 0, 5, 3},   {26, 35, 8, 0, 5, 6},
    {36, 50, 6, 0, 7, 3},    {51, 65, 6, 0, 6, 1},    {66, 75, 0, 25, 5, 1},  {76, 85, 0, 35, 4, 1},
    {86, 95, 0, 45, 3, 1},   {96, 100, 0, 50, 2, 1},
};

// With m the military tech; a level outside every row trains nothing.
int64_t TrainingIncrease(int32_t level, int32_t m) {
  for (const TrainingRow& row : kTrainingRows) {
    if (level < row.low || level > row.high) continue;
    if (row.techDivisor > 0) return RoundRatio(m, row.techDivisor) + Random(row.draw) + row.plus;
    return m > row.techAbove ? Random(row.draw) + row.plus : 0;
  }
  return 0;
}

// A step's status row, when the update shows them.
void Show(const EconomyTurn& state, std::string_view text) {
  if (state.status) ShowStatus(*state.status, text);
}

}  // namespace

void AddStandardProduction(PlanetRecord& p) {
  AddTo(p.oil, p.oilRigs);
  AddTo(p.ore, p.oreMines);
  AddTo(p.exotics, p.exoticMines);
  AddFoodProduction(p);
}

void AddFoodProduction(PlanetRecord& p) { AddTo(p.food, p.foodPlants); }

void AddBalancedProduction(PlanetRecord& p) {
  AddTo(p.oil, int64_t{kBalancedExtraPerFacility} * p.oilRigs);
  AddTo(p.ore, int64_t{kBalancedExtraPerFacility} * p.oreMines);
  AddTo(p.exotics, int64_t{kBalancedExtraPerFacility} * p.exoticMines);
  AddTo(p.food, int64_t{kBalancedExtraFoodPerPlant} * p.foodPlants);
}

void AddScience(PlanetRecord& p) { AddTo(p.techPoints, p.scienceLabs); }

void AddMajorProduction(PlanetRecord& p) {
  switch (p.majorResource) {
    case 0: AddTo(p.oil, p.oilRigs); break;
    case 1: AddTo(p.ore, p.oreMines); break;
    case 2: AddTo(p.exotics, p.exoticMines); break;
    default: break;  // a value outside 0..2 produces nothing extra
  }
}

void AddBonusProduction(PlanetRecord& p, int16_t turn) {
  for (const auto& row : kBonusRows) {
    if (p.manufacturingTech < row.low || p.manufacturingTech > row.high) continue;
    for (const auto& item : row.items) {
      if (item.when == When::Even && turn % 2 != 0) continue;
      if (item.when == When::ThirdTurn && turn % 3 != 0) continue;
      switch (item.extra) {
        case Extra::Food: AddFoodProduction(p); break;
        case Extra::Major: AddMajorProduction(p); break;
        case Extra::Standard: AddStandardProduction(p); break;
      }
    }
  }
}

// The bank's loan: interest, and a loan past the limit cut back to 99 percent
// of it at the planet's expense. A loan at 90 percent of the limit or more
// after interest brings the bank's reminder.
void UpdateLoan(const GameContext& ctx, PlanetRecord& p) {
  if (p.loan < 0) p.loan = 0;
  if (p.loan == 0) return;
  const int32_t limit = LoanLimit(p);
  const int64_t interest = RoundRatio(int64_t{p.loan} * 675, 10000);  // 6.75 percent
  AddTo(p.loan, interest);
  const bool warn = int64_t{p.loan} * 100 / limit >= 90;
  if (p.loan > limit) {
    const int64_t charge = p.loan / 100 + interest;
    AddTo(p.credits, -charge);
    Store(p.loan, limit - limit / 100);
    if (p.credits < 0) {
      AddTo(p.loan, -int64_t{p.credits});
      p.credits = 0;
    }
  }
  if (warn) LoanWarningNews(ctx, p);
}

void FeedPopulation(PlanetRecord& p) { AddTo(p.food, -(p.population / 250)); }

void CheckStarvation(const GameContext& ctx, PlanetRecord& p, EconomyTurn& state) {
  if (p.food < 0) {
    const int64_t shortfall = -int64_t{p.food};
    p.food = 0;
    int64_t sick = (Random(50) + 5) * shortfall;
    sick = std::min<int64_t>(sick, p.population);
    AddTo(p.population, -sick);
    AddTo(p.diseasedPop, sick);
    int64_t starved = shortfall * (Random(30) + 40);
    starved = std::min<int64_t>(starved, p.population);
    state.starvedFrom = p.population;
    AddTo(p.population, -starved);
    Store(state.starved, starved);
    Show(state, "Sending message about Starving Population");
    StarvationNews(ctx, p, state.starved);
    Show(state, "Message Sent");
    state.noStarvation = false;
  } else if (p.food > 0 && p.food < 50) {
    LowFoodNews(ctx, p, p.food);
    Show(state, "Sending Message about being Low on Food");
  }
}

int32_t StarvationPenalty(int32_t starved, int32_t population) {
  if (starved <= 0) return 0;
  // A population below the starved (a step called on its own) counts as all.
  const int64_t from = std::max(population, starved);
  return static_cast<int32_t>(std::max<int64_t>(1, int64_t{starved} * 100 / from));
}

int32_t ContentmentTarget(PlanetRecord& p, const EconomyTurn& state) {
  // Capacity: the people the planet holds comfortably (never below the base,
  // whatever a damaged satellite count says).
  const int64_t capacity = std::max<int64_t>(25000, 25000 + 5000 * int64_t{p.satellites});
  if (p.population < 1) p.population = 1;
  const int64_t density = p.population / capacity;
  int64_t c = 40;
  if (p.loan == 0) c += 5;
  c += InBand(kDensityRows, density);
  if (state.noStarvation) c += 5;
  c -= StarvationPenalty(state.starved, state.starvedFrom);
  c += p.medicalTech / 2 + p.generalTech / 4;
  c += InBand(kTaxRows, p.taxRate);
  c += InBand(kDraftRows, p.draftRate);
  if (p.diseasedPop == 0) c += 5;
  c += InBand(kSickRows, int64_t{p.diseasedPop} * 100 / p.population);
  return static_cast<int32_t>(c);
}

void UpdateContentment(PlanetRecord& p, const EconomyTurn& state) {
  const int64_t c = ContentmentTarget(p, state);
  const int64_t gap = std::llabs(c - p.contentment);
  if (gap == 0) return;
  const int32_t speed = InBand(kSpeedRows, gap);
  if (c > p.contentment)
    AddTo(p.contentment, RoundRatio((c - p.contentment) * speed, 100));
  else
    AddTo(p.contentment, -RoundRatio((p.contentment - c) * speed, 100));
}

void CalculateIncome(PlanetRecord& p) {
  if (p.population == 0) p.population = 1;
  if (p.contentment == 0) p.contentment = 1;
  // population x 7.5 x contentment x tax rate / 10000, contentment left out
  // when it is negative
  const int64_t factor = p.contentment > 0 ? p.contentment : 1;
  AddTo(p.credits, MulDiv(int64_t{p.population} * 75, factor * p.taxRate, 100000));
}

void BirthsAndDeaths(PlanetRecord& p, EconomyTurn& state) {
  const int64_t births = int64_t{p.population} * (Random(10) + 3) / 100;
  AddTo(p.population, births);
  AddTo(state.growth, births);
  const int64_t deaths = int64_t{p.population} * (Random(5) + 1) / 100;
  AddTo(p.population, -deaths);
  AddTo(state.growth, -deaths);
  if (p.popInRoute < 0) p.popInRoute = 0;
}

void ArrivePopulation(PlanetRecord& p, EconomyTurn& state) {
  if (p.popInRoute <= 0) return;
  const int32_t rate = p.popInRoute <= 100 ? 40 : p.popInRoute <= 1000 ? 20 : 10;
  int64_t arriving = int64_t{p.popInRoute} * (rate + Random(15)) / 100;
  if (p.popInRoute < 20) arriving = p.popInRoute;
  AddTo(p.population, arriving);
  AddTo(p.popInRoute, -arriving);
  AddTo(state.growth, arriving);
}

// The table covers medical tech 1 to 100; below and above it the nearest row holds.
int32_t DiseaseRate(int32_t medicalTech) {
  static constexpr int32_t kRates[] = {15, 12, 10, 8, 6, 5, 4, 3, 2, 1};
  const int32_t row = std::clamp(medicalTech, 1, 99) / 10;
  return kRates[row];
}

void SpreadDisease(PlanetRecord& p) {
  int64_t sick = int64_t{p.diseasedPop} * DiseaseRate(p.medicalTech) / 100;
  sick = std::min<int64_t>(sick, p.population);
  AddTo(p.diseasedPop, sick);
  AddTo(p.population, -sick);
}

void DiseaseDeaths(PlanetRecord& p) {
  int64_t rate = DiseaseRate(p.medicalTech) + Random(10) - 5;
  if (rate < 1) rate = 1;
  AddTo(p.diseasedPop, -(int64_t{p.diseasedPop} * rate / 100));
}

void TrainArmy(PlanetRecord& p) {
  AddTo(p.armyLevel, TrainingIncrease(p.armyLevel, p.militaryTech));
  if (p.armyLevel > 100) p.armyLevel = 100;
}

void DraftSoldiers(PlanetRecord& p, const EconomyTurn& state) {
  if (state.growth <= 0) return;
  const int64_t before = p.troops;
  const int64_t drafted = int64_t{state.growth} * p.draftRate / 100;
  AddTo(p.troops, drafted);
  if (before > 0) {
    // The recruits count at level 15 in the army's new average (a damaged,
    // negative draft rate that empties the army leaves the level as it was).
    if (p.troops > 0) Store(p.armyLevel, RoundRatio(before * p.armyLevel + drafted * 15, p.troops));
  } else if (drafted > 0) {
    p.armyLevel = 15;
  }
}

void WarnOfFoodRunningOut(const GameContext& ctx, PlanetRecord& p) {
  if (!FoodRunsOutSoon(p)) return;
  const FoodOutlook o = FoodOutlookOf(p);
  FoodRunningOutNews(ctx, p, p.food, o.eats, o.lasts);
}

void RunEconomySteps(const GameContext& ctx, PlanetRecord& p, EconomyTurn& state) {
  Show(state, "Adding Standard Resources");
  AddStandardProduction(p);
  // (balanced rules: the extra is a managed planet's, entered in the last turns)
  if (BalancedRules(ctx.record) && ctx.record.turn - p.lastTurn <= kBalancedActiveTurns) AddBalancedProduction(p);
  Show(state, "Adding Science");
  AddScience(p);
  Show(state, "Adding Major");
  AddMajorProduction(p);
  Show(state, "Adding Bonus Resources (For High Man. Tech)");
  AddBonusProduction(p, ctx.record.turn);
  Show(state, "Updating Players Loan");
  UpdateLoan(ctx, p);
  Show(state, "Feeding Population");
  FeedPopulation(p);
  Show(state, "Checking for Starvation");
  CheckStarvation(ctx, p, state);
  Show(state, "Calculating New Contentment");
  UpdateContentment(p, state);
  Show(state, "Calculating Income");
  CalculateIncome(p);
  Show(state, "Calculating Deaths/Births");
  BirthsAndDeaths(p, state);
  if (p.popInRoute > 0) {
    Show(state, "New people are arriving");
    ArrivePopulation(p, state);
  }
  Show(state, "Disease is spreading");
  SpreadDisease(p);
  Show(state, "Diseased Population is dieing");
  DiseaseDeaths(p);
  Show(state, "Armies are training");
  TrainArmy(p);
  if (state.growth > 0) {
    Show(state, "Drafting more soldiers");
    DraftSoldiers(p, state);
  }
  WarnOfFoodRunningOut(ctx, p);
}

void UpdatePlanet(const GameTurn& turn, int index) {
  const GameContext& ctx = turn.ctx;
  EconomyTurn state;
  PlanetRecord planet = LoadPlanet(ctx, index);
  const GameRecord& game = ctx.record;
  if (game.turn + 1 == game.protectionTurns) TreatyEndsNews(ctx, planet);
  if (!turn.auctionWinner.empty() && turn.auctionWinner == planet.planetName.view())
    AuctionWinnerNews(ctx, planet);
  state.status = turn.status;
  if (state.status) DrawPlanetStatusRows(*state.status, planet.planetName.view());
  RunEconomySteps(ctx, planet, state);
  Show(state, "Done!");
  WritePlanetRecord(ctx, index, planet);
}
