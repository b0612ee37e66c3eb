/*
 * Draws twelve planet figures in the status panel and three arrival tabs. QuickStatus draws the
 * whole panel and records the values in the session's ScreenState; QuickStatusRefresh compares the
 * planet with that record and rewrites the differences, or draws everything once
 * QuickStatusOverwritten has cleared the flag. One index serves both kFigures and the recorded
 * values.
 */
#include "menus/quick_status.h"

#include <array>
#include <cstdint>
#include <string>

#include "data/records.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "runtime/strings.h"

namespace {

// Cash shows how the widths fit: 11 columns from 9 reach 19, and the Oil label starts at 20. The
// getters must return exactly int32_t to convert to this pointer type, so the table widens the
// smaller members.
struct QuickFigure {
  int labelX, labelY;
  std::string_view label;
  Field value;  // right-aligned in its width; owns the columns up to the next label
  int32_t (*field)(const PlanetRecord&);
};

// The figures in the order they are drawn and refreshed. The left column's
// values own the columns up to the label beside them, the right column's up to
// the panel's edge.
constexpr std::array<QuickFigure, kQuickFigureCount> kFigures = {{
    {4, 3, "Cash", {9, 3, 6, 11}, [](const PlanetRecord& p) { return p.credits; }},
    {20, 3, "Oil", {24, 3, 4, 5}, [](const PlanetRecord& p) { return p.oil; }},
    {4, 4, "Pop.", {9, 4, 6, 11}, [](const PlanetRecord& p) { return p.population; }},
    {20, 4, "Ore", {24, 4, 4, 5}, [](const PlanetRecord& p) { return p.ore; }},
    {2, 5, "Troops", {9, 5, 6, 7}, [](const PlanetRecord& p) { return p.troops; }},
    {16, 5, "Exotics", {24, 5, 4, 5}, [](const PlanetRecord& p) { return p.exotics; }},
    {4, 6, "ATTs", {9, 6, 6, 10}, [](const PlanetRecord& p) { return int32_t{p.atts}; }},
    {19, 6, "Food", {24, 6, 4, 5}, [](const PlanetRecord& p) { return p.food; }},
    {4, 7, "ABMs", {9, 7, 6, 7}, [](const PlanetRecord& p) { return int32_t{p.abms}; }},
    {16, 7, "Science", {24, 7, 4, 5}, [](const PlanetRecord& p) { return p.techPoints; }},
    {3, 8, "IPBMs", {9, 8, 6, 10}, [](const PlanetRecord& p) { return int32_t{p.ipbms}; }},
    {19, 8, "Elec", {24, 8, 4, 5}, [](const PlanetRecord& p) { return p.electronics; }},
}};

struct Indicator {
  int x, y;
  std::string_view word;
  uint8_t PlanetRecord::*flag;
};

constexpr std::array<Indicator, 3> kIndicators = {{
    {36, 3, "Messages", &PlanetRecord::newMessagesFlag},
    {49, 3, "Transactions", &PlanetRecord::newTransactionsFlag},
    {68, 3, "News", &PlanetRecord::newNewsFlag},
}};

// All three start with a reset, so no earlier attribute carries over into a tab. The text is black
// on white, or blinking red on white for an arrival.
constexpr std::string_view kTabSteady = "\x1b[0m\x1b[30;47m";
constexpr std::string_view kTabBlinking = "\x1b[0;5;31;47m";
constexpr std::string_view kTabBlank = "\x1b[0;30;47m";

}  // namespace

namespace {

// The whole panel for the planet's figures now.
void DrawQuickStatus(const PlanetRecord& planet) {
  // Stays selected on return; QuickStatus switches back to the menu panel itself.
  SelectStatusPanel();
  WriteAt(4, 1, Colored(color::kOnBlue, " ") + Colored(color::kTitleOnBlue, "Quick Empire Status ") +
                    std::string(color::kReset));
  for (const QuickFigure& f : kFigures) {
    WriteAt(f.labelX, f.labelY, Colored(color::kBrightYellow, f.label) + Colored(color::kBrightGreen, ":"));
    WriteNumber(f.value, f.field(planet), color::kBrightWhite);
  }
}

}  // namespace

void QuickStatus(const GameContext& ctx) {
  ScreenState& screen = ctx.door->screen;
  DrawQuickStatus(ctx.planet);
  for (size_t i = 0; i < kFigures.size(); ++i) screen.quickStatusShown[i] = kFigures[i].field(ctx.planet);
  SetPanelView(ctx, Panel::kStatus, [&ctx] { DrawQuickStatus(ctx.planet); });
  SelectMenuPanel();
  screen.quickStatusDrawn = true;
}

void QuickStatusRefresh(const GameContext& ctx) {
  ScreenState& screen = ctx.door->screen;
  if (!screen.quickStatusDrawn) {
    QuickStatus(ctx);
    return;
  }
  SelectStatusPanel();
  bool colourSent = false;
  for (size_t i = 0; i < kFigures.size(); ++i) {
    const QuickFigure& f = kFigures[i];
    const int32_t value = f.field(ctx.planet);
    if (value == screen.quickStatusShown[i]) continue;
    // One colour code serves all the numbers rewritten in this pass.
    WriteNumber(f.value, value, colourSent ? std::string_view{} : color::kBrightWhite);
    colourSent = true;
    screen.quickStatusShown[i] = value;
  }
  // Both paths end on the menu panel, so a caller at work in the content panel must select that
  // again.
  SelectMenuPanel();
}

// The recorded figures may now go out of date, but the next refresh runs QuickStatus, which
// records them anew before they are compared.
void QuickStatusOverwritten(const GameContext& ctx) { ctx.door->screen.quickStatusDrawn = false; }

void ShowIndicators(const GameContext& ctx) {
  // Stays selected on return, so the caller has to choose its panel before writing more.
  SelectFullScreen();
  for (const Indicator& tab : kIndicators) {
    std::string text;
    // Only the value 1 makes a tab blink; other values give the steady one.
    if (ctx.planet.*tab.flag == 1)
      text = Colored(kTabBlank, " ") + Colored(kTabBlinking, tab.word) + " ";
    else
      text = Colored(kTabSteady, " ") + std::string(tab.word) + " ";
    WriteAt(tab.x, tab.y, text + std::string(color::kReset));
  }
}
