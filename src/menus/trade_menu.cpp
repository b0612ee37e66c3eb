#include "menus/trade_menu.h"

#include <array>

#include "data/season.h"
#include "menus/ended_game.h"
#include "menus/menu_loop.h"
#include "menus/messages_menu.h"
#include "menus/news_menu.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/transactions_menu.h"

namespace {

constexpr std::array<MenuItem, 6> kRows = {{
    {'R', "Read Messages", ReadMessages},
    {'W', "Write Messages", WriteMessage},
    {'V', "View Transactions", ViewTransactions},
    {'S', "Send Transactions", SendTransactions},
    {'N', "Recent News", RecentNews},
    {'M', "Main Menu", nullptr},
}};
// The row above the items and the two below them, blanked over what a longer
// menu left there.
constexpr std::array<int, 3> kBlankRows = {2, 9, 10};

void DrawOnPlay(GameContext& ctx) { DrawTradeMenu(ctx); }

// The title line fills the panel's 28 columns exactly (as the main menu's
// does): a longer rule would run over the frame's cross at screen column 30.
// Items are as wide as the main menu's, so that none of its text stays behind.
constexpr Menu kTradeMenu{
    .title = " Trade Menu ",
    .rows = kRows,
    .firstRow = 3,
    .column = 5,
    .exitKey = 'M',
    .look = {.ruleLeft = 7, .ruleRight = 7, .indent = 1, .width = 24, .blankRows = kBlankRows},
    .drawWhen = MenuDraw::kOnEntry,
    .status = MenuStatus::kAfterEachKey,
    .draw = DrawOnPlay,
};

}  // namespace

std::string MenuChoice(char key, std::string_view text) {
  return MenuItemRow(0, key, text, 0);
}

void DrawTradeMenu(const GameContext& ctx) {
  // An ended game has no trade menu: its readers are entered from the ended
  // game's own menu and stand under that one.
  if (GameEnded(ctx.record)) {
    DrawEndedGameMenu(ctx);
    return;
  }
  DrawMenu(ctx, kTradeMenu);
  SetPanelView(ctx, Panel::kMenu, [&ctx] { DrawTradeMenu(ctx); });
}

void TradeMenu(GameContext& ctx) { RunMenu(ctx, kTradeMenu); }
