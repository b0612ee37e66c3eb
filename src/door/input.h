// Terminal input: keys from the caller and the sysop's keyboard as one stream,
// the inactivity time-out, carrier loss, the end of the caller's time and the
// sysop's function keys.
//
// Every wait for a key blocks until a key arrives or the next deadline is due
// (the bell after a minute of silence, the end after two, the end of the
// caller's time), with buffered output flushed first.
#pragma once

#include <functional>

#include <cstdint>
#include <string>

// The back token returned by DoorReadWrappedLine.
inline constexpr const char* kBackToken = "`!@Back";

// A watch the key wait runs while it waits, for what another program may
// say meanwhile (the turn processor's notice to the callers of a game): run
// at the first wait after it is set and then whenever the delay it asked for
// has passed, it returns the milliseconds until it wants to run again. It may end the wait
// by throwing (the lobby ends a visit so). nullptr: none.
using KeyWaitWatch = std::function<int64_t()>;
void SetKeyWaitWatch(KeyWaitWatch watch);

char DoorReadKey();
// Whether the key DoorReadKey returned last came from a cursor key (an arrow,
// Home, End, PgUp, PgDn) rather than typed as that digit: a menu takes both
// alike, a field that takes digits only the typed ones.
bool DoorLastKeyWasCursor();
// DoorReadKey for a text field: arrows and the other cursor keys, which move
// menus, are passed over and never type a character into the field.
char DoorReadTextKey();
// The key in upper case: a to z become A to Z, every other key stays as it is.
// For keys that come from elsewhere (a menu's cursor, a script).
char UpperKey(char key);
// DoorReadKey with the key in upper case: what every letter menu and Y/N
// question reads.
char DoorReadUpperKey();
// Whether a key waits, without taking it. Kept for the tests of the look at
// both sides; the game itself only waits for keys.
bool DoorKeyAvailable();
// Waits as DoorReadKey does (bell, time-out, carrier loss, end of time, sysop
// keys) until a key is available, and leaves it there to be read. This is how
// "wait until a key is available" is written; never loop on DoorKeyAvailable.
void DoorWaitKeyAvailable();
void DoorFlushInput();
void DoorReadLine(std::string& text, int16_t maxLength, char fill);
void DoorReadWrappedLine(std::string& text, int16_t maxLength, char fill, std::string& carry,
                         bool wrap, bool allowBack);
bool LocalKeyPressed();
void SysopKey(uint8_t scan);
[[noreturn]] void TimeoutExit(bool bell);
