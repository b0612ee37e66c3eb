// Terminal output: every character the game shows goes to the caller's
// terminal (the remote side, always ANSI) and to the sysop's console (the local
// side: the direct console or ANSI text on standard output).
#pragma once

#include <cstdint>
#include <string_view>

void DoorWrite(std::string_view text, bool newline);
void DoorWriteAt(uint8_t x, uint8_t y, std::string_view text);
void DoorGotoXY(uint8_t x, uint8_t y);
void DoorClearScreen();
void DoorClearEol();
void DoorWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Low byte: remote attribute; high byte: local attribute.
void DoorSetColor(uint16_t attributes);
uint16_t GetColors();
void SetLocalDisplay(uint8_t code);
void DoorSendRemote(std::string_view text);
void DoorWriteLocal(std::string_view text);
// Clears the local screen only and homes its cursor (reports that the caller
// must not see: fatal start-up errors, time-outs).
void ClearLocalScreen();
// Writes a plain text in colour `attr` at screen column x of row y on both
// sides, from outside the screen's own drawing (while it waits for a key):
// the cursor, colours and window the screen works with are left as they
// were (the ANSI sides save and restore the cursor with ESC 7 / ESC 8), and
// the rest of the row is cleared.
void DoorWriteAside(uint8_t x, uint8_t y, std::string_view text, uint8_t attr);
// Sends what is buffered for either side; done before every wait and at exit.
void DoorFlushOutput();
// Start-up of the output unit: records the console attribute, registers the
// exit handler that restores the console.
void InitTerminalOutput();

// The remote side's three needs, given by the door's caller side (its line and
// status line) when it is linked: the turn processor has no caller, so there a
// remote send goes nowhere and a clear draws no status line. A missing entry
// does nothing.
// Each entry gets the `context` given with them (the door's session).
struct RemoteOutput {
  void* context = nullptr;
  void (*send)(void* context, std::string_view bytes) = nullptr;  // queue bytes on the caller's line
  void (*flush)(void* context) = nullptr;                         // send what the line holds
  void (*showStatusLine)(void* context) = nullptr;  // the sysop's row 25 after a clear (the door draws it once it knows the caller)
};
void SetRemoteOutput(const RemoteOutput& remote);
