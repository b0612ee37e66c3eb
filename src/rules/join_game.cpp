#include "rules/join_game.h"

#include <array>
#include <cctype>

#include "data/computer_mark.h"
#include "data/game_lock.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/season.h"
#include "runtime/random.h"
#include "runtime/strings.h"

namespace {

template <size_t N>
bool NameTaken(const std::array<PString<N>, kMaxPlanets>& list, int count, std::string_view name) {
  for (int i = 0; i < count; ++i)
    if (list[static_cast<size_t>(i)] == name) return true;
  return false;
}

template <size_t N>
NameCheck CheckNewName(const std::array<PString<N>, kMaxPlanets>& list, int count, std::string_view typed) {
  NameCheck check{NameOutcome::kAllowed, std::string(typed)};
  TrimSpaces(check.name);
  if (static_cast<int>(check.name.size()) < kPlanetNameMinimum) return {NameOutcome::kTooShort, check.name};
  check.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(check.name[0])));
  if (NameTaken(list, count, check.name)) check.outcome = NameOutcome::kTaken;
  return check;
}

// The caller's own planet: the first listed under his name that is not a
// computer empire's (whatever a caller is named, he never plays one).
int PlayerSlot(const GameContext& ctx, const GameRecord& game, std::string_view user) {
  const int stored = PlanetRecordCount(ctx);
  for (int i = 0; i < kMaxPlanets; ++i) {
    if (game.userNames[static_cast<size_t>(i)] != user) continue;
    if (i < stored && IsComputerPlanet(LoadPlanet(ctx, i))) continue;
    return i;
  }
  return -1;
}

// Where the caller stands once the game's record is read under its lock.
EntryResult ClassifyEntry(GameContext& ctx, std::string_view user) {
  EntryResult result;
  result.recordRead = true;
  const GameRecord& game = ctx.record;
  const int slot = PlayerSlot(ctx, game, user);
  result.damage = PlayerFileDamage(ctx, game);
  if (GamePlaceFree(game)) {
    result.outcome = EntryOutcome::kPlaceFreed;
  } else if (!result.damage.empty() && (slot < 0 || slot >= PlanetRecordCount(ctx))) {
    result.outcome = EntryOutcome::kDamaged;
  } else if (slot >= 0) {
    result.outcome = EntryOutcome::kReturning;
    result.slot = slot;
    ctx.planet = LoadPlanet(ctx, slot);
  } else if (GameEnded(game)) {
    result.outcome = EntryOutcome::kEnded;
  } else if (PlanetsListed(game) < kMaxPlanets) {
    result.outcome = EntryOutcome::kNewcomer;
  } else {
    result.outcome = EntryOutcome::kFull;
  }
  return result;
}

}  // namespace

bool Admitted(const EntryResult& result) {
  return result.outcome == EntryOutcome::kReturning || result.outcome == EntryOutcome::kNewcomer;
}

EntryResult EnterGame(GameContext& ctx, int game, std::string_view user) {
  if (TurnBeingProcessed(ctx, game)) return {EntryOutcome::kTurnBeingProcessed, false, -1, {}};
  if (!TryTakeGameLock(ctx, game)) return {EntryOutcome::kInUse, false, -1, {}};
  if (TurnBeingProcessed(ctx, game)) {
    // The turn processor came for the game between the look and the lock:
    // it gets the game as soon as we let go.
    ReleaseGameLock(game);
    return {EntryOutcome::kTurnBeingProcessed, false, -1, {}};
  }
  ctx.game = static_cast<int16_t>(game);
  ctx.record = ReadGame(ctx);
  EntryResult result = ClassifyEntry(ctx, user);
  if (!Admitted(result)) ReleaseGameLock(game);
  return result;
}

int CallerSlot(const GameRecord& game, std::string_view user) {
  for (int i = 0; i < kMaxPlanets; ++i)
    if (game.userNames[static_cast<size_t>(i)] == user) return i;
  return -1;
}

// Founding into a file that holds fewer records than the game lists would
// store the new planet at a slot other than the one it is listed at, so that
// another player would play it from then on.
std::string PlayerFileDamage(const GameContext& ctx, const GameRecord& game) {
  const int listed = PlanetsListed(game);
  const int stored = PlanetRecordCount(ctx);
  if (stored >= listed) return {};
  return PlayerFileName(ctx.game) + " holds " + IntToStr(stored, 0) + " of " + IntToStr(listed, 0) + " planets.";
}

