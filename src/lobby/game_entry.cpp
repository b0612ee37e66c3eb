#include "lobby/game_entry.h"

#include <array>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "door/charset_probe.h"
#include "door/door_session.h"
#include "door/input.h"
#include "door/keys.h"
#include "lobby/caller_account.h"
#include "lobby/create_game.h"
#include "lobby/game_list.h"
#include "lobby/join_game.h"
#include "menus/cursor_menu.h"
#include "menus/game_header.h"
#include "menus/menu_loop.h"
#include "menus/screen.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "runtime/constants.h"
#include "runtime/output.h"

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

void ShowUsageScreen(DoorSession& session) {
  const bool plain = !platform::StandardOutputIsTerminal();
  // Without a keyboard (standard input not a terminal) nothing can answer the
  // prompt; a keyboard at its end ends the wait as a closed terminal does.
  const bool waits = LocalKeyboardPresent(session);
  WriteUsageLines(kUsagePage1, plain, waits);
  if (waits) DoorWaitKeyAvailable(session);
  WriteUsageLines(kUsagePage2, plain, waits);
  if (plain) {
    // Nothing more goes into the file: not the console's parting sequences.
    platform::LocalTerminal().Flush();
    platform::LocalTerminal().SetDiscard(true);
  }
  DoorFlushInput(session);
}

// Local mode: the sysop types the caller's name.
void AskUserName(DoorSession& session) {
  DoorWriteAt(1, 1, "Enter Name:");
  std::string name;
  DoorReadLine(session, name, 20, ' ');
  session.caller.userName = name;
  session.caller.userNameKnown = true;
  ClearScreenAndHome();
}

// True when the caller confirms an ANSI terminal.
bool AskForAnsi(DoorSession& session) {
  DoorWrite(kVersionLine, true);
  DoorWrite("", true);
  DoorWrite("Make sure your NumLock is On.", true);
  DoorWrite("Vantorum requires an ANSI emulation.", true);
  DoorWrite("", true);
  DoorWrite("Do you have ANSI? (Y/n)", false);
  for (;;) {
    char key = DoorReadUpperKey(session);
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

// The lobby's rows. Each action ends with the menu panel selected again; a
// game left redraws the menu, which the game screen had replaced.
void EnterAGame(GameContext& ctx);
void StartAGame(GameContext& ctx);
void GalacticAnalysis(GameContext& ctx);
void OnlineDocs(GameContext& ctx);

constexpr std::array<MenuItem, 5> kLobbyRows = {{
    {'E', "Enter A Game", EnterAGame},
    {'S', "Start A New Game", StartAGame},
    {'G', "Galactic Analysis", GalacticAnalysis},
    {'O', "Online Docs", OnlineDocs},
    {'Q', "Quit Vanto", nullptr},
}};
constexpr int kLobbyItemWidth = 24;

// The menu panel: a plain rule for a title, then the rows from row 4.
void DrawLobbyMenu() {
  SelectMenuPanel();
  WriteAt(1, 1, Colored(color::kBlue, std::string(28, box::kHorizontal)));
  int y = 4;
  for (const MenuItem& row : kLobbyRows) WriteAt(1, y++, MenuItemRow(3, row.key, row.text, kLobbyItemWidth));
}

void SelectAndDrawLobbyMenu(GameContext&) {
  SelectMenuPanel();
  DrawLobbyMenu();
}

void EnterAGame(GameContext& ctx) {
  JoinGame(ctx);
  SelectMenuPanel();
  SelectAndDrawLobbyMenu(ctx);
}

void StartAGame(GameContext& ctx) {
  CreateGame(ctx);
  ctx.door->screen.contentPanelDirty = true;
  SelectMenuPanel();
}

void GalacticAnalysis(GameContext& ctx) {
  ShowScoreboard(ctx);
  ShowGameList(ctx);
  SelectMenuPanel();
}

void OnlineDocs(GameContext& ctx) {
  ShowOnlineDocs(ctx);
  ctx.door->screen.contentPanelDirty = true;
  ShowGameList(ctx);
  SelectMenuPanel();
}

void ShowGameListFirst(GameContext& ctx) { ShowGameList(ctx); }
// Any key the lobby acts on or passes over takes the game limit's notice away.
void ClearNoticeAtKey(GameContext& ctx, int) { ClearGameLimitNotice(ctx); }
void PassOverKey(GameContext& ctx, char) {
  ClearGameLimitNotice(ctx);
  SelectMenuPanel();
}
void LeaveLobby(GameContext&) { SelectMenuPanel(); }

constexpr Menu kLobbyMenu{.title = {},  // drawn by its own drawer
                          .rows = kLobbyRows,
                          .firstRow = 4,
                          .column = 4,
                          .exitKey = 'Q',
                          .look = {},
                          .drawWhen = MenuDraw::kOnEntry,
                          .draw = SelectAndDrawLobbyMenu,
                          .enter = ShowGameListFirst,
                          .otherKey = PassOverKey,
                          .keyTaken = ClearNoticeAtKey,
                          .leave = LeaveLobby};

}  // namespace

void LobbyLoop(GameContext& ctx) { RunMenu(ctx, kLobbyMenu); }

void GameEntry(DoorSession& session, bool commandLineEmpty) {
  if (commandLineEmpty) {
    ShowUsageScreen(session);
    return;
  }
  GameContext ctx;  // the call's one context: the lobby, the game played and its menus
  ctx.door = &session;
  UseAccountName(ctx);
  ClearScreenAndHome();
  if (Display.localMode)
    AskUserName(session);
  else
    StartCharsetProbe(session);  // answered while the caller reads the question
  if (!AskForAnsi(session)) return;
  SettleCharsetProbe(session);  // the frame's box characters need the charset
  DrawGameScreen();
  ctx.door->screen.contentPanelDirty = false;
  SelectMenuPanel();
  LobbyLoop(ctx);
  ShowClosingScreen();
}
