/*
 * Shows the final ranking of a finished game and runs its small menu through RunMenu. Entering the
 * menu draws the standings in the content panel, and the view set there keeps its own copies, so a
 * redraw does not read the standings again. The refusal text is kept in the session's
 * endedGameRefusal: an unknown letter shows it, the next row key clears it, drawing the menu
 * paints it again, and leaving empties it.
 */
#include "menus/ended_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "data/bulletin_text.h"
#include "data/season.h"
#include "data/standings.h"
#include "menus/menu_loop.h"
#include "menus/messages_menu.h"
#include "menus/news_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"

namespace {

constexpr int kFirstRow = 3;
constexpr size_t kItemWidth = 24;
constexpr int kTableRow = 8;     // the heading; ranks from the row after
constexpr int kLastRow = 20;     // the last row ClearContentPanel clears

// Where a refused key says why (menu panel, below the items); what it shows
// is the session's (the menu is drawn anew from it).
constexpr MessageSpot kRefusal{4, 9, static_cast<int>(kItemWidth)};

void DrawFinalStandings(const GameContext& ctx, const GameRecord& g, const std::string& ownPlanet,
                        const std::vector<Standing>& standings) {
  SelectContentPanel();
  ClearContentPanel(ctx);
  WriteAt(16, 2, Colored(color::kBrightGreen, "Final Standings"));
  std::string ended = "The game ended with turn " + std::to_string(g.turn);
  if (GameEndDate(g) > 0) ended += " on " + DateText(GameEndDate(g));
  WriteAt(2, 3, Colored(color::kBrightRed, ended + "."));
  // Without standings there is no winner to name and front() would be undefined, so the panel
  // keeps only the title and the end line.
  if (standings.empty()) return;
  const Standing& w = standings.front();
  WriteAt(2, 5, Colored(color::kBrightWhite, "Winner: ") +
                    Colored(color::kBrightYellow, AnsiText(w.planet.planetName.view())));
  WriteAt(2, 6, Colored(color::kBrightWhite, "led by " + AnsiText(w.planet.leaderAlias.view()) + ", " +
                                                 std::to_string(w.score) + " points"));
  WriteAt(2, kTableRow, Colored(color::kBrightCyan, CompactRankingHeading()));
  const std::vector<RankRow> rows = RankRows(standings);
  const int room = kLastRow - kTableRow;
  // The caller's planet stays in sight: when it ranks below the rows there
  // is room for, it takes the last row.
  const auto own = std::find_if(standings.begin(), standings.end(),
                                [&ownPlanet](const Standing& s) { return s.planet.planetName.view() == ownPlanet; });
  // -1 when the caller has no ranked planet; that is never at or above room, so the plain top of
  // the table is shown.
  const int ownIndex = own == standings.end() ? -1 : static_cast<int>(own - standings.begin());
  for (int i = 0; i < room && i < static_cast<int>(rows.size()); ++i) {
    // Rows 9 to 20 give a room of 12. With the caller at index 17, i = 11 shows rows[17] in place
    // of rows[11]. The index comes from standings, so rows must hold the same planets in the same
    // order.
    const int shown = (i == room - 1 && ownIndex >= room) ? ownIndex : i;
    WriteAt(2, kTableRow + 1 + i, Colored(color::kBrightWhite, CompactRankingRow(rows[static_cast<size_t>(shown)])));
  }
}

// Any other letter (a key of the menus an ended game does not offer) is
// answered rather than ignored.
void RefuseLetter(GameContext& ctx, char key) {
  // isalpha is undefined for a negative char, hence the cast. Digits and control keys get no
  // answer.
  if (std::isalpha(static_cast<unsigned char>(key)))
    kRefusal.Show(ctx.door->screen.endedGameRefusal, color::kBrightRed, kGameEndedText);
}

void ClearRefusal(GameContext& ctx, int) { kRefusal.Clear(ctx.door->screen.endedGameRefusal); }

void LeaveEndedGame(GameContext& ctx) {
  // Text left here would be painted again by DrawEndedGameMenu on the next entry.
  ctx.door->screen.endedGameRefusal.text.clear();  // the panel is blanked
  BlankMenuPanel(ctx);
  BlankStatusPanel(ctx);
}

constexpr std::array<MenuItem, 4> kRows = {{
    {'F', "Final Standings", ShowFinalStandings},
    {'R', "Read Messages", ReadMessages},
    {'N', "Recent News", RecentNews},
    {'X', "Exit Game", nullptr},
}};

// The draw lambda is needed because DrawEndedGameMenu takes a const context and so does not match
// MenuAction.
constexpr Menu kEndedGameMenu{
    .title = " Game Over ",
    .rows = kRows,
    .firstRow = kFirstRow,
    .column = 5,
    .exitKey = 'X',
    .look = {.ruleLeft = 7, .ruleRight = 8, .indent = 1, .width = kItemWidth},
    .drawWhen = MenuDraw::kOnEntryAndAfterAction,
    .status = MenuStatus::kAfterAction,
    .draw = [](GameContext& ctx) { DrawEndedGameMenu(ctx); },
    .enter = ShowFinalStandings,
    .otherKey = RefuseLetter,
    .keyTaken = ClearRefusal,
    .leave = LeaveEndedGame,
};

}  // namespace

// Draws the panel itself instead of calling DrawMenu, whose view would redraw the items without
// the refusal.
void DrawEndedGameMenu(const GameContext& ctx) {
  const Menu& menu = kEndedGameMenu;
  SelectMenuPanel();
  BlankMenuPanel(ctx);
  WriteAt(1, 1, MenuTitleRule(menu.look.ruleLeft, Colored(color::kTitleOnBlue, menu.title), menu.look.ruleRight));
  int y = menu.firstRow;
  for (const MenuItem& row : menu.rows)
    WriteAt(4, y++, MenuItemRow(menu.look.indent, row.key, row.text, menu.look.width));
  kRefusal.Redraw(ctx.door->screen.endedGameRefusal);
  SetPanelView(ctx, Panel::kMenu, [&ctx] { DrawEndedGameMenu(ctx); });
}

void ShowFinalStandings(GameContext& ctx) {
  const std::vector<Standing> standings = ReadStandings(ctx);
  const std::string ownPlanet(ctx.planet.planetName.view());
  DrawFinalStandings(ctx, ctx.record, ownPlanet, standings);
  // ctx is held by reference and must outlive the view; the rest is copied because the locals end
  // with this call.
  SetPanelView(ctx, Panel::kContent, [&ctx, record = ctx.record, ownPlanet, standings] {
    DrawFinalStandings(ctx, record, ownPlanet, standings);
  });
  // The drawing leaves the content panel selected, so the menu panel is selected again before the
  // menu loop goes on.
  SelectMenuPanel();
}

void EndedGameMenu(GameContext& ctx) { RunMenu(ctx, kEndedGameMenu); }
