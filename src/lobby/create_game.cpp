#include "lobby/create_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "data/auction.h"
#include "data/games.h"
#include "door/input.h"
#include "door/output.h"
#include "door/random.h"
#include "door/strings.h"
#include "lobby/game_list.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"

namespace {

// The settings of every new game.
constexpr int32_t kDefaultStartingCredits = 10000;
constexpr int16_t kDefaultProtectionTurns = 20;
constexpr int16_t kFirstTurn = 1;
constexpr int16_t kDefaultLastTurn = 40;
constexpr int16_t kDefaultMinPlayers = 6;
constexpr std::string_view kUnusedEntry = "********************";

constexpr std::string_view kCreateHotkeys = "DCA";

// One custom setting: its label on the settings screen (placed so that the
// colons line up), its range and its step. The turns of protection reach at
// most the last turn chosen.
struct SettingRow {
  int labelX, row;
  std::string_view label;
  int32_t low, high, step;
};

constexpr std::array<SettingRow, 4> kSettingRows = {{
    {15, 6, "Starting Money", 1000, 1000000, 1000},
    {20, 7, "Last Turn", 2, 999, 1},
    {10, 8, "Turns of Protection", 1, 999, 1},
    {14, 9, "Minimum Players", 1, kMaxPlanets, 1},
}};
constexpr int kSettingValueX = 32;  // the brackets of the setting being changed at 31 and 39
constexpr int kSettingValueWidth = 7;

void DrawCreationMenu() {
  ClearContentPanel();
  WriteAt(6, 4, Colored(color::kBrightYellow, " Create which type of game?"));
  const std::array<std::string_view, 3> items = {"Default Game", "Custom Game", "Abort"};
  for (size_t i = 0; i < items.size(); ++i)
    WriteAt(6, 6 + static_cast<int>(i),
            "   " + Colored(color::kBrightCyan, std::string(1, kCreateHotkeys[i])) + "  " +
                Colored(color::kBrightWhite, items[i]));
}

char ChooseGameType() {
  int row = 6;
  for (;;) {
    char key = 0;
    HotkeyMenu(6, 8, 9, 1, row, key, kCreateHotkeys);
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (kCreateHotkeys.find(key) != std::string_view::npos) return key;
  }
}

std::string AskGameName() {
  ClearContentPanel();
  WriteAt(4, 2, Colored(color::kBrightGreen, "          (5 Characters Minimum)"));
  WriteAt(4, 3, Colored(color::kBrightYellow, "Enter Game Name: ..................."));
  DoorGotoXY(21, 3);
  std::string name;
  DoorReadLine(name, 20, '.');
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// One setting with the amount keys: 6 raises, 4 lowers, ENTER accepts.
int32_t AdjustSetting(const SettingRow& setting, int32_t value, int32_t high) {
  const int32_t low = setting.low;
  value = std::clamp(value, low, high);
  WriteAt(kSettingValueX - 1, setting.row, Colored(color::kBrightRed, "["));
  WriteAt(kSettingValueX + kSettingValueWidth, setting.row, "]");
  for (;;) {
    WriteAt(kSettingValueX, setting.row,
            Colored(color::kBrightWhite, IntToStr(value, kSettingValueWidth)));
    const char key = DoorReadKey();
    if (key == kEnterKey) break;
    if (key == '6') value = std::min(high, value + setting.step);
    if (key == '4') value = std::max(low, value - setting.step);
  }
  WriteAt(kSettingValueX - 1, setting.row, " ");
  WriteAt(kSettingValueX + kSettingValueWidth, setting.row, " ");
  return value;
}

// The custom settings screen, starting from the defaults.
void AskCustomSettings(GameRecord& game) {
  ClearContentPanel();
  WriteAt(14, 2, Colored(color::kBrightYellow, "Custom Game Settings"));
  const std::array<int32_t, 4> shown = {game.startingCredits, game.lastTurnOfGame,
                                        game.protectionTurns, game.minPlayers};
  for (size_t i = 0; i < kSettingRows.size(); ++i) {
    const SettingRow& s = kSettingRows[i];
    WriteAt(s.labelX, s.row, Colored(color::kBrightCyan, s.label) + Colored(color::kBrightRed, ": "));
    WriteAt(kSettingValueX, s.row, Colored(color::kBrightWhite, IntToStr(shown[i], kSettingValueWidth)));
  }
  WriteAt(6, 12, KeyLegend("6", " Raises  ") + KeyLegend("4", " Lowers  ") + KeyLegend("ENTER", " Accepts"));
  const auto& rows = kSettingRows;
  game.startingCredits = AdjustSetting(rows[0], game.startingCredits, rows[0].high);
  game.lastTurnOfGame = static_cast<int16_t>(AdjustSetting(rows[1], game.lastTurnOfGame, rows[1].high));
  game.protectionTurns = static_cast<int16_t>(
      AdjustSetting(rows[2], game.protectionTurns, std::min<int32_t>(rows[2].high, game.lastTurnOfGame)));
  game.minPlayers = static_cast<int16_t>(AdjustSetting(rows[3], game.minPlayers, rows[3].high));
}

void ShowGameLimit() {
  SelectStatusPanel();
  WriteAt(1, 2, Colored(color::kBrightWhite, "Only 15 Games can be active"));
}

}  // namespace

GameRecord NewGameRecord(std::string_view name) {
  GameRecord game;
  game.gameName = name;
  game.startingCredits = kDefaultStartingCredits;
  game.protectionTurns = kDefaultProtectionTurns;
  game.turn = kFirstTurn;
  game.lastTurnOfGame = kDefaultLastTurn;
  game.playerCount = 0;
  game.minPlayers = kDefaultMinPlayers;
  for (int i = 0; i < kMaxPlanets; ++i) {
    game.userNames[i] = kUnusedEntry;
    game.planetNames[i] = kUnusedEntry;
    game.aliases[i] = "";
    game.reservedSlots[i] = 0;
  }
  return game;
}

void CreateAuction(int n, int16_t turn) {
  WriteAuction(n, DrawAuctionLot(turn));
}

void CreateGame() {
  SelectContentPanel();
  if (GameCount() >= kMaxGames) {
    ShowGameLimit();
    return;
  }
  DrawCreationMenu();
  const char type = ChooseGameType();
  if (type == 'D' || type == 'C') {
    const std::string name = AskGameName();
    if (static_cast<int>(name.size()) >= kGameNameMinimum) {
      CurrentGameRecord = NewGameRecord(name);
      if (type == 'C') AskCustomSettings(CurrentGameRecord);
      // The registry decides the number under its exclusive open; 0 means
      // another node filled the last place meanwhile.
      const int n = AppendGame(CurrentGameRecord);
      if (n > 0)
        CreateAuction(n, kFirstTurn);
      else
        ShowGameLimit();
    }
  }
  ClearContentPanel();
  ShowGameList();
}
