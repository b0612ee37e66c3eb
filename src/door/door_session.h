// DoorSession: everything the door keeps for the one caller it serves, owned
// by vanto's main for the whole call and passed down (the game context holds
// a pointer to it for the lobby's and the game's screens). The turn processor
// and the sysop's tool have none.
#pragma once

#include "door/charset_probe.h"
#include "door/keys.h"
#include "door/screen_state.h"
#include "door/serial.h"
#include "door/session.h"
#include "door/startup.h"

struct DoorSession {
  SessionState caller;      // who calls, for how long, on which port
  LineState line;           // the caller's connection and what was handed over
  KeyState keys;            // the caller's and the sysop's key streams
  StartupState startup;     // what the command line said
  CharsetProbeState probe;  // the question to the caller's terminal in flight
  ScreenState screen;       // what the screens keep between draws

  DoorSession();
  // The runtime's output stops reaching the session's line.
  ~DoorSession();
  DoorSession(const DoorSession&) = delete;
  DoorSession& operator=(const DoorSession&) = delete;
};
