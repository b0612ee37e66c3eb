/*
 * Turns the program's arguments into one command run and gives back its exit code. Split sorts the
 * arguments into command, operands and options. RunTool answers help and version requests, then
 * checks the rest against the kCommands row and enters the data directory before calling the row's
 * function. The number and game readers below the table turn operand text into values and report
 * what is wrong on standard error, so a caller only has to pass the exit code on.
 */
#include "tool/tool.h"

#include <set>

#include "data/games.h"
#include "data/season.h"
#include "platform/files.h"
#include "runtime/constants.h"
#include "tool/report.h"

namespace tool {
namespace {

// The commands, options and exit numbers are typed here by hand, so a change to kCommands or to
// the kExit constants has to be made in this text as well.
constexpr std::string_view kUsage =
    "Usage: vantool [-d DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "The sysop's tool for the Vantorum data files in DIR (default: the current\n"
    "directory).\n"
    "\n"
    "Commands:\n"
    "  list [--json]             every game: number, name, turn, players, state\n"
    "  show GAME [PLANET] [--json]\n"
    "                            a game's record, or one planet's (PLANET: its\n"
    "                            number in the game or its exact name)\n"
    "  check [--repair] [--backup DIR]\n"
    "                            reports damaged files; --repair copies each file\n"
    "                            it changes into a backup folder first, then cuts\n"
    "                            torn tails, clamps fields, removes stale locks\n"
    "  new NAME [--money N] [--last-turn N] [--protection N] [--min-players N]\n"
    "      [--rules classic|balanced] [--caretakers TURNS] [--computers N]\n"
    "                            creates a game with the lobby's ranges: its\n"
    "                            rules (classic by default), caretakers for\n"
    "                            planets not entered for TURNS turns (0: none),\n"
    "                            N computer empires founded in it\n"
    "  add-computer GAME [N]     founds N (1) computer empires in the game\n"
    "  retire GAME [--force]     writes an ended game's standings to the hall of\n"
    "                            fame, removes its files and frees its place\n"
    "                            (--force: a game that has not ended)\n"
    "\n"
    "  --version                 the version\n"
    "\n"
    "Exit codes: 0 done (check: no damage), 1 check found damage, 64 bad\n"
    "arguments, 65 the hall of fame cannot be read, 66 no such game or planet,\n"
    "73 no free place for a new game, 75 the game is in play on a node or\n"
    "vanturn runs; a failed file operation ends with its run-time error number.";

// Options that take a value, and flags; each command names the ones it takes.
const std::set<std::string> kValueOptions = {"-d",          "--backup",     "--money",     "--last-turn",
                                             "--protection", "--min-players", "--computers", "--rules",
                                             "--caretakers"};
// A new option goes into exactly one of these two sets and into the row of each command that takes
// it: Split refuses names in neither set, RunTool those missing from the row.
const std::set<std::string> kFlags = {"--json", "--repair", "--force", "--help", "-h", "--version"};

// Both operand bounds are inclusive and do not count the command word: "show 3 Name" has two
// operands.
struct CommandEntry {
  std::string_view name;
  int (*run)(const GameContext&, const CommandLine&);
  size_t minOperands, maxOperands;
  std::set<std::string> options;
};

const CommandEntry kCommands[] = {
    {"list", ListCommand, 0, 0, {"--json"}},
    {"show", ShowCommand, 1, 2, {"--json"}},
    {"check", CheckCommand, 0, 0, {"--repair", "--backup"}},
    {"new",
     NewCommand,
     1,
     1,
     {"--money", "--last-turn", "--protection", "--min-players", "--rules", "--caretakers", "--computers"}},
    {"add-computer", AddComputerCommand, 1, 2, {}},
    {"retire", RetireCommand, 1, 1, {"--force"}},
};

// Returns the exit code so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  Err(problem);
  Err("see 'vantool --help'");
  return kExitUsage;
}

// Splits the arguments; options may stand anywhere, "--" ends them.
bool Split(const std::vector<std::string>& args, CommandLine& line, std::string& problem) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" is dropped. After it a leading dash is plain text, so "show 3 -- -X"
    // passes "-X" as the planet.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      std::string name = a, value;
      const size_t eq = a.find('=');
      // Only long names split at "=", and at the first one: "--backup=a=b" gives "a=b". "-d=DIR"
      // stays whole and is refused as unknown.
      if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      } else if (kValueOptions.count(name)) {
        if (i + 1 >= args.size()) {
          problem = "option " + name + " needs a value";
          return false;
        }
        // The next argument is taken as it stands, even with a leading dash: "--money -5" stores
        // "-5", leaving its judgement to the command.
        value = args[++i];
      }
      if (!kValueOptions.count(name) && !kFlags.count(name)) {
        problem = "unknown option " + Shown(name);
        return false;
      }
      // Both spellings share one key, so "--money 5 --money=6" is refused rather than the last one
      // winning.
      if (line.options.count(name)) {
        problem = "option " + name + " given twice";
        return false;
      }
      line.options[name] = value;
    } else if (line.command.empty()) {
      line.command = a;
    } else {
      line.operands.push_back(a);
    }
  }
  return true;
}

}  // namespace

