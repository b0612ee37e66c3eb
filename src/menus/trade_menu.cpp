#include "menus/trade_menu.h"

#include <array>
#include <cctype>

#include "data/season.h"
#include "menus/cursor_menu.h"
#include "menus/ended_game.h"
#include "menus/messages_menu.h"
#include "menus/news_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/transactions_menu.h"

namespace {

struct TradeMenuItem {
  char key;
  std::string_view text;
  void (*action)(GameContext&);
  bool leaves;  // back to the main menu
};

constexpr std::array<TradeMenuItem, 6> kItems = {{
    {'R', "Read Messages", ReadMessages, false},
    {'W', "Write Messages", WriteMessage, false},
    {'V', "View Transactions", ViewTransactions, false},
    {'S', "Send Transactions", SendTransactions, false},
    {'N', "Recent News", RecentNews, false},
    {'M', "Main Menu", nullptr, true},
}};
constexpr std::string_view kHotkeys = "RWVSNM";
constexpr int kFirstRow = 3;
constexpr int kHotkeyColumn = 5;
// Items are as wide as the main menu's, so that none of its text stays behind.
constexpr size_t kItemWidth = 24;

// The title line fills the panel's 28 columns exactly (as the main menu's
// does): a longer rule would run over the frame's cross at screen column 30.
std::string TitleLine() { return MenuTitleRule(7, Colored(color::kTitleOnBlue, " Trade Menu "), 7); }

}  // namespace

std::string MenuChoice(char key, std::string_view text) {
  return MenuItemRow(0, key, text, 0);
}

void DrawTradeMenu() { DrawTradeMenu(TransitionalContext()); }

void DrawTradeMenu(const GameContext& ctx) {
  // An ended game has no trade menu: its readers are entered from the ended
  // game's own menu and stand under that one.
  if (GameEnded(ctx.record)) {
    DrawEndedGameMenu();
    return;
  }
  SelectMenuPanel();
  WriteAt(1, 1, TitleLine());
  WriteAt(4, 2, std::string(kItemWidth, ' '));
  for (size_t i = 0; i < kItems.size(); ++i) {
    std::string text(kItems[i].text);
    text.resize(kItemWidth - 4, ' ');
    WriteAt(4, kFirstRow + static_cast<int>(i), " " + MenuChoice(kItems[i].key, text));
  }
  WriteAt(4, 9, std::string(kItemWidth, ' '));
  WriteAt(4, 10, std::string(kItemWidth, ' '));
  SetPanelView(Panel::kMenu, [&ctx] { DrawTradeMenu(ctx); });
}

void TradeMenu(GameContext& ctx) {
  DrawTradeMenu(ctx);
  int row = kFirstRow;
  for (;;) {
    char key = 0;
    HotkeyMenu(kFirstRow, kFirstRow + static_cast<int>(kItems.size()) - 1, kHotkeyColumn, 1, row, key,
               kHotkeys);
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    const TradeMenuItem* chosen = nullptr;
    for (const TradeMenuItem& item : kItems)
      if (item.key == key) chosen = &item;
    if (chosen == nullptr) continue;
    if (chosen->action != nullptr) chosen->action(ctx);
    QuickStatusRefresh();
    if (chosen->leaves) return;
  }
}
