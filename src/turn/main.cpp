// vanturn: the turn processor. Its command line first (nothing is touched for
// an argument it does not know, nor outside a game directory), then the
// start-up subset of the door runtime (timer, console output, error-log name)
// and the run over every game.
#include <cstdio>
#include <string>
#include <vector>

#include "data/game_lock.h"
#include "data/records.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "runtime/constants.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/display.h"
#include "runtime/shared_files.h"
#include "runtime/timer.h"
#include "turn/command_line.h"
#include "turn/driver.h"

namespace {

constexpr int64_t kTurnOpenPatienceMs = 30000;

void Complain(const std::string& text) { std::fprintf(stderr, "vanturn: %s\n", text.c_str()); }

// -1 when the run goes on, else the exit code of a run that ends before it
// starts: help, version, a refused command line, no game directory, no game yet.
int BeforeTheRun(const std::vector<std::string>& args) {
  const TurnCommandLine line = ParseTurnCommandLine(args);
  switch (line.action) {
    case TurnCommandLine::Action::Help:
      std::printf("%.*s\n", static_cast<int>(kTurnUsage.size()), kTurnUsage.data());
      return 0;
    case TurnCommandLine::Action::Version:
      std::puts(VersionLine("vanturn").c_str());
      return 0;
    case TurnCommandLine::Action::Refuse:
      Complain(line.problem);
      std::fprintf(stderr, "%.*s\n", static_cast<int>(kTurnUsage.size()), kTurnUsage.data());
      return kTurnExitUsage;
    case TurnCommandLine::Action::Run:
      break;
  }
  if (!line.directory.empty() &&
      (!platform::IsDirectory(line.directory) || platform::ChangeDirectory(line.directory) != 0)) {
    Complain("no game directory " + line.directory + " (-d): no such directory");
    return kTurnExitNotAGameDirectory;
  }
  if (platform::PathExists(kGamesFileName)) return -1;
  if (platform::PathExists(kOnlineDocFileName)) {
    std::puts("no games yet");
    return 0;
  }
  Complain(platform::CurrentDirectory() +
           ": not a game directory (no GAMES.DAT, no ONLINE.DOC): copy ONLINE.DOC here to mark a new one");
  return kTurnExitNotAGameDirectory;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int code = BeforeTheRun(std::vector<std::string>(argv + 1, argv + argc)); code >= 0) return code;
  InitTimer();
  InitTerminalOutput();
  // A log (a file, a pipe, the journal) gets plain lines; a terminal the console.
  if (!platform::StandardOutputIsTerminal()) platform::LocalTerminal().SetPlain(true);
  InitErrorLogName();
  KeepErrorLog(false);  // the turn processor reports on its console only
  SetLocalDisplay(kEmulationAnsi);
  // A run that stops midway (an I/O error stop) leaves no game locked.
  RegisterExitHandler(ReleaseGameLocks);
  SeedRandomForRun();  // VANTO_SEED, when set, makes a run repeatable
  // Nodes' lobbies read the registry all the time; the run's writes wait up to
  // half a minute for a gap rather than stop the night's work.
  SetExtraOpenPatienceMs(kTurnOpenPatienceMs);
  EndProgram(RunTurnProcessor({}));  // the current directory: -d changed into it
}
