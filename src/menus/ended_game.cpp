#include "menus/ended_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "data/bulletin_text.h"
#include "data/season.h"
#include "data/standings.h"
#include "menus/cursor_menu.h"
#include "menus/messages_menu.h"
#include "menus/news_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"

namespace {

struct EndedMenuItem {
  char key;
  std::string_view text;
  void (*action)();  // nullptr: leaves the game
};

constexpr std::array<EndedMenuItem, 4> kItems = {{
    {'F', "Final Standings", ShowFinalStandings},
    {'R', "Read Messages", ReadMessages},
    {'N', "Recent News", RecentNews},
    {'X', "Exit Game", nullptr},
}};
constexpr std::string_view kHotkeys = "FRNX";
constexpr int kFirstRow = 3;
constexpr int kHotkeyColumn = 5;
constexpr size_t kItemWidth = 24;
constexpr int kTableRow = 8;     // the heading; ranks from the row after
constexpr int kLastRow = 20;     // the last row ClearContentPanel clears

// Where a refused key says why (menu panel, below the items).
MessagePlace refusal(4, 9, static_cast<int>(kItemWidth));

std::string TitleLine() { return MenuTitleRule(7, Colored(color::kTitleOnBlue, " Game Over "), 8); }


void DrawFinalStandings(const std::vector<Standing>& standings) {
  const GameRecord& g = CurrentGameRecord;
  SelectContentPanel();
  ClearContentPanel();
  WriteAt(16, 2, Colored(color::kBrightGreen, "Final Standings"));
  std::string ended = "The game ended with turn " + std::to_string(g.turn);
  if (GameEndDate(g) > 0) ended += " on " + DateText(GameEndDate(g));
  WriteAt(2, 3, Colored(color::kBrightRed, ended + "."));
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
  const auto own = std::find_if(standings.begin(), standings.end(), [](const Standing& s) {
    return s.planet.planetName.view() == CurrentPlanet.planetName.view();
  });
  const int ownIndex = own == standings.end() ? -1 : static_cast<int>(own - standings.begin());
  for (int i = 0; i < room && i < static_cast<int>(rows.size()); ++i) {
    const int shown = (i == room - 1 && ownIndex >= room) ? ownIndex : i;
    WriteAt(2, kTableRow + 1 + i, Colored(color::kBrightWhite, CompactRankingRow(rows[static_cast<size_t>(shown)])));
  }
}


}  // namespace

void DrawEndedGameMenu() {
  SelectMenuPanel();
  BlankMenuPanel();
  WriteAt(1, 1, TitleLine());
  for (size_t i = 0; i < kItems.size(); ++i)
    WriteAt(4, kFirstRow + static_cast<int>(i), MenuItemRow(1, kItems[i].key, kItems[i].text, kItemWidth));
  refusal.Redraw();
  SetPanelView(Panel::kMenu, DrawEndedGameMenu);
}

void ShowFinalStandings() {
  const std::vector<Standing> standings = ReadStandings(CurrentGame, CurrentGameRecord);
  DrawFinalStandings(standings);
  SetPanelView(Panel::kContent, [standings] { DrawFinalStandings(standings); });
  SelectMenuPanel();
}

void EndedGameMenu() {
  ShowFinalStandings();
  DrawEndedGameMenu();
  int row = kFirstRow;
  for (;;) {
    char key = 0;
    // Any other letter (a key of the menus an ended game does not offer) is
    // answered rather than ignored.
    HotkeyMenu(kFirstRow, kFirstRow + static_cast<int>(kItems.size()) - 1, kHotkeyColumn, 1, row, key, kHotkeys);
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    const EndedMenuItem* chosen = nullptr;
    for (const EndedMenuItem& item : kItems)
      if (item.key == key) chosen = &item;
    if (chosen == nullptr) {
      if (std::isalpha(static_cast<unsigned char>(key))) refusal.Show(color::kBrightRed, kGameEndedText);
      continue;
    }
    refusal.Clear();
    if (chosen->action == nullptr) break;
    chosen->action();
    QuickStatusRefresh();
    DrawEndedGameMenu();
  }
  refusal.Forget();
  BlankMenuPanel();
  BlankStatusPanel();
}
