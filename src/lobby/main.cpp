// vanto: the door program. The door runtime starts unit by unit, each
// registering its exit handler, then the game entry runs; every end of the
// program goes through EndProgram so the handlers run in reverse order.
#include <cstdio>
#include <string>
#include <vector>

#include "door/dropfile.h"
#include "door/startup.h"
#include "lobby/game_entry.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/timer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // A run for a caller is logged (first registered, so written last); the
  // usage screen is no run for anyone.
  if (!arguments.empty()) StartRunLog();
  if (AsksForVersion(arguments)) {
    std::puts(VersionLine("vanto").c_str());
    return 0;
  }
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  SeedRandomForRun();  // VANTO_SEED, when set, makes a run repeatable
  RegisterDropFileExitHandler();
  DoorStartup(arguments);
  // The game side: the usage screen on an empty command line, else the lobby.
  GameEntry(arguments.empty());
  EndProgram(0);
}
