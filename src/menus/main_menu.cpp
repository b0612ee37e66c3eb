#include "menus/main_menu.h"

#include <array>
#include <cctype>
#include <string>

#include "menus/covert_menu.h"
#include "menus/cursor_menu.h"
#include "menus/empire_menu.h"
#include "menus/military_menu.h"
#include "menus/production_menu.h"
#include "menus/resources_menu.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"

namespace {

struct MainMenuItem {
  char key;
  std::string_view text;
  void (*menu)();  // nullptr: not there yet, back to the main menu at once
  bool leaves;     // leaves the game
};

// The menus of a game, one row each. An in-game menu module puts its entry
// operation here.
constexpr std::array<MainMenuItem, 7> kItems = {{
    {'E', "Empire", [] { EmpireMenu(TransitionalContext()); }, false},
    {'T', "Trading", [] { TradeMenu(TransitionalContext()); }, false},
    {'M', "Military", MilitaryMenu, false},
    {'R', "Resources", ResourcesMenu, false},
    {'P', "Production", ProductionMenu, false},
    {'C', "Covert", CovertMenu, false},
    {'X', "Exit Game", nullptr, true},
}};
constexpr std::string_view kHotkeys = "ETMRPCX";
constexpr int kFirstRow = 3;
constexpr int kItemWidth = 24;

std::string MenuTitleLine() { return MenuTitleRule(7, Colored(color::kTitleOnBlue, " Main Menu "), 8); }

}  // namespace

void DrawMainMenu() {
  SelectMenuPanel();
  WriteAt(1, 1, MenuTitleLine());
  for (size_t i = 0; i < kItems.size(); ++i) {
    std::string text(kItems[i].text);
    text.resize(kItemWidth - 8, ' ');
    WriteAt(4, kFirstRow + static_cast<int>(i),
            "     " + Colored(color::kBrightCyan, std::string(1, kItems[i].key)) + "  " +
                Colored(color::kBrightWhite, text));
  }
  WriteAt(4, 10, std::string(kItemWidth, ' '));
  SetPanelView(Panel::kMenu, DrawMainMenu);
}

void MainMenu() {
  SelectMenuPanel();
  DrawMainMenu();
  int row = kFirstRow;
  for (;;) {
    char key = 0;
    HotkeyMenu(kFirstRow, kFirstRow + static_cast<int>(kItems.size()) - 1, 9, 1, row, key, kHotkeys);
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    const MainMenuItem* chosen = nullptr;
    for (const MainMenuItem& item : kItems)
      if (item.key == key) chosen = &item;
    if (chosen == nullptr) continue;
    if (chosen->leaves) break;
    if (chosen->menu != nullptr) chosen->menu();
    SelectMenuPanel();
    DrawMainMenu();
  }
  BlankMenuPanel();
  BlankStatusPanel();
}
