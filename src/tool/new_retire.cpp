// vantool new, add-computer and retire.
#include <algorithm>

#include "data/game_action.h"
#include "data/game_lock.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/hall_of_fame.h"
#include "data/new_game.h"
#include "data/run_lock.h"
#include "data/season.h"
#include "data/standings.h"
#include "rivals/computer_empire.h"
#include "runtime/shared_files.h"
#include "tool/report.h"
#include "tool/tool.h"

namespace tool {
namespace {

struct SettingOption {
  const char* option;
  GameSetting setting;
  const char* what;
};

// In the lobby's order: the protection's limit is the last turn set before it.
constexpr SettingOption kSettingOptions[] = {
    {"--money", GameSetting::StartingMoney, "starting money"},
    {"--last-turn", GameSetting::LastTurn, "last turn"},
    {"--protection", GameSetting::Protection, "turns of protection"},
    {"--min-players", GameSetting::MinPlayers, "minimum players"},
};

int Refuse(const std::string& text) {
  Err(text);
  return kExitLocked;
}

std::string Named(int n, const GameRecord& g) {
  return "game " + std::to_string(n) + " \"" + Shown(g.gameName.view()) + "\"";
}

// The game's final standings into the hall of fame, unless they are there
// already (the turn run that ended it wrote them) or it has no planets. A game
// retired before its end gets today as its end date there. False (said on
// standard error, with the exit code) when the hall of fame cannot be written.
bool WriteToHallOfFame(const GameContext& registry, int n, GameRecord game, int& exitCode) {
  GameContext ctx = ContextOfGame(registry, n);
  ctx.record = game;
  const std::vector<Standing> standings = ReadStandings(ctx);
  if (standings.empty()) return true;
  if (GameEndDate(game) == 0) SetGameEndDate(game, TodaysDate());
  const HallOfFameResult r = AppendHallOfFame(n, game, standings, BulletinDirectory(registry));
  if (r.error != 0) {
    Err("cannot write the hall of fame: " + HallOfFameErrorText(r.error) + "; nothing was retired");
    exitCode = r.error > 0 ? r.error : kExitHallOfFame;
    return false;
  }
  if (r.added) Err("wrote the standings of " + Named(n, game) + " to the hall of fame");
  return true;
}

// A count option's value from low to high; false (said) when it is not one.
bool CountOption(const CommandLine& line, const char* option, const char* what, int low, int high, int& value) {
  if (!line.Has(option)) return true;
  long n = 0;
  if (!ParseNumber(line.options.at(option), n) || n < low || n > high) {
    Err("the " + std::string(what) + " " + Shown(line.options.at(option)) + " is not a number from " +
        std::to_string(low) + " to " + std::to_string(high));
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

// Founds `count` computer empires in game n, under the run lock and the
// game's lock. Returns the exit code.
int FoundComputers(const GameContext& registry, int n, int count) {
  if (!TryTakeRunLock(registry))
    return Refuse("vanturn is running in this directory: no computer empire was founded; try again later");
  GameContext ctx = ContextOfGame(registry, n);
  if (!TryTakeGameLock(registry, n)) {
    ReleaseRunLock();
    return Refuse("game " + std::to_string(n) + " is in play on a node: no computer empire was founded");
  }
  int exitCode = kExitOk;
  for (int i = 0; i < count; ++i) {
    ctx.record = ReadGame(ctx);
    if (GameEnded(ctx.record)) {
      Err(Named(n, ctx.record) + " has ended: it takes no new planet");
      exitCode = kExitUsage;
      break;
    }
    const ComputerMark drawn = DrawComputerMark();
    const FoundingResult r = FoundComputerEmpire(ctx, drawn.personality, drawn.skill);
    if (r.outcome != FoundingOutcome::kFounded) {
      Err(r.outcome == FoundingOutcome::kFull ? Named(n, ctx.record) + " is full: every planet is taken"
                                              : "the player file of " + Named(n, ctx.record) + " is damaged");
      exitCode = r.outcome == FoundingOutcome::kFull ? kExitRegistryFull : kExitDamage;
      break;
    }
    Err("founded the computer empire " + Shown(ctx.planet.planetName.view()) + " of " +
        Shown(ctx.planet.leaderAlias.view()) + " (" +
        std::string(kPersonalityNames[static_cast<size_t>(drawn.personality)]) + ", skill " +
        std::to_string(drawn.skill) + ") in " + Named(n, ctx.record));
  }
  ReleaseGameLock(n);
  ReleaseRunLock();
  return exitCode;
}

}  // namespace

int NewCommand(const GameContext& registry, const CommandLine& line) {
  const std::string name = StoredGameName(line.operands[0]);
  if (!GameNameAllowed(name)) {
    Err("the game name " + Shown(line.operands[0]) + " must be " + std::to_string(kGameNameMinimum) + " to " +
        std::to_string(kGameNameMaximum) + " printable characters");
    return kExitUsage;
  }
  GameRecord game = NewGameRecord(name);
  for (const SettingOption& o : kSettingOptions) {
    const GameSettingRange& range = RangeOf(o.setting);
    const int32_t high = GameSettingHigh(o.setting, game);
    if (!line.Has(o.option)) {
      // A default outside the range set so far is held within it, as on the
      // lobby's settings screen.
      SetGameSetting(game, o.setting, std::clamp(GameSettingValue(game, o.setting), range.low, high));
      continue;
    }
    long value = 0;
    if (!ParseNumber(line.options.at(o.option), value) ||
        !GameSettingAllowed(o.setting, static_cast<int32_t>(value), game)) {
      std::string rule = std::to_string(range.low) + " to " + std::to_string(high);
      if (range.step > 1) rule += " in steps of " + std::to_string(range.step);
      Err("the " + std::string(o.what) + " " + Shown(line.options.at(o.option)) + " is not a number from " + rule);
      return kExitUsage;
    }
    SetGameSetting(game, o.setting, static_cast<int32_t>(value));
  }
  if (line.Has("--rules")) {
    const std::optional<GameRules> rules = RulesNamed(line.options.at("--rules"));
    if (!rules) {
      Err("the rules " + Shown(line.options.at("--rules")) + " are neither classic nor balanced");
      return kExitUsage;
    }
    SetRules(game, *rules);
  }
  int caretakers = 0, computers = 0;
  if (!CountOption(line, "--caretakers", "caretakers' turns", 0, kMaxCaretakerTurns, caretakers) ||
      !CountOption(line, "--computers", "number of computer empires", 0, kMaxPlanets, computers))
    return kExitUsage;
  SetCaretakerTurns(game, caretakers);
  const int n = CreateGameRecordPlace(registry, game);
  if (n == 0) {
    Err("every one of the " + std::to_string(kMaxGames) + " places holds a game: retire one first");
    return kExitRegistryFull;
  }
  Err("created " + Named(n, game));
  Out(std::to_string(n));
  return computers > 0 ? FoundComputers(registry, n, computers) : kExitOk;
}

int AddComputerCommand(const GameContext& registry, const CommandLine& line) {
  int n = 0;
  GameRecord game;
  if (const int problem = ReadGameOperand(registry, line.operands[0], n, game); problem != kExitOk) return problem;
  int count = 1;
  if (line.operands.size() > 1) {
    long value = 0;
    if (!ParseNumber(line.operands[1], value) || value < 1 || value > kMaxPlanets) {
      Err("the number of computer empires " + Shown(line.operands[1]) + " is not a number from 1 to " +
          std::to_string(kMaxPlanets));
      return kExitUsage;
    }
    count = static_cast<int>(value);
  }
  return FoundComputers(registry, n, count);
}

int RetireCommand(const GameContext& registry, const CommandLine& line) {
  int n = 0;
  GameRecord game;
  if (const int problem = ReadGameOperand(registry, line.operands[0], n, game); problem != kExitOk) return problem;
  if (!GameEnded(game) && !line.Has("--force")) {
    Err(Named(n, game) + " has not ended: add --force to retire it all the same");
    return kExitUsage;
  }
  if (!TryTakeRunLock(registry))
    return Refuse("vanturn is running in this directory: nothing was retired; try again when it has finished");
  if (!TryTakeGameLock(registry, n)) return Refuse(Named(n, game) + " is in play on a node: nothing was retired");
  // Read again under the locks: a node may have changed it before we held it.
  if (!ReadGameInUse(registry, n, game)) return kExitNoSuchGame;
  if (int exitCode = 0; !WriteToHallOfFame(registry, n, game, exitCode)) return exitCode;
  // The files go first and the place is freed last: a retire cut short
  // leaves a game without files, which a second retire finishes, and never a
  // free place whose old files a new game would take over.
  for (const std::string& file : GameDataFileNames(n)) {
    if (!FileExists(file)) continue;
    EraseFile(file);
    Err("removed " + file);
  }
  // A caller's action that did not read back whole belongs to this game only.
  if (const std::string bad = DamagedActionJournalFileName(n); FileExists(bad)) {
    EraseFile(bad);
    Err("removed " + bad);
  }
  FreeGamePlace(ContextOfGame(registry, n));
  ReleaseGameLock(n);
  ReleaseRunLock();
  Err("retired " + Named(n, game) + "; its place is free for the next game");
  return kExitOk;
}

}  // namespace tool