NameCheck CheckPlanetName(const GameRecord& game, std::string_view typed) {
  return CheckNewName(game.planetNames, PlanetsListed(game), typed);
}

NameCheck CheckAlias(const GameRecord& game, std::string_view typed) {
  return CheckNewName(game.aliases, PlanetsListed(game), typed);
}

PlanetRecord NewPlanet(const GameRecord& game, std::string_view user, std::string_view planetName,
                       std::string_view alias) {
  PlanetRecord p;
  const int32_t r = Random(14) + 1;
  p.locationX = static_cast<int16_t>(Random(50) + 1);
  p.locationY = static_cast<int16_t>(Random(50) + 1);
  p.majorResource = r <= 4 ? 0 : (r <= 9 ? 1 : 2);
  auto threeDice = [] { return static_cast<uint8_t>(Random(6) + 1 + Random(6) + 1 + Random(6) + 1); };
  p.generalTech = threeDice();
  p.militaryTech = threeDice();
  p.medicalTech = threeDice();
  p.manufacturingTech = threeDice();
  p.leaderAlias = alias;
  p.userName = user;
  p.planetName = planetName;
  p.credits = game.startingCredits;
  // Balanced rules: a late joiner's credits shrink with the season gone by.
  if (BalancedRules(game) && game.turn > 1 && game.lastTurnOfGame > 1)
    p.credits = static_cast<int32_t>(int64_t{p.credits} -
                                     int64_t{p.credits} * kBalancedLateCutPercent / 100 * (game.turn - 1) /
                                         game.lastTurnOfGame);
  p.population = 5000;
  p.oil = p.ore = p.exotics = 100;
  if (p.majorResource == 0) p.oil = 200;
  if (p.majorResource == 1) p.ore = 200;
  if (p.majorResource == 2) p.exotics = 200;
  p.food = 200;
  p.techPoints = 50;
  p.oilRigs = p.exoticMines = p.oreMines = p.foodPlants = 1;
  p.abms = 5;
  p.contentment = 50;
  p.taxRate = 5;
  return p;  // every other count, flag and rate starts at 0
}

FoundingResult FoundPlanet(GameContext& ctx, std::string_view user, std::string_view planetName,
                           std::string_view alias) {
  // Read again under the lock: only the joining entries and playerCount
  // change, so a turn advanced meanwhile stays advanced.
  GameRecord latest = ReadGame(ctx);
  const int slot = PlanetsListed(latest);
  if (slot >= kMaxPlanets) return {FoundingOutcome::kFull, -1};
  if (!PlayerFileDamage(ctx, latest).empty()) return {FoundingOutcome::kDamaged, -1};
  const NameCheck planet = CheckPlanetName(latest, planetName);
  const NameCheck leader = CheckAlias(latest, alias);
  if (planet.outcome != NameOutcome::kAllowed || leader.outcome != NameOutcome::kAllowed)
    return {FoundingOutcome::kNameNotAllowed, -1};
  ctx.record = latest;
  ctx.planet = NewPlanet(latest, user, planet.name, leader.name);
  // The planet first: a scoreboard on another node never finds a listed
  // planet without its record, and a run that ends between the two writes
  // leaves an unlisted record that the next founding overwrites.
  if (PlanetRecordCount(ctx) > slot)
    WritePlanetRecord(ctx, slot, ctx.planet);
  else
    AppendPlanet(ctx, ctx.planet);
  const auto at = static_cast<size_t>(slot);
  latest.playerCount = static_cast<int16_t>(slot + 1);
  latest.userNames[at] = user;
  latest.planetNames[at] = planet.name;
  latest.aliases[at] = leader.name;
  RewriteGame(ctx, latest);
  ctx.record = latest;
  return {FoundingOutcome::kFounded, slot};
}

void BeginPlay(GameContext& ctx) {
  if (GameEnded(ctx.record)) return;
  ctx.planet.lastTurn = ctx.record.turn;
  // Its player is back: the caretaker hands the planet over.
  if (IsCaretaken(ctx.planet)) {
    ComputerMark mark = MarkOf(ctx.planet);
    mark.caretaken = false;
    SetMark(ctx.planet, mark);
  }
  SavePlanet(ctx, ctx.planet);
}
