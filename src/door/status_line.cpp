#include "door/status_line.h"

#include <string_view>

#include "door/door_session.h"
#include "platform/console.h"
#include "platform/shown_text.h"
#include "runtime/output.h"
#include "runtime/strings.h"
#include "runtime/timer.h"

namespace {

constexpr size_t kLineLength = 79;
constexpr uint8_t kStatusColour = 0x0E;  // yellow on black
constexpr std::string_view kKeyHelp =
    "[F2] toggle   [F7] less time   [F8] more time   [F9] hang up   [F10] exit";

// The minutes left with one decimal, right-aligned in 6 characters.
std::string MinutesLeft() { return RealToStr(TicksLeft() / static_cast<double>(kTicksPerMinute), 6, 1); }

std::string_view EmulationName(uint8_t code) {
  switch (code) {
    case kEmulationAscii: return "ASCII";
    case kEmulationAnsi: return "ANSI";
    case kEmulationAvatar: return "AVATAR";
    default: return "Unknown";
  }
}

// Names come from the command line or a drop file; a control byte in them
// would move the cursor or act on the sysop's terminal, so it shows as '?'.
// (The terminal writer takes care of 80h-9Fh under a locale that is not UTF-8.)
std::string Printable(std::string_view text) { return platform::ShownCp437(text); }

// Places text so that it ends at the last column of the line.
void PlaceAtEnd(std::string& line, std::string_view text) {
  text = text.substr(0, kLineLength);
  line.replace(kLineLength - text.size(), text.size(), Printable(text));
}

}  // namespace

std::string BuildStatusLine(const DoorSession& session) {
  const SessionState& caller = session.caller;
  std::string line = "[F2] toggle ";
  line += caller.userNameKnown ? Printable(caller.userName.view()) : "Player Name Unknown";
  if (caller.callerDetailKnown) line += ", " + Printable(caller.callerDetail.view());
  line.resize(kLineLength, ' ');
  switch (caller.statusLineState) {
    case 1:
      if (caller.timeKnown) line.replace(67, 12, "Time: " + MinutesLeft());
      break;
    case 0:
      line = std::string(kKeyHelp) + MinutesLeft();
      break;
    case 2:
      PlaceAtEnd(line, CommDescription(session));
      break;
    case 3:
      PlaceAtEnd(line, std::string(" Remote Video: ") + std::string(EmulationName(Display.remoteEmulation)));
      break;
    default:
      break;
  }
  line.resize(kLineLength, ' ');
  return line;
}

void ShowStatusLine(const DoorSession& session) {
  if (Display.localMode) return;
  const std::string line = BuildStatusLine(session);
  const bool direct = Display.localEmulation == kEmulationDirectConsole;
  const bool coloured = direct || Display.localEmulation == kEmulationAnsi;
  const uint16_t saved = GetColors();
  if (coloured) DoorSetColor(static_cast<uint16_t>((saved & 0xFF) | (kStatusColour << 8)));
  if (direct) {
    platform::Console& con = platform::LocalConsole();
    const platform::Console::Rect win = con.WindowRect();
    const int x = con.WhereX(), y = con.WhereY();
    con.Window(1, 1, platform::Console::kCols, platform::Console::kRows);
    con.GotoXY(1, platform::Console::kRows);
    con.Write(line);
    con.Window(win.x1, win.y1, win.x2, win.y2);
    con.GotoXY(x, y);
  } else {
    // The cursor is saved and restored with the VT100 pair ESC 7 / ESC 8,
    // which every terminal a sysop runs on Linux knows (ESC [s / ESC [u, the
    // DOS ANSI drivers' pair, is missing from some of them).
    DoorWriteLocal("\x1b" "7\x1b[25;1H" + line + "\x1b" "8");
  }
  if (coloured) DoorSetColor(saved);
}
