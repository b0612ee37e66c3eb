#include "lobby/create_game.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "data/game_lock.h"
#include "door/door_session.h"
#include "door/input.h"
#include "lobby/game_list.h"
#include "menus/choices.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"
#include "rivals/computer_empire.h"
#include "rules/create_game.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

constexpr std::array<Choice, 3> kGameTypes = {{
    {'D', "Default Game"},
    {'C', "Custom Game"},
    {'A', "Abort"},
}};
constexpr int kFirstGameTypeRow = 6;

// One custom setting: its label on the settings screen (placed so that the
// colons line up) and the setting, whose range and step are those of every
// new game (data/new_game).
struct SettingRow {
  int labelX, row;
  std::string_view label;
  GameSetting setting;
};

constexpr std::array<SettingRow, 6> kSettingRows = {{
    {15, 6, "Starting Money", GameSetting::StartingMoney},
    {20, 7, "Last Turn", GameSetting::LastTurn},
    {10, 8, "Turns of Protection", GameSetting::Protection},
    {14, 9, "Minimum Players", GameSetting::MinPlayers},
    {15, 10, "Balanced Rules", GameSetting::Rules},
    {14, 11, "Caretaker Turns", GameSetting::Caretakers},
}};
// The computer empires founded in the new game: at most all planets but one,
// which a caller keeps.
constexpr int kComputersLabelX = 13, kComputersRow = 12;
constexpr GameSettingRange kComputersRange = {0, kMaxPlanets - 1, 1};
constexpr int kLegendRow = 14;
constexpr int kSettingValueX = 32;  // the brackets of the setting being changed at 31 and 39
constexpr int kSettingValueWidth = 7;

void DrawCreationMenu(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(6, 4, Colored(color::kBrightYellow, " Create which type of game?"));
  int row = kFirstGameTypeRow;
  for (const Choice& c : kGameTypes)
    WriteAt(6, row++, "   " + Colored(color::kBrightCyan, std::string(1, c.key)) + "  " +
                          Colored(color::kBrightWhite, c.text));
}

char ChooseGameType(const GameContext& ctx) {
  int row = kFirstGameTypeRow;
  return Choose(ctx, kGameTypes, kFirstGameTypeRow, 9, row);
}

// The name as typed (cut to 20 characters by the prompt).
std::string AskGameName(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(4, 2, Colored(color::kBrightGreen, "          (5 Characters Minimum)"));
  WriteAt(4, 3, Colored(color::kBrightYellow, "Enter Game Name: ..................."));
  DoorGotoXY(21, 3);
  std::string name;
  DoorReadLine(*ctx.door, name, 20, '.');
  return name;
}

// One setting on its row with the amount keys: 6 raises, 4 lowers, ENTER accepts.
int32_t AdjustSetting(const GameContext& ctx, int row, const GameSettingRange& range, int32_t value,
                      int32_t high) {
  const int32_t low = range.low;
  value = std::clamp(value, low, high);
  WriteAt(kSettingValueX - 1, row, Colored(color::kBrightRed, "["));
  WriteAt(kSettingValueX + kSettingValueWidth, row, "]");
  for (;;) {
    WriteAt(kSettingValueX, row, Colored(color::kBrightWhite, IntToStr(value, kSettingValueWidth)));
    const char key = DoorReadKey(*ctx.door);
    if (key == kEnterKey) break;
    if (key == '6') value = std::min(high, value + range.step);
    if (key == '4') value = std::max(low, value - range.step);
  }
  WriteAt(kSettingValueX - 1, row, " ");
  WriteAt(kSettingValueX + kSettingValueWidth, row, " ");
  return value;
}

// The custom settings screen, starting from the defaults; returns the number
// of computer empires asked for.
int AskCustomSettings(const GameContext& ctx, GameRecord& game) {
  ClearContentPanel(ctx);
  WriteAt(14, 2, Colored(color::kBrightYellow, "Custom Game Settings"));
  for (const SettingRow& s : kSettingRows) {
    WriteAt(s.labelX, s.row, Colored(color::kBrightCyan, s.label) + Colored(color::kBrightRed, ": "));
    WriteAt(kSettingValueX, s.row,
            Colored(color::kBrightWhite, IntToStr(GameSettingValue(game, s.setting), kSettingValueWidth)));
  }
  WriteAt(kComputersLabelX, kComputersRow,
          Colored(color::kBrightCyan, "Computer Empires") + Colored(color::kBrightRed, ": "));
  WriteAt(kSettingValueX, kComputersRow, Colored(color::kBrightWhite, IntToStr(0, kSettingValueWidth)));
  WriteAt(6, kLegendRow, KeyLegend("6", " Raises  ") + KeyLegend("4", " Lowers  ") + KeyLegend("ENTER", " Accepts"));
  // In order: the protection's limit is the last turn chosen just before it.
  for (const SettingRow& s : kSettingRows)
    SetGameSetting(game, s.setting,
                   AdjustSetting(ctx, s.row, RangeOf(s.setting), GameSettingValue(game, s.setting),
                                 GameSettingHigh(s.setting, game)));
  return AdjustSetting(ctx, kComputersRow, kComputersRange, 0, kComputersRange.high);
}

// Founds the computer empires asked for in the new game, under its lock (it
// was just created: nobody plays it yet).
void FoundComputers(const GameContext& registry, int game, int count) {
  if (count <= 0 || !TryTakeGameLock(registry, game)) return;
  GameContext ctx = ContextOfGame(registry, game);
  for (int i = 0; i < count; ++i) {
    const ComputerMark mark = DrawComputerMark();
    if (FoundComputerEmpire(ctx, mark.personality, mark.skill).outcome != FoundingOutcome::kFounded) break;
  }
  ReleaseGameLock(game);
}

// The refusal has its place in the status panel, over no key help; the
// lobby's next key takes it away (the session keeps whether it shows).
constexpr MessageSpot kGameLimitNotice{1, 2, 28};

void ShowGameLimit(const GameContext& ctx) {
  SelectStatusPanel();
  kGameLimitNotice.Show(ctx.door->screen.gameLimitNotice, color::kBrightWhite, "Only 15 Games can be active");
}

}  // namespace

void ClearGameLimitNotice(const GameContext& ctx) {
  ShownMessage& notice = ctx.door->screen.gameLimitNotice;
  if (notice.text.empty()) return;
  SelectStatusPanel();
  kGameLimitNotice.Clear(notice);
  SelectMenuPanel();
}

void CreateGame(const GameContext& ctx) {
  SelectContentPanel();
  if (GameLimitReached(ctx)) {
    ShowGameLimit(ctx);
    return;
  }
  DrawCreationMenu(ctx);
  const char type = ChooseGameType(ctx);
  if (type == 'D' || type == 'C') {
    if (std::optional<GameRecord> draft = DraftGame(AskGameName(ctx))) {
      const int computers = type == 'C' ? AskCustomSettings(ctx, *draft) : 0;
      const CreationResult placed = PlaceGame(ctx, *draft);
      if (placed.outcome == CreationOutcome::kGameLimit) ShowGameLimit(ctx);
      else FoundComputers(ctx, placed.game, computers);
    }
  }
  ClearContentPanel(ctx);
  ShowGameList(ctx);
}
