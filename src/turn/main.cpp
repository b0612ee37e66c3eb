// vanturn: the turn processor. Start-up subset of the door runtime (timer,
// console output, error-log name), then the run over every game.
#include <cstdio>
#include <string>
#include <vector>

#include "data/game_lock.h"
#include "runtime/constants.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/session.h"
#include "runtime/shared_files.h"
#include "runtime/timer.h"
#include "turn/driver.h"

namespace {
constexpr int64_t kTurnOpenPatienceMs = 30000;
}  // namespace

// Any other argument is ignored: the run itself takes none.
int main(int argc, char** argv) {
  if (AsksForVersion(std::vector<std::string>(argv + 1, argv + argc))) {
    std::puts(VersionLine("vanturn").c_str());
    return 0;
  }
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  KeepErrorLog(false);  // the turn processor reports on its console only
  SetLocalDisplay(kEmulationAnsi);
  // A run that stops midway (an I/O error stop) leaves no game locked.
  RegisterExitHandler(ReleaseGameLocks);
  SeedRandomForRun();  // VANTO_SEED, when set, makes a run repeatable
  // Nodes' lobbies read the registry all the time; the run's writes wait up to
  // half a minute for a gap rather than stop the night's work.
  SetExtraOpenPatienceMs(kTurnOpenPatienceMs);
  EndProgram(RunTurnProcessor());
}
