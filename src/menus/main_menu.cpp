#include "menus/main_menu.h"

#include <array>

#include "menus/covert_menu.h"
#include "menus/empire_menu.h"
#include "menus/menu_loop.h"
#include "menus/military_menu.h"
#include "menus/production_menu.h"
#include "menus/resources_menu.h"
#include "menus/screen.h"
#include "menus/trade_menu.h"

namespace {

// The menus of a game, one row each. An in-game menu module puts its entry
// operation here.
constexpr std::array<MenuItem, 7> kRows = {{
    {'E', "Empire", EmpireMenu},
    {'T', "Trading", TradeMenu},
    {'M', "Military", MilitaryMenu},
    {'R', "Resources", ResourcesMenu},
    {'P', "Production", ProductionMenu},
    {'C', "Covert", CovertMenu},
    {'X', "Exit Game", nullptr},
}};
// The row below the last item, blanked over what a longer menu left there.
constexpr std::array<int, 1> kBlankRows = {10};

void SelectAndDraw(GameContext& ctx) {
  SelectMenuPanel();
  DrawMainMenu(ctx);
}

// Leaving the game takes the menu and the quick status off the screen.
void BlankMenuAndStatus(GameContext& ctx) {
  BlankMenuPanel(ctx);
  BlankStatusPanel(ctx);
}

constexpr Menu kMainMenu{
    .title = " Main Menu ",
    .rows = kRows,
    .firstRow = 3,
    .column = 9,
    .exitKey = 'X',
    .look = {.ruleLeft = 7, .ruleRight = 8, .indent = 5, .width = 24, .blankRows = kBlankRows},
    .drawWhen = MenuDraw::kOnEntryAndAfterAction,
    .draw = SelectAndDraw,
    .leave = BlankMenuAndStatus,
};

}  // namespace

void DrawMainMenu(const GameContext& ctx) { DrawMenu(ctx, kMainMenu); }

void MainMenu(GameContext& ctx) { RunMenu(ctx, kMainMenu); }
