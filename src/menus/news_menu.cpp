/*
 * Shows the player's news items one at a time in the content panel, each with a Delete, Next or
 * Quit choice in the menu panel. RecentNews draws a notice when nothing is waiting; otherwise it
 * walks the items, and the result of ShowNews decides whether the walk goes on. Each screen drawn
 * is also set as its panel's view, so that it can be drawn anew.
 */
#include "menus/news_menu.h"

#include <array>

#include "data/messages.h"
#include "data/planets.h"
#include "menus/arrival_flags.h"
#include "menus/choices.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"
#include "rules/messages.h"

namespace {

void DrawNewsItem(const GameContext& ctx, const NewsRecord& record) {
  ClearContentPanel(ctx);
  WriteAt(19, 3, Colored(color::kBrightYellow, "Planetary News"));
  for (int i = 0; i < kNewsLines; ++i) WriteAt(2, 5 + i, record.lines[i].view());
}

constexpr std::array<Choice, 3> kNewsChoices = {{{'D', "Delete"}, {'N', "Next"}, {'Q', "Quit"}}};

// Under the trade menu's title line.
void DrawNewsMenu(const GameContext& ctx) {
  BlankMenuPanel(ctx);
  WriteAt(9, 3, Colored(color::kBrightYellow, "News Menu"));
  DrawChoices(kNewsChoices, 10, 5);
}

void DrawNoNews(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(18, 4, Colored(color::kBrightWhite, "No new news!"));
}

// The news screen of the reading walk; false stops the walk.
bool ShowNews(GameContext& ctx, NewsRecord& record, int64_t index) {
  NewsSeen(ctx);
  ShowIndicators(ctx);

  DrawNewsItem(ctx, record);
  // The view holds its own copy of the record, so a later redraw does not depend on the walk's
  // reference.
  SetPanelView(ctx, Panel::kContent, [&ctx, record] { DrawNewsItem(ctx, record); });
  DrawNewsMenu(ctx);
  SetPanelView(ctx, Panel::kMenu, [c = &ctx] {
    DrawTradeMenu(*c);
    DrawNewsMenu(*c);
  });
  // Set afresh for each item, so the cursor does not carry over from the last one.
  int row = 5;
  switch (Choose(ctx, kNewsChoices, 5, 10, row)) {
    case 'D':
      DeleteNews(ctx, record, index);
      return true;
    case 'Q':
      return false;
    default:  // N: the item stays
      return true;
  }
}

}  // namespace

void RecentNews(GameContext& ctx) {
  const std::string_view own = ctx.planet.planetName.view();
  if (!NewsWaiting(ctx, own)) {
    DrawNoNews(ctx);
    SetPanelView(ctx, Panel::kContent, [&ctx] { DrawNoNews(ctx); });
    // ShowNews, and so NewsSeen, does not run on this path; the flag is cleared directly.
    ClearArrivalFlag(ctx, &PlanetRecord::newNewsFlag);
  } else {
    WalkNews(ctx, own, [&ctx](NewsRecord& record, int64_t index) { return ShowNews(ctx, record, index); });
    DrawTradeMenu(ctx);
  }
  SelectMenuPanel();
}