bool ParseNumber(const std::string& text, long& value) {
  // Nine digits reach at most 999999999, which fits even a 32-bit long, so the loop cannot
  // overflow. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    // A failure here leaves the digits read so far in `value` ("12x" leaves 12), so callers use it
    // only after true.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ParseGameNumber(const std::string& text, int& game) {
  long n = 0;
  if (!ParseNumber(text, n) || n < 1 || n > kMaxGames) {
    Usage("game number " + Shown(text) + " is not a number from 1 to " + std::to_string(kMaxGames));
    return false;
  }
  // `game` is written only once the range is proved, which also makes the narrowing lossless.
  game = static_cast<int>(n);
  return true;
}

bool ReadGameInUse(const GameContext& registry, int game, GameRecord& record) {
  const int places = GameCount(registry);
  // Only the upper bound is tested; callers pass a number of at least 1. It comes before the read,
  // so no place beyond the registry is asked for.
  if (game > places) {
    Err("there is no game " + std::to_string(game) + " (the registry holds " + std::to_string(places) +
        " places)");
    return false;
  }
  // `record` is overwritten before the free-place test and is meaningful only when the result is
  // true.
  record = ReadGame(ContextOfGame(registry, game));
  if (GamePlaceFree(record)) {
    Err("game " + std::to_string(game) + " is a free place (the game there was retired)");
    return false;
  }
  return true;
}

// Text that is no valid number is a usage error (64), while a valid number without a game behind
// it gives 66.
int ReadGameOperand(const GameContext& registry, const std::string& text, int& game, GameRecord& record) {
  if (!ParseGameNumber(text, game)) return kExitUsage;
  if (!ReadGameInUse(registry, game, record)) return kExitNoSuchGame;
  return kExitOk;
}

int RunTool(const std::vector<std::string>& args) {
  CommandLine line;
  std::string problem;
  if (!Split(args, line, problem)) return Usage(problem);
  if (line.Has("--help") || line.Has("-h")) {
    Out(kUsage);
    return kExitOk;
  }
  if (line.Has("--version")) {
    Out(VersionLine("vantool"));
    return kExitOk;
  }
  if (line.command.empty()) return Usage("no command given");
  const CommandEntry* entry = nullptr;
  for (const CommandEntry& c : kCommands)
    if (c.name == line.command) entry = &c;
  if (entry == nullptr) return Usage("unknown command " + Shown(line.command));
  // "-d" is exempt because it belongs to the program, not to a command, and so stands in no row.
  for (const auto& [name, value] : line.options)
    if (name != "-d" && !entry->options.count(name))
      return Usage("the " + line.command + " command takes no option " + name);
  if (line.operands.size() < entry->minOperands) return Usage("the " + line.command + " command needs more arguments");
  if (line.operands.size() > entry->maxOperands)
    return Usage("too many arguments for the " + line.command + " command: " + Shown(line.operands.back()));
  // The directory changes only after the command line has passed the checks above, so a usage
  // error found there leaves the current directory as it was.
  if (line.Has("-d")) {
    const std::string& dir = line.options["-d"];
    if (!platform::IsDirectory(dir) || platform::ChangeDirectory(dir) != 0) {
      Err("no data directory " + Shown(dir));
      return kExitNoSuchGame;
    }
  }
  // The commands work in the data directory as the current directory, so
  // every file they name is named as the directory holds it.
  const GameContext registry;
  return entry->run(registry, line);
}

}  // namespace tool
