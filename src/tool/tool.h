// vantool, the sysop's tool: lists, shows and checks the data files of a
// directory, creates and retires games. It takes the same locks as the door
// and the turn processor: a game's lock (GAME<n>.USE) around work on one game,
// the run lock (VANTURN.LCK) around work that must not meet a turn run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

namespace tool {

// Exit codes. A failed file operation ends with its run-time error number
// (2..162, as the other programs do) through the I/O error stop.
constexpr int kExitOk = 0;
constexpr int kExitDamage = 1;         // check: damage found (left after --repair)
constexpr int kExitUsage = 64;         // bad command line: nothing was done
constexpr int kExitHallOfFame = 65;    // retire: HALLFAME.JSON is damaged, nothing retired
constexpr int kExitNoSuchGame = 66;    // no such game or planet, or no data directory
constexpr int kExitRegistryFull = 73;  // new: every place holds a game
constexpr int kExitLocked = 75;        // a node plays the game or vanturn runs: try later

// The command line once split: the command, its operands and its options
// (flags map to "").
struct CommandLine {
  std::string command;
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;
  bool Has(const std::string& option) const { return options.count(option) > 0; }
};

// The whole program: arguments without the program name; returns the exit code.
int RunTool(const std::vector<std::string>& args);

// The commands, on the registry of the data directory (`registry`: its
// context, no game chosen).
int ListCommand(const GameContext& registry, const CommandLine& line);
int ShowCommand(const GameContext& registry, const CommandLine& line);
int CheckCommand(const GameContext& registry, const CommandLine& line);
int NewCommand(const GameContext& registry, const CommandLine& line);
int RetireCommand(const GameContext& registry, const CommandLine& line);
int AddComputerCommand(const GameContext& registry, const CommandLine& line);

// A game number operand: 1..15, else a usage message (false).
bool ParseGameNumber(const std::string& text, int& game);
// A decimal number without sign or blanks that fits `long`; false otherwise.
bool ParseNumber(const std::string& text, long& value);
// The GAME operand: a number from 1 to 15 whose place holds a game, read into
// `record`. Returns 0, or the exit code once it said what is wrong.
int ReadGameOperand(const GameContext& registry, const std::string& text, int& game, GameRecord& record);
// Reads game n when its place holds a game; otherwise says so on standard
// error and gives false (no such game, or a free place).
bool ReadGameInUse(const GameContext& registry, int game, GameRecord& record);

}  // namespace tool
