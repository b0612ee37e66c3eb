#include "data/planets.h"

#include "data/record_file.h"
#include "data/staged_game.h"
#include "door/invariant.h"

namespace {
std::string PlayerFile() { return PlayerFileName(CurrentGame); }
}  // namespace

void ReadPlanetRecord(int k, PlanetRecord& record) {
  if (GameStage* stage = CurrentStage()) {
    // The advance reads only slots it checked when it opened the stage.
    Invariant(k >= 0 && k < static_cast<int>(stage->planets.size()), "a staged planet slot outside the player file");
    record = stage->planets[static_cast<size_t>(k)];
    return;
  }
  record_file::ReadAt(PlayerFile(), k, record);
}

void LoadPlanet(int k) { ReadPlanetRecord(k, OtherPlanet); }

// With no planet listed (a damaged count of 0) both steps land on slot 0.
void NextPlanet(int& k) {
  const int count = PlanetsListed(CurrentGameRecord);
  k = k + 1;
  if (k >= count || k < 0) k = 0;
  LoadPlanet(k);
}

void PreviousPlanet(int& k) {
  const int count = PlanetsListed(CurrentGameRecord);
  k = k - 1;
  if (k < 0 || k >= count) k = count > 0 ? count - 1 : 0;
  LoadPlanet(k);
}

int FindPlanetSlot(const GameRecord& game, std::string_view planetName) {
  const int count = PlanetsListed(game);
  for (int slot = 0; slot < count; ++slot)
    if (game.planetNames[slot] == planetName) return slot;
  return -1;
}

bool SavePlanet(const PlanetRecord& record) {
  const int slot = FindPlanetSlot(CurrentGameRecord, record.planetName);
  if (slot < 0) return false;
  return WritePlanetRecord(slot, record);
}

bool WritePlanetRecord(int k, const PlanetRecord& record) {
  if (GameStage* stage = CurrentStage()) {
    if (k < 0 || k >= static_cast<int>(stage->planets.size())) return false;
    stage->planets[static_cast<size_t>(k)] = record;
    stage->planetsChanged = true;
    return true;
  }
  return record_file::Rewrite(PlayerFile(), k, record);
}

int PlanetRecordCount() {
  if (const GameStage* stage = CurrentStage()) return static_cast<int>(stage->planets.size());
  return static_cast<int>(record_file::Count<PlanetRecord>(PlayerFile()));
}

int AppendPlanet(const PlanetRecord& record) {
  return static_cast<int>(record_file::Append(PlayerFile(), record));
}

int FindPlanetRecord(std::string_view planetName, PlanetRecord& record) {
  int found = -1;
  record_file::Scan<PlanetRecord>(PlayerFile(), [&](const PlanetRecord& r, int64_t index) {
    if (r.planetName != planetName) return true;
    record = r;
    found = static_cast<int>(index);
    return false;
  });
  return found;
}

int32_t LoanLimit(const PlanetRecord& p) {
  int64_t limit = (int64_t{p.generalTech} + p.militaryTech + p.medicalTech + p.manufacturingTech) * 150 +
                  p.population / 10 + (int64_t{p.oilRigs} + p.oreMines + p.exoticMines) * 250 +
                  (int64_t{p.satellites} + 1) * 5000 + int64_t{p.foodPlants} * 400 +
                  int64_t{p.scienceLabs} * 500 + int64_t{p.contentment} * 15;
  return limit < 1 ? 1 : static_cast<int32_t>(limit);
}
