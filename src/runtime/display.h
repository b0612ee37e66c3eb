// DisplayState: how the game's output reaches both screens, and the tick
// counters of the call's time; the runtime's part of a run, which the turn
// processor shares with the door (the door's own session is door/session.h).
#pragma once

#include <cstdint>

// Emulation codes.
enum Emulation : uint8_t {
  kEmulationAscii = 1,
  kEmulationAnsi = 2,
  kEmulationAvatar = 3,
  kEmulationDirectConsole = 4,
};

constexpr int32_t kTicksPerMinute = 1092;
constexpr int32_t kInitialTicksLeft = 1440 * kTicksPerMinute;  // 24 hours

struct DisplayState {
  bool localMode = true;
  bool mirrorLocal = false;
  bool quietMode = false;
  uint8_t pageLength = 24;
  uint8_t localEmulation = kEmulationDirectConsole;
  uint8_t remoteEmulation = kEmulationAnsi;
  // The output window, 1-based screen coordinates.
  uint8_t winLeft = 1, winTop = 1, winRight = 80, winBottom = 24;
  // The attribute last set on each side by DoorSetColor.
  uint8_t remoteAttr = 0x07;
  uint8_t localAttr = 0x07;
};

// The three counters the timer keeps (runtime/timer.h).
struct TickCounters {
  int32_t ticksLeft = kInitialTicksLeft;
  int32_t inactivityTicks = 0;
  int32_t elapsedTicks = 0;
};

// One output per process (runtime/output.cpp): the runtime's output functions
// write through it.
extern DisplayState& Display;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): the process's one output
// One call's time per process, kept by the timer (runtime/timer.cpp).
extern TickCounters& Ticks;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): the one call's time
