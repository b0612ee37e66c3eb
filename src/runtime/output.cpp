// Terminal output. Each operation handles the remote side first (when the call
// is remote) and then the local side (in local mode, or mirroring a remote
// call). The remote side is always ANSI and receives the game's bytes
// unchanged. The local side is either the direct console (emulation 4), which
// draws through the console library, or ANSI text on standard output.
//
// One departure on the local ANSI side: a full-screen clear is followed by a
// cursor home. The DOS ANSI drivers this output was written for home the cursor
// on ESC [2J; the terminals a sysop runs on Linux do not.
#include "runtime/output.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/display.h"

namespace {

// PC colour 0-15 to ANSI colour number.
constexpr int kAnsiColour[16] = {30, 34, 32, 36, 31, 35, 33, 37, 30, 34, 32, 36, 31, 35, 33, 37};

// The process's one output: its emulation and window (Display), where the
// remote side's bytes go, and the sysop's console attribute to leave at exit.
// One per process: both programs write every screen through it, and the exit
// handler that restores the console reaches it.
struct Output {
  DisplayState display;
  RemoteOutput remote;
  uint8_t startAttr = platform::Console::kNormalAttr;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the process's one output
Output output;

// How long the end of the program waits for a sysop's terminal that is not
// reading to take the last screen, before that is dropped.
constexpr int kLastScreenWaitMs = 500;

bool RemoteActive() { return !Display.localMode; }
bool LocalActive() { return Display.localMode || Display.mirrorLocal; }
bool LocalDirect() { return Display.localEmulation == kEmulationDirectConsole; }

platform::Console& TheConsole() { return platform::LocalConsole(); }

std::string CursorSequence(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string BackgroundSequence(uint8_t b) { return "\x1b[" + std::to_string(kAnsiColour[b & 7] + 10) + "m"; }

// The ANSI form of a foreground change: the sequence for the new foreground
// (and blink), then the background again where the reset would have lost it.
std::string ForegroundSequence(uint8_t f, uint8_t stored) {
  const std::string c = std::to_string(kAnsiColour[f & 0x0F]);
  std::string s;
  if (f >= 0x88)
    s = "\x1b[" + c + ";01;05m";
  else if (f >= 0x80)
    s = "\x1b[00;" + c + ";05m";
  else if (f >= 0x08)
    s = "\x1b[00;" + c + ";01m";
  else
    s = "\x1b[00;" + c + "m";
  const uint8_t background = (stored >> 4) & 7;
  if (background != 0) s += BackgroundSequence(background);
  return s;
}

// The caller's last row the game uses: a screen taller than the game's 24
// rows counts as 24, so that a clear of the whole game clears all of it (the
// rows below keep nothing of the BBS's screen) and redraws the status line.
uint8_t LastGameRow() { return std::min<uint8_t>(Display.pageLength, 24); }

// The window clear on an ANSI side: the whole screen when the window starts at
// the top and reaches the caller's last row, else row by row from the bottom,
// each row blanked across the full width.
std::string ClearSequence() {
  if (Display.winTop == 1 && Display.winBottom >= LastGameRow()) return "\x1b[2J";
  std::string s;
  for (int row = Display.winBottom; row >= Display.winTop; --row) s += CursorSequence(row, 1) + "\x1b[K";
  return s;
}

void SetRemoteForeground(uint8_t a) {
  const uint8_t f = a & 0x8F;
  if (f == (Display.remoteAttr & 0x8F)) return;
  DoorSendRemote(ForegroundSequence(f, Display.remoteAttr));
  Display.remoteAttr = static_cast<uint8_t>(f | (Display.remoteAttr & 0x70));
}

void SetLocalForeground(uint8_t a) {
  if (!LocalActive()) return;
  const uint8_t f = a & 0x8F;
  if (f == (Display.localAttr & 0x8F)) return;
  if (LocalDirect())
    TheConsole().TextColor(f);
  else
    DoorWriteLocal(ForegroundSequence(f, Display.localAttr));
  Display.localAttr = static_cast<uint8_t>(f | (Display.localAttr & 0x70));
}

// At exit the sysop's console is left as it was found: its attribute, the
// full screen as window, the cursor on the last row, that row blank.
void RestoreConsole() {
  DoorFlushOutput();
  platform::Console& con = TheConsole();
  con.Forget();
  con.SetTextAttr(output.startAttr);
  con.Window(1, 1, platform::Console::kCols, platform::Console::kRows);
  con.GotoXY(1, platform::Console::kRows);
  con.ClrEol();
  con.RestoreTerminalAttribute();
  platform::LocalTerminal().Flush(kLastScreenWaitMs);
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name the door's and turn's code use for it
DisplayState& Display = output.display;

void SetRemoteOutput(const RemoteOutput& remote) { output.remote = remote; }

void DoorSendRemote(std::string_view text) {
  if (output.remote.send) output.remote.send(output.remote.context, text);
}

void DoorWriteLocal(std::string_view text) {
  if (LocalDirect()) {
    TheConsole().Write(text);
  } else {
    platform::LocalTerminal().Write(text);
    TheConsole().Forget();
  }
}

void DoorWrite(std::string_view text, bool newline) {
  std::string t(text);
  if (newline) t += "\r\n";
  if (RemoteActive()) DoorSendRemote(t);
  if (LocalActive()) {
    if (Display.quietMode) std::erase(t, '\a');
    DoorWriteLocal(t);
  }
}

void DoorWriteAt(uint8_t x, uint8_t y, std::string_view text) {
  DoorGotoXY(x, y);
  DoorWrite(text, false);
}

void DoorWriteAside(uint8_t x, uint8_t y, std::string_view text, uint8_t attr) {
  const std::string ansi = "\x1b" "7" + CursorSequence(y, x) + ForegroundSequence(attr & 0x8F, attr) +
                           std::string(text) + "\x1b[K\x1b" "8";
  if (RemoteActive()) DoorSendRemote(ansi);
  if (!LocalActive()) return;
  if (!LocalDirect()) {
    DoorWriteLocal(ansi);
    return;
  }
  platform::Console& con = TheConsole();
  const platform::Console::Rect win = con.WindowRect();
  const int cx = con.WhereX(), cy = con.WhereY();
  const uint8_t saved = con.TextAttr();
  con.Window(1, 1, platform::Console::kCols, platform::Console::kRows);
  con.GotoXY(x, y);
  con.SetTextAttr(attr);
  con.Write(text);
  con.ClrEol();
  con.SetTextAttr(saved);
  con.Window(win.x1, win.y1, win.x2, win.y2);
  con.GotoXY(cx, cy);
}

void DoorGotoXY(uint8_t x, uint8_t y) {
  const std::string seq = CursorSequence(Display.winTop + y - 1, Display.winLeft + x - 1);
  if (RemoteActive()) DoorSendRemote(seq);
  if (LocalActive()) {
    if (LocalDirect())
      TheConsole().GotoXY(x, y);
    else
      DoorWriteLocal(seq);
  }
}

void DoorWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (RemoteActive() || (LocalActive() && !LocalDirect())) {
    Display.winLeft = x1;
    Display.winTop = y1;
    Display.winRight = std::max<uint8_t>(x1, std::min<uint8_t>(80, x2));
    Display.winBottom = std::max<uint8_t>(y1, std::min<uint8_t>(24, y2));
  }
  if (LocalActive() && LocalDirect()) TheConsole().Window(x1, y1, x2, std::min<uint8_t>(25, y2));
  DoorGotoXY(1, 1);
}

void DoorClearScreen() {
  if (RemoteActive()) DoorSendRemote(ClearSequence());
  if (LocalActive()) {
    if (LocalDirect()) {
      TheConsole().ClrScr();
    } else {
      std::string seq = ClearSequence();
      if (seq == "\x1b[2J") seq += "\x1b[H";
      DoorWriteLocal(seq);
    }
  }
  if (RemoteActive()) {
    const bool reachesLastRow = LocalDirect() ? TheConsole().WindowRect().y2 >= LastGameRow() + 1
                                              : Display.winBottom >= LastGameRow();
    if (reachesLastRow && output.remote.showStatusLine) output.remote.showStatusLine(output.remote.context);
  }
}

void DoorClearEol() {
  if (RemoteActive()) DoorSendRemote("\x1b[K");
  if (LocalActive()) {
    if (LocalDirect())
      TheConsole().ClrEol();
    else
      DoorWriteLocal("\x1b[K");
  }
}

void DoorSetColor(uint16_t attributes) {
  const auto remote = static_cast<uint8_t>(attributes & 0xFF);
  const auto local = static_cast<uint8_t>(attributes >> 8);
  if (RemoteActive()) {
    SetRemoteForeground(remote);
    TheConsole().TextBackground((remote >> 4) & 7);
  }
  SetLocalForeground(local);
  if (LocalActive()) TheConsole().TextBackground((local >> 4) & 7);
}

uint16_t GetColors() { return static_cast<uint16_t>(Display.remoteAttr | (Display.localAttr << 8)); }

void SetLocalDisplay(uint8_t code) {
  // Both forms write to standard output; the console only has to forget what
  // it believed the terminal showed.
  platform::LocalTerminal().Flush();
  Display.localEmulation = code;
  TheConsole().Forget();
}

void ClearLocalScreen() {
  if (LocalDirect()) {
    TheConsole().ClrScr();
  } else {
    DoorWriteLocal("\x1b[2J\x1b[H");
  }
}

void DoorFlushOutput() {
  if (output.remote.flush) output.remote.flush(output.remote.context);
  platform::LocalTerminal().Flush();
}

void InitTerminalOutput() {
  platform::LocalTerminal().SetUtf8(platform::LocaleIsUtf8());
  output.startAttr = TheConsole().TextAttr();
  Display.remoteAttr = output.startAttr;
  Display.localAttr = output.startAttr;
  RegisterExitHandler(RestoreConsole);
}
