// DoorSession: everything the door keeps for the one caller it serves, owned
// by vanto's main for the whole call and passed down (the game context holds
// a pointer to it for the lobby's and the game's screens). The turn processor
// and the sysop's tool have none.
#pragma once

#include "door/keys.h"
#include "door/screen_state.h"
#include "door/session.h"
#include "door/startup.h"

// The caller's line and what was handed over for it (door/serial).
struct LineState {};

struct DoorSession {
  SessionState caller;   // who calls, for how long, on which port
  LineState line;
  KeyState keys;         // the caller's and the sysop's key streams
  StartupState startup;  // what the command line said
  ScreenState screen;    // what the screens keep between draws
};
