#include "lobby/game_entry.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"  // TransitionalContext
#include "door/constants.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/session.h"
#include "lobby/create_game.h"
#include "lobby/game_list.h"
#include "lobby/join_game.h"
#include "menus/cursor_menu.h"
#include "menus/game_header.h"
#include "menus/screen.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"

bool contentPanelDirty = false;

namespace {

const std::string kVersionLine = "Vantorum " + std::string(kVersion);

constexpr std::string_view kUsagePrompt = "Any Key Continues...";

// A usage line and whether an empty line follows it.
struct UsageLine {
  std::string_view text;
  bool blankAfter;
};

constexpr std::array<UsageLine, 14> kUsagePage1 = {{
    {"No parameters passed.", true},
    {"Usage:    VANTO [Dropfile Type:Path to Dropfile] <Optional Parameters>", true},
    {" Valid Dropfile Types:", true},
    {" /1     PCBoard 12.x         /2     2 A.M. BBS           /4     CHAIN.TXT", false},
    {" /5     RyBBS                /6     SFDOORS.DAT          /7     Auntie BBS", false},
    {" /D     Short DOOR.SYS       /S     Long DOOR.SYS        /G     Genesis", false},
    {" /H     Phoenix BBS          /M     ModuleX              /O     Opus 1.12", false},
    {" /P     PCBoard 14.x, 15.0   /F     Forum BBS            /R     DOORINFO.DEF", false},
    {"                             /Rx    DORINFOx.DEF", true},
    {"                           /L     Forces Local Mode", true},
    {" Fossil Options:", true},
    {" F-     NO Fossil            F+     Force Fossil Use", false},
    {" F@     Deinitialize Fossil when done", true},
    {kUsagePrompt, true},
}};

constexpr std::array<UsageLine, 12> kUsagePage2 = {{
    {" Internal Comm Routines:", true},
    {" /B     Locked Baud Rate - Needed if your not using a FOSSIL at high speed", false},
    {" /C:n   Comm port to use. 1-4 valid w/o FOSSIL, 4-8 only valid with a FOSSIL", false},
    {" /I:x:nnnn  Non-Standard IRQ Specification.  X is the IRQ number", false},
    {"            nnnn is the port address for communications.", false},
    {"            ** DO NOT USE WITH A FOSSIL DRIVER **", true},
    {" Other Options:", true},
    {" /Q     Quite Mode - Disables local Beeps", false},
    {" /Z:x   User Time Limit - x is between 10 & 50.  The user will", false},
    {"        get the lower out of x and the time in the Dropfile", true},
    {"  See SYSOP.DOC for further information on all of these parameters.", false},
    {"  It also contains several Examples of how to use VANTO.", false},
}};

// A full clear of the caller's screen leaves the cursor where it was on
// today's terminals (the DOS ANSI drivers homed it): home it explicitly.
void ClearScreenAndHome() {
  DoorClearScreen();
  DoorGotoXY(1, 1);
}

// On a terminal the usage lines go through the door's output; into a file or
// a pipe (a script, a BBS's test run) they are written as plain lines,
// without cursor addressing. The wait's prompt is left out where nothing waits.
template <size_t N>
void WriteUsageLines(const std::array<UsageLine, N>& lines, bool plain, bool waits) {
  for (const UsageLine& line : lines) {
    if (!waits && line.text == kUsagePrompt) continue;
    if (plain) {
      platform::LocalTerminal().Write(std::string(line.text) + (line.blankAfter ? "\n\n" : "\n"));
      continue;
    }
    DoorWrite(line.text, true);
    if (line.blankAfter) DoorWrite("", true);
  }
}

void ShowUsageScreen() {
  const bool plain = !platform::StandardOutputIsTerminal();
  // Without a keyboard (standard input not a terminal) nothing can answer the
  // prompt; a keyboard at its end ends the wait as a closed terminal does.
  const bool waits = LocalKeyboardPresent();
  WriteUsageLines(kUsagePage1, plain, waits);
  if (waits) DoorWaitKeyAvailable();
  WriteUsageLines(kUsagePage2, plain, waits);
  if (plain) {
    // Nothing more goes into the file: not the console's parting sequences.
    platform::LocalTerminal().Flush();
    platform::LocalTerminal().SetDiscard(true);
  }
  DoorFlushInput();
}

// Local mode: the sysop types the caller's name.
void AskUserName() {
  DoorWriteAt(1, 1, "Enter Name:");
  std::string name;
  DoorReadLine(name, 20, ' ');
  Session.userName = name;
  Session.userNameKnown = true;
  ClearScreenAndHome();
}

// True when the caller confirms an ANSI terminal.
bool AskForAnsi() {
  DoorWrite(kVersionLine, true);
  DoorWrite("", true);
  DoorWrite("Make sure your NumLock is On.", true);
  DoorWrite("Vantorum requires an ANSI emulation.", true);
  DoorWrite("", true);
  DoorWrite("Do you have ANSI? (Y/n)", false);
  for (;;) {
    char key = static_cast<char>(std::toupper(static_cast<unsigned char>(DoorReadKey())));
    if (key == kEnterKey) key = 'Y';
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

void DrawGameScreen() {
  SetLocalDisplay(kEmulationAnsi);
  ClearScreenAndHome();
  DrawScreenFrame();
  DrawGameTitle();
  SelectStatusPanel();
  WriteAt(5, 1, Colored(color::kBrightWhite, "Turn your Numlock On"));
  WriteAt(7, 4, KeyLegend("8", " Moves Up"));
  WriteAt(7, 5, KeyLegend("2", " Moves Down"));
  WriteAt(7, 6, KeyLegend("ENTER", " Selects"));
}

void ShowClosingScreen() {
  SelectFullScreen();
  ClearScreenAndHome();
  DoorWrite("", true);
  DoorWrite(kVersionLine, true);
}

struct LobbyItem {
  char key;
  std::string_view text;
};

constexpr std::array<LobbyItem, 5> kLobbyItems = {{
    {'E', "Enter A Game"},
    {'S', "Start A New Game"},
    {'G', "Galactic Analysis"},
    {'O', "Online Docs"},
    {'Q', "Quit Vanto"},
}};
constexpr std::string_view kLobbyHotkeys = "ESGOQ";
constexpr int kLobbyFirstRow = 4;
constexpr int kLobbyItemWidth = 24;

}  // namespace

void DrawLobbyMenu() {
  SelectMenuPanel();
  WriteAt(1, 1, Colored(color::kBlue, std::string(28, box::kHorizontal)));
  for (size_t i = 0; i < kLobbyItems.size(); ++i) {
    std::string text(kLobbyItems[i].text);
    text.resize(kLobbyItemWidth - 6, ' ');
    WriteAt(1, kLobbyFirstRow + static_cast<int>(i),
            "   " + Colored(color::kBrightCyan, std::string(1, kLobbyItems[i].key)) + "  " +
                Colored(color::kBrightWhite, text));
  }
}

void LobbyLoop(GameContext& ctx) {
  ShowGameList();
  int row = kLobbyFirstRow;
  bool drawMenu = true;
  for (;;) {
    if (drawMenu) {
      SelectMenuPanel();
      DrawLobbyMenu();
    }
    char key = 0;
    HotkeyMenu(kLobbyFirstRow, kLobbyFirstRow + static_cast<int>(kLobbyItems.size()) - 1, 4, 1, row,
               key, kLobbyHotkeys);
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    ClearGameLimitNotice();
    switch (key) {
      case 'E':
        JoinGame(ctx);
        break;
      case 'G':
        ShowScoreboard();
        ShowGameList();
        break;
      case 'O':
        ShowOnlineDocs();
        contentPanelDirty = true;
        ShowGameList();
        break;
      case 'S':
        CreateGame(ctx);
        contentPanelDirty = true;
        break;
      default:
        break;
    }
    SelectMenuPanel();
    if (key == 'Q') return;
    drawMenu = key == 'E';
  }
}

void GameEntry(bool commandLineEmpty) {
  if (commandLineEmpty) {
    ShowUsageScreen();
    return;
  }
  ClearScreenAndHome();
  if (Session.localMode) AskUserName();
  if (!AskForAnsi()) return;
  DrawGameScreen();
  contentPanelDirty = false;
  SelectMenuPanel();
  LobbyLoop(TransitionalContext());
  ShowClosingScreen();
}
