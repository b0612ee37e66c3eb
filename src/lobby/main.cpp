// vanto: the door program. The door runtime starts unit by unit, each
// registering its exit handler, then the game entry runs; every end of the
// program goes through EndProgram so the handlers run in reverse order.
#include <string>
#include <vector>

#include "door/dropfile.h"
#include "door/error_log.h"
#include "door/exit.h"
#include "door/output.h"
#include "door/startup.h"
#include "door/timer.h"

namespace {

// The game entry (usage screen, ANSI question, lobby). Until the lobby exists
// the door ends cleanly after start-up.
void RunGameEntry(const std::vector<std::string>& /*arguments*/) {}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  RegisterDropFileExitHandler();
  DoorStartup(arguments);
  RunGameEntry(arguments);
  EndProgram(0);
}
