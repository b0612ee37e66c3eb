// SessionState: the door runtime's single global record.
#pragma once

#include <cstdint>

#include "runtime/pstring.h"

enum FossilOption : uint8_t {
  kNoFossil = 1,
  kForceFossil = 2,
  kDeinitFossil = 4,
};

// Emulation codes.
enum Emulation : uint8_t {
  kEmulationAscii = 1,
  kEmulationAnsi = 2,
  kEmulationAvatar = 3,
  kEmulationDirectConsole = 4,
};

// The character set of the caller's terminal. Unknown until the command line,
// the drop file or the door's probe of the terminal names it; the game's bytes
// are code page 437, sent as UTF-8 to a UTF-8 terminal.
enum Charset : uint8_t {
  kCharsetUnknown = 0,
  kCharsetCp437 = 1,
  kCharsetUtf8 = 2,
};

constexpr int32_t kTicksPerMinute = 1092;
constexpr int32_t kInitialTicksLeft = 1440 * kTicksPerMinute;  // 24 hours

struct SessionState {
  bool localMode = true;
  bool mirrorLocal = false;
  bool quietMode = false;
  bool carrierCheck = true;
  PString<39> userName;
  bool userNameKnown = false;
  PString<39> callerDetail;
  bool callerDetailKnown = false;
  int16_t minutesAllowed = 0;
  bool timeKnown = false;
  int32_t ticksLeft = kInitialTicksLeft;
  int32_t inactivityTicks = 0;
  int32_t elapsedTicks = 0;
  uint8_t pageLength = 24;
  int16_t portIndex = 0;
  uint16_t portBase = 0x3F8;
  uint8_t irq = 4;  // as the drop file or /C, /I give it; no driver on Linux reads it
  uint8_t fossilOptions = 0;
  bool pcboardSysMode = false;
  PString<79> dropFilePath;
  bool carrierLost = false;
  uint8_t statusLineState = 1;
  uint8_t localEmulation = kEmulationDirectConsole;
  uint8_t remoteEmulation = kEmulationAnsi;
  // The output window, 1-based screen coordinates.
  uint8_t winLeft = 1, winTop = 1, winRight = 80, winBottom = 24;
  // The attribute last set on each side by DoorSetColor.
  uint8_t remoteAttr = 0x07;
  uint8_t localAttr = 0x07;
  uint8_t timeCap = 0;
  uint8_t callerCharset = kCharsetUnknown;
};

extern SessionState Session;

// Back to the values before the command line is read (tests start each case clean).
void ResetSessionState();
