// The door's two key streams, each decoded from its terminal's bytes: the
// sysop's keyboard (the local side) and the caller's line (the remote side).
// Bytes are read without waiting and turned into keys by the key decoder;
// WaitForInput is the one place where the door blocks for keys.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/cp437.h"
#include "platform/line/console_keyboard.h"
#include "platform/line/key_decoder.h"

struct DoorSession;  // door/door_session.h

// One side's keys: its terminal's bytes decoded into keys, the keys not yet
// taken, and how its descriptor behaved in the last waits.
struct KeyStream {
  explicit KeyStream(platform::KeySource source) : decoder(source) {}
  platform::KeyDecoder decoder;
  std::deque<platform::DecodedKey> queue;
  std::deque<uint16_t> reports;  // the columns of cursor-position reports, never keys
  // The terminal sends UTF-8: what is typed is read back into code page 437
  // (a character it has no byte for is dropped, never stored as bytes).
  bool utf8 = false;
  platform::Utf8Reader utf8Reader;
  std::u32string chars;  // scratch: what one byte completed
  int idleWakes = 0;     // wake-ups on this side's descriptor in a row that brought nothing
  bool woke = false;     // the last wait ended on this side's descriptor
  bool watched = false;  // the last wait watched this side's descriptor
};

// A watch the key wait runs while it waits, for what another program may
// say meanwhile (the turn processor's notice to the callers of a game): run
// at the first wait after it is set and then whenever the delay it asked for
// has passed, it returns the milliseconds until it wants to run again. It may end the wait
// by throwing (the lobby ends a visit so). nullptr: none.
using KeyWaitWatch = std::function<int64_t()>;

// The caller's and the sysop's key streams (DoorSession::keys); a fresh one
// has no key queued and has not yet chosen the sysop's keyboard.
struct KeyState {
  KeyStream local{platform::KeySource::kConsole};
  KeyStream remote{platform::KeySource::kCaller};
  platform::LocalKeyboard* keyboard = nullptr;  // the sysop's (nullptr: none)
  bool keyboardChosen = false;  // SetLocalKeyboard, or the first key operation, chose it
  bool keyboardLost = false;    // the sysop's keyboard was there and went away
  bool lastKeyCursor = false;   // the key DoorReadKey returned last came from a cursor key
  KeyWaitWatch keyWaitWatch;    // SetKeyWaitWatch's (door/input.h)
  int64_t watchDueMs = 0;  // when the watch runs next, on the monotonic clock
};

// Installs the sysop's keyboard (tests; nullptr: no local keys). Without it the
// first key operation opens the terminal on standard input, unless the caller
// is on standard input (a stdio door); an exit handler restores the terminal.
void SetLocalKeyboard(DoorSession& session, platform::LocalKeyboard* keyboard);
// Whether there is a sysop's keyboard (standard input is a terminal, not the
// caller's); opens it when it was not yet.
bool LocalKeyboardPresent(DoorSession& session);
// The sysop's terminal went away: its keyboard reached end of file or hung up,
// or the local screen could no longer be written.
bool SysopTerminalLost(const DoorSession& session);

// Reads and decodes what has arrived, without waiting. The remote side is read
// only in a remote call.
void PumpLocalKeys(DoorSession& session);
void PumpRemoteKeys(DoorSession& session);  // kept for the test fixtures that read a scripted line
// The key wait's pumps, after WaitForInput: a side whose descriptor the wait
// found readable is read without a readiness check first; one it watched and
// found quiet is not looked at (what arrives since makes the next wait return
// at once); one it did not watch is looked at as above. Keys already received
// are decoded either way.
void PumpLocalKeysAfterWait(DoorSession& session);
void PumpRemoteKeysAfterWait(DoorSession& session);

bool LocalKeyQueued(const DoorSession& session);
platform::DecodedKey FrontLocalKey(const DoorSession& session);
void PopLocalKey(DoorSession& session);
bool RemoteKeyQueued(const DoorSession& session);
uint8_t TakeRemoteKey(DoorSession& session);
// Whether the caller's next key is a cursor key standing for a keypad digit.
bool RemoteKeyIsCursor(const DoorSession& session);
// Drops the decoded keys waiting on a side.
void DiscardRemoteKeys(DoorSession& session);
// The columns of the caller's cursor-position reports received so far (the
// charset probe's answers), in order; they never reach a key read.
const std::deque<uint16_t>& CursorReports(const DoorSession& session);
void ClearCursorReports(DoorSession& session);

// Flushes buffered output, then blocks until something arrives on either side,
// an unfinished escape sequence is due to be settled, or timeoutMs have passed
// (negative: no limit).
void WaitForInput(DoorSession& session, int64_t timeoutMs);
