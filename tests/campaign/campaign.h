// Random campaigns played through the real code: several callers found planets
// in one game and visit it day after day, each visit driving the door's lobby
// and in-game menus in this process with scripted keys (every action of the
// in-game menus, picked at random, with random and hostile amounts: none, one,
// many, far past any maximum, and downwards past zero), or, for a share of the
// visits, calling the rules of the lobby and the menus directly with amounts
// of the same kinds; the built turn processor runs between the days. After every day the campaign checks what
// must always hold of the files (see CheckDay) and stops at the first fault.
//
// A campaign is fixed by its seed: the same seed plays the same campaign, so a
// failure is replayed by running that seed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"

namespace campaign {

struct Settings {
  uint32_t seed = 1;
  int planets = 4;            // callers, each founding a planet on the first day
  int days = 6;               // days played, the turn processor after each
  int actionsPerVisit = 6;    // at most; each visit picks 1 to this many
  // Now and then a planet's stocks are set to the edge of their fields (or to
  // zero) before the day's visits, as a long campaign can bring them there.
  // kDoor takes them back before the turn processor runs, so only the door
  // meets them; kAll leaves them for the turn processor too.
  enum class Windfalls { kNone, kDoor, kAll };
  Windfalls windfalls = Windfalls::kDoor;
  int64_t turnLimitMs = 10000;  // the turn processor must end within this
  std::string vanturn;        // the built turn processor
  std::string directory;      // the game's data directory (made empty first)
  bool trace = false;         // writes the keys and screens of each visit to visit-<n>.log there
  // The share of visits (percent) in which the caller calls the rules of the
  // lobby and the menus directly instead of typing keys at their screens.
  int ruleVisits = 0;
};

struct Outcome {
  bool passed = true;
  std::string failure;  // the first fault found, with its day and the seed
  int days = 0;         // days played to their end (turn processor and checks)
  int visits = 0;
  int ruleVisits = 0;   // of them, visits that called the rules
  int64_t keys = 0;     // keys the callers typed
};

// Plays the campaign in this process (the turn processor as a child).
Outcome PlayCampaign(const Settings& settings);
// Plays it in a child process that must end within limitMs: a crash or a hang
// of the door is reported as a failure of that seed instead of ending the run.
Outcome PlayCampaignIsolated(const Settings& settings, int64_t limitMs);

// The faults of the stored files after a day: registry and player file agree,
// every file holds whole records, no game lock is held or left behind, every
// stored count lies within its field's range and those that cannot be negative
// are not. Empty when there is none. `edgesReachedTheTurn`: the turn processor
// has seen fields set to their edges (the windfalls of every day), so a
// contentment held at the field's lowest value is no fault.
std::vector<std::string> CheckDay(const std::string& directory, bool edgesReachedTheTurn = false);
// The faults of one planet record's counts.
std::vector<std::string> CheckPlanet(const PlanetRecord& planet, bool edgesReachedTheTurn = false);

}  // namespace campaign
