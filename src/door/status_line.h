// The sysop's status line on row 25 of the local screen: the caller's name and
// time left, the sysop key help, the communications driver or the caller's
// terminal emulation, chosen by the session's statusLineState (F2 steps through them).
#pragma once

#include <string>

struct DoorSession;

// The 79 characters of the line for the current state. The 80th cell is left
// alone because writing it would scroll the screen.
std::string BuildStatusLine(const DoorSession& session);
// Draws the line on the local side, keeping the game's cursor and colours.
// Only in a remote call; in local mode it does nothing.
void ShowStatusLine(const DoorSession& session);
