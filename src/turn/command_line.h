// vanturn's command line and exit codes. The run itself takes no argument:
// anything the program does not know is refused before a file is touched, so
// a sysop who tries --help or /? never advances a game by accident.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Exit codes of vanturn, besides the run-time error numbers of an I/O error
// stop (2 to 162) and 0 for a complete run. The numbers above 63 are those of
// sysexits.h, as vantool's.
constexpr int kTurnExitOtherRun = 1;            // another run holds the directory
constexpr int kTurnExitUsage = 64;              // an argument it does not know: nothing was done
constexpr int kTurnExitGameLeftUntouched = 65;  // a damaged game was left untouched (the others ran)
constexpr int kTurnExitNotAGameDirectory = 66;  // no such directory, or no game directory: nothing written

struct TurnCommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  std::string directory;  // -d DIR: the game directory (empty: the current one)
  std::string problem;    // for Refuse: what is wrong, in a sentence
};

// Reads the arguments: -d DIR, -h/--help, --version, nothing else.
TurnCommandLine ParseTurnCommandLine(const std::vector<std::string>& args);

// The usage text, for --help (standard output) and a refusal (standard error).
extern const std::string_view kTurnUsage;
