// vanto: the door program. The door runtime starts unit by unit, each
// registering its exit handler, then the game entry runs; every end of the
// program goes through EndProgram so the handlers run in reverse order.
#include <cstdio>
#include <string>
#include <vector>

#include "door/bbsdev.h"
#include "door/door_session.h"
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

namespace {

// --help: the sysop at a shell, not a caller: plain text on standard output.
constexpr const char* kDoorUsage =
    "Usage: vanto DROPFILE-SWITCH [OPTION...]   a BBS caller's session\n"
    "       vanto /L [OPTION...]                local mode on this terminal\n"
    "       vanto --version | --help\n"
    "\n"
    "The door of Vantorum, a game of planetary empires; it works in the game\n"
    "directory it is started in. Drop-file switches: /T:DIR (DOOR32.SYS),\n"
    "/D:DIR and /S:DIR (DOOR.SYS), /R:DIR (DORINFO1.DEF), --bbsdev=PATH\n"
    "(BBSDEV.DRP), /9 (none, with /N:NAME) and the others of vanto(1).\n"
    "Options: /V (the caller on standard I/O), /N:NAME (the caller's name),\n"
    "/Z:MINUTES (a cap on the caller's time), --charset=utf-8|cp437 (the\n"
    "caller's terminal), /C:N and /I:X:NNNN (a serial line), /K, /Q, F-, F+, F@.\n"
    "Started with no argument it serves the caller of the BBSDEV.DRP that\n"
    "BBSDEV_DRP names, or else shows its usage screen. See vanto(1) and\n"
    "SYSOP.DOC.";

}  // namespace

int main(int argc, char** argv) {
  DoorSession session;  // the one caller's, for the whole call (lives until EndProgram)
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Questions at a shell, answered at once: no run, no log, no error log.
  if (AsksForHelp(arguments)) {
    std::puts(kDoorUsage);
    return 0;
  }
  if (AsksForVersion(arguments)) {
    std::puts(VersionLine("vanto").c_str());
    return 0;
  }
  // With no argument the door serves the caller BBSDEV_DRP describes, or
  // else shows its usage screen.
  const bool servesCaller = !arguments.empty() || !BbsDevVariable().empty();
  // A run for a caller is logged (first registered, so written last); the
  // usage screen is no run for anyone.
  if (servesCaller) StartRunLog([&session] { return KnownCallerName(session.caller); });
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  SeedRandomForRun();  // VANTO_SEED, when set, makes a run repeatable
  RegisterDropFileExitHandler(session.caller);
  DoorStartup(session, arguments);
  // The game side: the usage screen on an empty command line, else the lobby.
  GameEntry(session, !servesCaller);
  EndProgram(0);
}
