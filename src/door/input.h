// Terminal input: keys from the caller and the sysop's keyboard as one stream,
// the inactivity time-out, carrier loss, the end of the caller's time and the
// sysop's function keys.
//
// Every wait for a key blocks until a key arrives or the next deadline is due
// (the bell after a minute of silence, the end after two, the end of the
// caller's time), with buffered output flushed first.
#pragma once

#include <cstdint>
#include <string>

#include "door/keys.h"

// The back token returned by DoorReadWrappedLine.
inline constexpr const char* kBackToken = "`!@Back";

// Every function below reads the keys of the session given (DoorSession::keys).

// Sets the watch the key wait runs while it waits (KeyWaitWatch, door/keys.h).
void SetKeyWaitWatch(DoorSession& session, KeyWaitWatch watch);

char DoorReadKey(DoorSession& session);
// Whether the key DoorReadKey returned last came from a cursor key (an arrow,
// Home, End, PgUp, PgDn) rather than typed as that digit: a menu takes both
// alike, a field that takes digits only the typed ones.
bool DoorLastKeyWasCursor(const DoorSession& session);
// DoorReadKey for a text field: arrows and the other cursor keys, which move
// menus, are passed over and never type a character into the field.
char DoorReadTextKey(DoorSession& session);
// The key in upper case: a to z become A to Z, every other key stays as it is.
// For keys that come from elsewhere (a menu's cursor, a script).
char UpperKey(char key);
// DoorReadKey with the key in upper case: what every letter menu and Y/N
// question reads.
char DoorReadUpperKey(DoorSession& session);
// Whether a key waits, without taking it. Kept for the tests of the look at
// both sides; the game itself only waits for keys.
bool DoorKeyAvailable(DoorSession& session);
// Waits as DoorReadKey does (bell, time-out, carrier loss, end of time, sysop
// keys) until a key is available, and leaves it there to be read. This is how
// "wait until a key is available" is written; never loop on DoorKeyAvailable.
void DoorWaitKeyAvailable(DoorSession& session);
void DoorFlushInput(DoorSession& session);
void DoorReadLine(DoorSession& session, std::string& text, int16_t maxLength, char fill);
void DoorReadWrappedLine(DoorSession& session, std::string& text, int16_t maxLength, char fill,
                         std::string& carry, bool wrap, bool allowBack);
bool LocalKeyPressed(DoorSession& session);
void SysopKey(DoorSession& session, uint8_t scan);
[[noreturn]] void TimeoutExit(DoorSession& session, bool bell);
