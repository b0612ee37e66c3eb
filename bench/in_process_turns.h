// What the benchmarks that run the turn processor in their own process share:
// its start-up as vanturn's main makes it (the console silent, no pauses) and
// a scratch folder in memory where the machine has /dev/shm, since the turn
// processor syncs every game's commit and a disk would make that the cost.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "door/session.h"
#include "platform/terminal.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/timer.h"

inline void StartInProcessTurns() {
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  KeepErrorLog(false);
  SetLocalDisplay(kEmulationAnsi);
  platform::LocalTerminal().SetDiscard(true);
  setenv("VANTURN_PAUSE_MS", "0", 1);
}

// A folder name of this process under /dev/shm (else the temporary folder).
inline std::filesystem::path ScratchFolder(const std::string& name) {
  const std::filesystem::path scratch = std::filesystem::is_directory("/dev/shm")
                                            ? std::filesystem::path("/dev/shm")
                                            : std::filesystem::temp_directory_path();
  return scratch / (name + "." + std::to_string(getpid()));
}
