// The door runtime in local mode, started as vanto starts it, waiting for one
// key: what bench/idle-cpu measures while vanto itself does not wait for keys.
#include "door/door_session.h"
#include "door/input.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/timer.h"

int main() {
  DoorSession session;
  InitTimer();
  InitTerminalOutput();
  DoorWrite("Waiting for a key (F10 ends)...", true);
  DoorReadKey(session);
  EndProgram(0);
}
