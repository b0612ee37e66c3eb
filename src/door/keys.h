// The door's two key streams, each decoded from its terminal's bytes: the
// sysop's keyboard (the local side) and the caller's line (the remote side).
// Bytes are read without waiting and turned into keys by the key decoder;
// WaitForInput is the one place where the door blocks for keys.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/line/console_keyboard.h"
#include "platform/line/key_decoder.h"

// Installs the sysop's keyboard (tests; nullptr: no local keys). Without it the
// first key operation opens the terminal on standard input, unless the caller
// is on standard input (a stdio door); an exit handler restores the terminal.
void SetLocalKeyboard(platform::LocalKeyboard* keyboard);
// Whether there is a sysop's keyboard (standard input is a terminal, not the
// caller's); opens it when it was not yet.
bool LocalKeyboardPresent();
// The sysop's terminal went away: its keyboard reached end of file or hung up,
// or the local screen could no longer be written.
bool SysopTerminalLost();

// Reads and decodes what has arrived, without waiting. The remote side is read
// only in a remote call.
void PumpLocalKeys();
void PumpRemoteKeys();  // kept for the test fixtures that read a scripted line
// The key wait's pumps, after WaitForInput: a side whose descriptor the wait
// found readable is read without a readiness check first; one it watched and
// found quiet is not looked at (what arrives since makes the next wait return
// at once); one it did not watch is looked at as above. Keys already received
// are decoded either way.
void PumpLocalKeysAfterWait();
void PumpRemoteKeysAfterWait();

bool LocalKeyQueued();
platform::DecodedKey FrontLocalKey();
void PopLocalKey();
bool RemoteKeyQueued();
uint8_t TakeRemoteKey();
// Whether the caller's next key is a cursor key standing for a keypad digit.
bool RemoteKeyIsCursor();
// Drops the decoded keys waiting on a side.
void DiscardRemoteKeys();
// The columns of the caller's cursor-position reports received so far (the
// charset probe's answers), in order; they never reach a key read.
const std::deque<uint16_t>& CursorReports();
void ClearCursorReports();

// Flushes buffered output, then blocks until something arrives on either side,
// an unfinished escape sequence is due to be settled, or timeoutMs have passed
// (negative: no limit).
void WaitForInput(int64_t timeoutMs);

// Forgets queued keys and unfinished sequences on both sides (tests).
void ResetKeyStreams();
