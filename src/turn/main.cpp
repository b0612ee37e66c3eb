// vanturn: the turn processor. For now its start-up and banner.
#include "door/error_log.h"
#include "door/exit.h"
#include "door/output.h"
#include "door/session.h"
#include "door/timer.h"

int main() {
  InitTimer();
  InitTerminalOutput();
  InitErrorLogName();
  SetLocalDisplay(kEmulationAnsi);
  DoorWrite("", true);
  DoorWrite("", true);
  DoorWrite("\x1b[1;37mVanturn Version 0.92", true);
  DoorWrite("", true);
  EndProgram(0);
}
