// The door runtime in local mode, started as vanto starts it, waiting for one
// key: what bench/idle-cpu measures while vanto itself does not wait for keys.
#include "door/exit.h"
#include "door/input.h"
#include "door/output.h"
#include "door/timer.h"

int main() {
  InitTimer();
  InitTerminalOutput();
  DoorWrite("Waiting for a key (F10 ends)...", true);
  DoorReadKey();
  EndProgram(0);
}
