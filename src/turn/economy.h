// The planet economy update: one planet advanced by one turn. UpdatePlanet runs
// the steps in their order; each step is also a function of its own on the
// planet in memory, so that it can be checked alone.
#pragma once

#include <cstdint>

#include "data/game_context.h"
#include "data/planets.h"  // LoanLimit, shared with the bank
#include "data/records.h"
#include "turn/driver.h"

// Values local to one planet's update.
struct EconomyTurn {
  int32_t growth = 0;      // births - deaths + arrivals of this turn; drives the draft
  int32_t starved = 0;     // people who died of starvation this turn
  // The healthy people the starvation was taken from (after the sick were
  // moved out), carried to the contentment step so the famine's cost is the
  // share that starved, not a count read after the population's floor.
  int32_t starvedFrom = 0;
  bool noStarvation = true;
  StatusRows* status = nullptr;  // where the steps show what they do (none: not shown)
};

// The contentment target's loss for `starved` of `population` starving: the
// percentage that starved, at least 1 (0 when nobody starved).
int32_t StarvationPenalty(int32_t starved, int32_t population);

// Reads planet `index` of the turn's game, runs every step and writes it back.
void UpdatePlanet(const GameTurn& turn, int index);
// Steps 2 to 16 on a planet in memory (step 1's news and the file transfers
// are UpdatePlanet's), at the game's new turn ctx.record.turn; the news go to
// the context's game.
void RunEconomySteps(const GameContext& ctx, PlanetRecord& planet, EconomyTurn& state);

void AddStandardProduction(PlanetRecord& planet);
void AddFoodProduction(PlanetRecord& planet);
// Balanced rules: what each rig, mine and food plant makes beyond the above.
void AddBalancedProduction(PlanetRecord& planet);
void AddScience(PlanetRecord& planet);
void AddMajorProduction(PlanetRecord& planet);
void AddBonusProduction(PlanetRecord& planet, int16_t turn);
void UpdateLoan(const GameContext& ctx, PlanetRecord& planet);
void FeedPopulation(PlanetRecord& planet);
void CheckStarvation(const GameContext& ctx, PlanetRecord& planet, EconomyTurn& state);
int32_t ContentmentTarget(PlanetRecord& planet, const EconomyTurn& state);
void UpdateContentment(PlanetRecord& planet, const EconomyTurn& state);
void CalculateIncome(PlanetRecord& planet);
void BirthsAndDeaths(PlanetRecord& planet, EconomyTurn& state);
void ArrivePopulation(PlanetRecord& planet, EconomyTurn& state);
// The disease spread rate in percent by medical tech.
int32_t DiseaseRate(int32_t medicalTech);
void SpreadDisease(PlanetRecord& planet);
void DiseaseDeaths(PlanetRecord& planet);
void TrainArmy(PlanetRecord& planet);
void DraftSoldiers(PlanetRecord& planet, const EconomyTurn& state);
// After the last step: a news item when the food left lasts fewer than two
// turns at the planet's new population and plants.
void WarnOfFoodRunningOut(const GameContext& ctx, PlanetRecord& planet);
