// vantool's entry: messages and run-time error reports go to standard error;
// every end, also an I/O error stop, releases the locks the tool took.
#include <string>
#include <vector>

#include "data/game_lock.h"
#include "data/run_lock.h"
#include "runtime/exit.h"
#include "runtime/random.h"
#include "tool/tool.h"

int main(int argc, char** argv) {
  SetReportToStandardError(true);
  RegisterExitHandler(ReleaseRunLock);
  RegisterExitHandler(ReleaseGameLocks);
  SeedRandomForRun();
  const std::vector<std::string> args(argv + 1, argv + argc);
  EndProgram(tool::RunTool(args));
}
