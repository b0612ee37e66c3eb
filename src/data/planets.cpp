/*
 * Reads and writes planet records by slot, choosing between a stage held in memory, an action's
 * pending record and the player file on disk. The slot functions ask the stage first; LoadPlanet
 * then tries the pending record, and the file comes last. WritePlanetRecord changes the stage or
 * hands the record to RewriteGameRecord, while AppendPlanet and FindPlanetRecord go straight to
 * the file. The functions at the end work out food, loan and resource figures from one record
 * without any I/O.
 */
#include "data/planets.h"

#include <algorithm>
#include <cstddef>

#include "data/game_action.h"
#include "data/record_file.h"
#include "data/staged_game.h"
#include "runtime/invariant.h"

namespace {
std::string PlayerFile(const GameContext& ctx) { return GamePath(ctx, PlayerFileName(ctx.game)); }
}  // namespace

PlanetRecord LoadPlanet(const GameContext& ctx, int k) {
  if (const GameStage* stage = StageOf(ctx)) {
    // The advance reads only slots it checked when it opened the stage.
    Invariant(k >= 0 && k < static_cast<int>(stage->planets.size()), "a staged planet slot outside the player file");
    return stage->planets[static_cast<size_t>(k)];
  }
  PlanetRecord record;
  // The pending bytes are in stored form and take precedence over the file, so they go through the
  // same decoding as a record read from disk.
  if (const GameAction* action = ActionOf(ctx))
    if (const std::string* pending = ActionRecordAt(*action, ActionFile::kPlayers, k)) {
      DecodeRecord(reinterpret_cast<const uint8_t*>(pending->data()), record);
      return record;
    }
  record_file::ReadAt(PlayerFile(ctx), k, record);
  return record;
}

std::vector<PlanetRecord> LoadPlanets(const GameContext& ctx, int count) {
  std::vector<PlanetRecord> planets;
  if (count <= 0) return planets;
  if (const GameStage* stage = StageOf(ctx)) {
    // Cut to what the stage holds, so the end iterator stays inside the vector: 3 staged planets
    // and a count of 20 give 3.
    const size_t n = std::min(stage->planets.size(), static_cast<size_t>(count));
    planets.assign(stage->planets.begin(), stage->planets.begin() + static_cast<std::ptrdiff_t>(n));
    return planets;
  }
  record_file::ReadRange(PlayerFile(ctx), 0, count, planets);
  return planets;
}

// With no planet listed (a damaged count of 0) both steps land on slot 0.
PlanetRecord NextPlanet(const GameContext& ctx, int& k) {
  const int count = PlanetsListed(ctx.record);
  k = k + 1;
  // With 5 planets, slot 4 steps to 5 and wraps to 0. The test below zero catches a k that came in
  // under -1.
  if (k >= count || k < 0) k = 0;
  return LoadPlanet(ctx, k);
}

PlanetRecord PreviousPlanet(const GameContext& ctx, int& k) {
  const int count = PlanetsListed(ctx.record);
  k = k - 1;
  // With 5 planets, slot 0 steps to -1 and wraps to 4; a stray 9 steps to 8 and lands on 4 as
  // well.
  if (k < 0 || k >= count) k = count > 0 ? count - 1 : 0;
  return LoadPlanet(ctx, k);
}

int FindPlanetSlot(const GameRecord& game, std::string_view planetName) {
  const int count = PlanetsListed(game);
  // Entries from count on are ignored even if they hold a name, and of two equal names the lower
  // slot wins.
  for (int slot = 0; slot < count; ++slot)
    if (game.planetNames[slot] == planetName) return slot;
  return -1;
}

void SavePlanet(const GameContext& ctx, const PlanetRecord& record) {
  const int slot = FindPlanetSlot(ctx.record, record.planetName);
  if (slot >= 0) (void)WritePlanetRecord(ctx, slot, record);
}

bool WritePlanetRecord(const GameContext& ctx, int k, const PlanetRecord& record) {
  if (GameStage* stage = StageOf(ctx)) {
    if (k < 0 || k >= static_cast<int>(stage->planets.size())) return false;
    stage->planets[static_cast<size_t>(k)] = record;
    // WriteGameJournal writes the staged player file only when this flag is set; without it the
    // changed record would be dropped.
    stage->planetsChanged = true;
    return true;
  }
  return RewriteGameRecord(ctx, ActionFile::kPlayers, k, record);
}

bool PlayerFileExists(const GameContext& ctx) {
  if (const GameStage* stage = StageOf(ctx)) return stage->playerFileExists;
  return FileExists(PlayerFile(ctx));
}

int PlanetRecordCount(const GameContext& ctx) {
  if (const GameStage* stage = StageOf(ctx)) return static_cast<int>(stage->planets.size());
  return static_cast<int>(record_file::Count<PlanetRecord>(PlayerFile(ctx)));
}

int AppendPlanet(const GameContext& ctx, const PlanetRecord& record) {
  return static_cast<int>(record_file::Append(PlayerFile(ctx), record));
}

PlanetMatch FindPlanetRecord(const GameContext& ctx, std::string_view planetName) {
  PlanetMatch found;
  record_file::Scan<PlanetRecord>(PlayerFile(ctx), [&](const PlanetRecord& r, int64_t index) {
    if (r.planetName != planetName) return true;
    found = {static_cast<int>(index), r};
    return false;
  });
  return found;
}


FoodOutlook FoodOutlookOf(const PlanetRecord& p) {
  FoodOutlook o;
  const int64_t eats = std::max<int32_t>(p.population, 0) / 250;
  o.eats = static_cast<int32_t>(eats);
  // Negative amounts count as zero. A population of 10000 eats 40; with 30 plants the shortfall is
  // 10, and 95 food lasts 9 turns. The division below runs only with a shortfall above zero.
  const int64_t shortfall = eats - std::max<int16_t>(p.foodPlants, 0);
  o.covered = shortfall <= 0;
  if (!o.covered) o.lasts = static_cast<int32_t>(std::max<int32_t>(p.food, 0) / shortfall);
  return o;
}

bool FoodRunsOutSoon(const PlanetRecord& p) {
  const FoodOutlook o = FoodOutlookOf(p);
  // Strictly below the limit of 2: food for 0 or 1 turns warns, food for 2 does not.
  return !o.covered && o.lasts < kFoodWarningTurns;
}

std::string_view MajorResourceName(const PlanetRecord& p) {
  static constexpr std::string_view kNames[] = {"Oil", "Ore", "Exotics"};
  // The remainder keeps a damaged byte inside the table: 4 reads as "Ore".
  return kNames[p.majorResource % 3];
}

int32_t LoanLimit(const PlanetRecord& p) {
  // Four tech levels of 10, 20000 people and nothing else give 6000 + 2000 + 5000 = 13000. The
  // field widths keep the largest sum well inside int32_t, so only the lower end needs a bound.
  int64_t limit = (int64_t{p.generalTech} + p.militaryTech + p.medicalTech + p.manufacturingTech) * 150 +
                  p.population / 10 + (int64_t{p.oilRigs} + p.oreMines + p.exoticMines) * 250 +
                  (int64_t{p.satellites} + 1) * 5000 + int64_t{p.foodPlants} * 400 +
                  int64_t{p.scienceLabs} * 500 + int64_t{p.contentment} * 15;
  return limit < 1 ? 1 : static_cast<int32_t>(limit);
}
