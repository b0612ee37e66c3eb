// SessionState: the door's record of the caller's session (who calls, on
// which line, for how long), DoorSession::caller; the output's side of it is
// runtime/display.h.
#pragma once

#include <cstdint>
#include <string>

#include "door/bbsdev.h"
#include "runtime/display.h"
#include "runtime/pstring.h"

enum FossilOption : uint8_t {
  kNoFossil = 1,
  kForceFossil = 2,
  kDeinitFossil = 4,
};

// The character set of the caller's terminal. Unknown until the command line,
// the drop file or the door's probe of the terminal names it; the game's bytes
// are code page 437, sent as UTF-8 to a UTF-8 terminal.
enum Charset : uint8_t {
  kCharsetUnknown = 0,
  kCharsetCp437 = 1,
  kCharsetUtf8 = 2,
};

struct SessionState {
  bool carrierCheck = true;
  PString<39> userName;
  bool userNameKnown = false;
  PString<39> callerDetail;
  bool callerDetailKnown = false;
  int16_t minutesAllowed = 0;
  bool timeKnown = false;
  int16_t portIndex = 0;
  uint16_t portBase = 0x3F8;
  uint8_t irq = 4;  // as the drop file or /C, /I give it; no driver on Linux reads it
  uint8_t fossilOptions = 0;
  bool pcboardSysMode = false;
  PString<79> dropFilePath;
  bool carrierLost = false;
  uint8_t statusLineState = 1;
  uint8_t timeCap = 0;
  uint8_t callerCharset = kCharsetUnknown;
  BbsDevCaller bbsDev;  // what BBSDEV.DRP said, when the BBS gave one
};

// The caller's name once known (code page 437), else empty.
std::string KnownCallerName(const SessionState& caller);
