#include "menus/empire_menu.h"

#include <array>
#include <cstdint>

#include "data/field_limits.h"
#include "data/records.h"
#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/auction_bank.h"
#include "menus/choices.h"
#include "menus/cursor_menu.h"
#include "menus/food_figures.h"
#include "menus/menu_loop.h"
#include "menus/planet_picker.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/empire.h"
#include "runtime/strings.h"

namespace {

constexpr int kFirstRow = 3;

std::string EmpireTitleLine() { return MenuTitleRule(7, Colored(color::kTitleOnBlue, " Empire Menu "), 6); }

// A menu row: a blank, the letter in bright cyan, two blanks, the text.
std::string ReportMenuRow(char key, std::string_view text) {
  return MenuItemRow(1, key, text, 0);
}

// ---- Planet report ----

// A label in its colour whose colons are written in bright red, the colour
// coming back after each of them.
std::string ColonLabel(std::string_view colour, std::string_view text) {
  std::string s(colour);
  for (char c : text) {
    if (c == ':') {
      s += color::kBrightRed;
      s += ':';
      s += colour;
    } else {
      s += c;
    }
  }
  return s;
}

struct ReportLabel {
  int x, y;
  std::string_view colour;
  std::string_view text;
};

const std::array<ReportLabel, 16> kReportLabels = {{
    {11, 1, color::kBrightYellow, "Planet: "},
    {9, 2, color::kBrightYellow, "Owned By: "},
    {2, 3, color::kBrightCyan, "Last Turn:      Satelites:      Tax Level:"},
    {3, 4, color::kBrightCyan, "Location:   ,   Distance:     Draft Rate:"},
    {6, 5, color::kBrightCyan, "Population:               Credits:"},
    {3, 6, color::kBrightCyan, "Diseased Pop.:                  Loan:"},
    {3, 7, color::kBrightCyan, "Pop. In Route:           Contentment:"},
    {10, 8, color::kBrightCyan, "Troops:            Army Level:"},
    {7, 10, color::kBrightYellow, "General:             Military:"},
    {7, 11, color::kBrightYellow, "Medical:        Manufacturing:"},
    {10, 13, color::kBrightCyan, "Oil:              Well(s)"},
    {10, 14, color::kBrightCyan, "Ore:              Mine(s)"},
    {6, 15, color::kBrightCyan, "Exotics:              Mine(s)"},
    {9, 16, color::kBrightCyan, "Food:              Plant(s)"},
    {9, 17, color::kBrightCyan, "Tech:              Science Lab(s)"},
    {4, 19, color::kBrightYellow, "Elec:      ATTs:      ABMs:      IPBMs:"},
}};

struct ReportNumber {
  Field field;  // the number's width, and the room up to the label after it
  int32_t (*value)(const PlanetRecord&);
  std::string_view suffix;
};

// The plain numbers of the report; names, distance and the stock rows are
// written on their own.
const std::array<ReportNumber, 22> kReportNumbers = {{
    {{13, 3, 1, 5}, [](const PlanetRecord& p) { return int32_t{p.lastTurn}; }, ""},
    {{29, 3, 1, 5}, [](const PlanetRecord& p) { return int32_t{p.satellites}; }, ""},
    {{45, 3, 2, 6}, [](const PlanetRecord& p) { return int32_t{RateInRange(p.taxRate)}; }, " %"},
    {{13, 4, 2, 2}, [](const PlanetRecord& p) { return int32_t{p.locationX}; }, ""},
    {{16, 4, 2, 3}, [](const PlanetRecord& p) { return int32_t{p.locationY}; }, ""},
    {{45, 4, 2, 6}, [](const PlanetRecord& p) { return int32_t{RateInRange(p.draftRate)}; }, " %"},
    {{18, 5, 7, 14}, [](const PlanetRecord& p) { return p.population; }, ""},
    {{41, 5, 8, 10}, [](const PlanetRecord& p) { return p.credits; }, ""},
    {{18, 6, 7, 17}, [](const PlanetRecord& p) { return p.diseasedPop; }, ""},
    {{41, 6, 8, 10}, [](const PlanetRecord& p) { return p.loan; }, ""},
    {{18, 7, 7, 10}, [](const PlanetRecord& p) { return p.popInRoute; }, ""},
    {{41, 7, 4, 10}, [](const PlanetRecord& p) { return int32_t{p.contentment}; }, ""},
    {{18, 8, 7, 11}, [](const PlanetRecord& p) { return p.troops; }, ""},
    {{41, 8, 3, 10}, [](const PlanetRecord& p) { return int32_t{p.armyLevel}; }, " %"},
    {{16, 10, 3, 3}, [](const PlanetRecord& p) { return int32_t{p.generalTech}; }, ""},
    {{38, 10, 3, 3}, [](const PlanetRecord& p) { return int32_t{p.militaryTech}; }, ""},
    {{16, 11, 3, 3}, [](const PlanetRecord& p) { return int32_t{p.medicalTech}; }, ""},
    {{38, 11, 3, 3}, [](const PlanetRecord& p) { return int32_t{p.manufacturingTech}; }, ""},
    {{9, 19, 3, 6}, [](const PlanetRecord& p) { return p.electronics; }, ""},
    {{20, 19, 3, 6}, [](const PlanetRecord& p) { return int32_t{p.atts}; }, ""},
    {{31, 19, 3, 6}, [](const PlanetRecord& p) { return int32_t{p.abms}; }, ""},
    {{43, 19, 3, 8}, [](const PlanetRecord& p) { return int32_t{p.ipbms}; }, ""},
}};

constexpr Field kDistanceField{28, 4, 2, 5};
constexpr Field kNameField{19, 1, 21, 21, Align::kLeft};
constexpr Field kAliasField{19, 2, 21, 21, Align::kLeft};

struct StockRow {
  int y;
  int32_t (*stock)(const PlanetRecord&);
  int32_t (*buildings)(const PlanetRecord&);
  int major;  // the majorResource value that marks the row, -1 for none
};

const std::array<StockRow, 5> kStockRows = {{
    {13, [](const PlanetRecord& p) { return p.oil; }, [](const PlanetRecord& p) { return int32_t{p.oilRigs}; }, 0},
    {14, [](const PlanetRecord& p) { return p.ore; }, [](const PlanetRecord& p) { return int32_t{p.oreMines}; }, 1},
    {15, [](const PlanetRecord& p) { return p.exotics; },
     [](const PlanetRecord& p) { return int32_t{p.exoticMines}; }, 2},
    {16, [](const PlanetRecord& p) { return p.food; }, [](const PlanetRecord& p) { return int32_t{p.foodPlants}; },
     -1},
    {17, [](const PlanetRecord& p) { return p.techPoints; },
     [](const PlanetRecord& p) { return int32_t{p.scienceLabs}; }, -1},
}};

// A stock row's numbers own columns 14 to 27, up to the building word.
constexpr int kStockX = 14;
constexpr int kCountLastX = 26;
constexpr Field StockRowField(int y) { return {kStockX, y, kCountLastX - kStockX + 1, 14, Align::kLeft}; }

// The stock right-aligned in 4 columns from column 14, then the building
// count with its last digit at column 26; a stock too wide for that keeps two
// blanks before the count, and one too wide for the row is shortened.
std::string StockAndCount(int32_t stock, int32_t count) {
  const std::string c = std::to_string(count);
  const size_t span = static_cast<size_t>(kCountLastX - kStockX + 1);
  const size_t stockRoom = span > c.size() + 2 ? span - c.size() - 2 : 1;
  const std::string s = PadLeft(FitNumber(stock, stockRoom), 4);
  const size_t gap = s.size() + 2 + c.size() < span ? span - s.size() - c.size() : 2;
  return s + std::string(gap, ' ') + c;
}

void DrawReportLabels(const GameContext& ctx) {
  ClearContentPanel(ctx);
  for (const ReportLabel& l : kReportLabels) WriteAt(l.x, l.y, ColonLabel(l.colour, l.text));
}

void DrawReportValues(const GameContext& ctx, const PlanetRecord& shown) {
  SelectContentPanel();
  WriteField(kNameField, shown.planetName.view(), color::kBrightWhite);
  WriteField(kAliasField, shown.leaderAlias.view());
  for (const ReportNumber& n : kReportNumbers) {
    Field f = n.field;
    f.width += static_cast<int>(n.suffix.size());
    const size_t numberRoom = static_cast<size_t>(n.field.Room()) - n.suffix.size();
    WriteField(f, FitNumber(n.value(shown), numberRoom) + std::string(n.suffix));
  }
  WriteNumber(kDistanceField, ReportedDistance(ctx, shown));
  for (const StockRow& r : kStockRows) {
    WriteField(StockRowField(r.y), StockAndCount(r.stock(shown), r.buildings(shown)));
    if (r.major < 0) continue;
    if (shown.majorResource == r.major)
      WriteAt(38, r.y, Colored(color::kBrightRed, "(Major)") + std::string(color::kBrightWhite));
    else
      WriteAt(38, r.y, std::string(7, ' '));
  }
  // What the food comes to, on the free row below the stocks.
  WriteAt(4, 18, FoodFiguresLine(shown));
}

// The report of a planet as a screen drawn anew shows it.
void ShowReportView(const GameContext& ctx, const PlanetRecord& shown) {
  SetPanelView(ctx, Panel::kContent, [&ctx, shown] {
    DrawReportLabels(ctx);
    DrawReportValues(ctx, shown);
  });
}

// The report's own menu, from row kFirstRow on.
constexpr std::array<Choice, 4> kReportChoices = {{
    {'N', "Next Player"},
    {'P', "Previous Player"},
    {'J', "Jump to Player"},
    {'X', "Exit"},
}};

// The report's own menu under the empire menu's title line.
void DrawReportMenu(const GameContext& ctx) {
  BlankMenuPanel(ctx);
  WriteAt(1, 1, EmpireTitleLine());
  int row = kFirstRow;
  for (const Choice& c : kReportChoices) WriteAt(4, row++, ReportMenuRow(c.key, c.text));
  SetPanelView(ctx, Panel::kMenu, [&ctx] { DrawReportMenu(ctx); });
}

void DrawJumpChoice(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(13, 3, Colored(color::kBrightWhite, "Choose Planet To Jump To:"));
  ShowPlanetList(ctx);
}

// ---- Rate screens ----

struct RateScreen {
  std::string_view title;
  std::array<std::string_view, 6> hint;  // unused lines are empty
  int valueLabelX;
  std::string_view valueLabel;
  Rate rate;
};

const RateScreen kTaxScreen = {
    "Change Tax Rate",
    {"A higher tax rate will not", "always result in more income.  Too", "high of a rate will lower your",
     "empires contentment, which means", "more people will try to avoid paying", "taxes."},
    12,
    "Current Tax Rate",
    Rate::kTax,
};

const RateScreen kDraftScreen = {
    "Change Draft Rate",
    {"Raising your draft rate will", "always result in more troops joining", "your army, but too high of a draft",
     "rate will cause your contentment", "drop drastically.", ""},
    10,
    "Current Draft Rate",
    Rate::kDraft,
};

// The rate owns the two columns before its "%".
constexpr Field kRateField{30, 13, 2};

void DrawRateScreen(const GameContext& ctx, const RateScreen& s, int16_t rate) {
  ClearContentPanel(ctx);
  WriteAt(14, 4, Colored(color::kBrightYellow, s.title) + Colored(color::kBrightRed, ":"));
  WriteAt(6, 6, Colored(color::kBrightCyan, "Hint") + Colored(color::kBrightRed, ": ") +
                    Colored(color::kBrightWhite, s.hint[0]));
  for (size_t i = 1; i < s.hint.size(); ++i)
    if (!s.hint[i].empty()) WriteAt(6, 6 + static_cast<int>(i), s.hint[i]);
  WriteAt(s.valueLabelX, 13, Colored(color::kBrightYellow, s.valueLabel) + Colored(color::kBrightRed, ":") +
                                 Colored(color::kBrightWhite, "    %"));
  WriteAt(12, 15, Colored(color::kBrightRed, "6") + Colored(color::kBrightWhite, " Increases, ") +
                      Colored(color::kBrightRed, "4") + Colored(color::kBrightWhite, " Decreases"));
  WriteAt(20, 16, Colored(color::kBrightRed, "Q") + Colored(color::kBrightWhite, " Quits"));
  WriteAt(8, 17, AmountKeysLegend());
  WriteNumber(kRateField, rate);
}

void ChangeRate(GameContext& ctx, const RateScreen& s) {
  int16_t rate = BeginRateChange(ctx, s.rate);
  DrawRateScreen(ctx, s, rate);
  SetPanelView(ctx, Panel::kContent, [&ctx, &s] { DrawRateScreen(ctx, s, RateOf(ctx.planet, s.rate)); });
  for (;;) {
    WriteNumber(kRateField, rate);
    NoteKeyWait(ctx);
    char key = 0;
    do key = DoorReadUpperKey(*ctx.door);
    while (!IsAmountKey(key) && key != 'Q' && key != 'X' && key != kEnterKey);
    if (key == 'Q' || key == 'X' || key == kEnterKey) break;
    const AmountDial dial{kLowestRate, kHighestRate, [&ctx, &s](int64_t, bool up) -> int64_t {
                            return up ? RaiseRate(ctx, s.rate) : LowerRate(ctx, s.rate);
                          }};
    rate = SetRate(ctx, s.rate, AmountAfter(ctx, dial, rate, key, {kRateField, Panel::kContent, {}}));
  }
  StoreRates(ctx);
}

}  // namespace

namespace {

// N, P, J or X from the report's menu.
char ReadReportChoice(const GameContext& ctx, int& row) {
  SelectMenuPanel();
  return Choose(ctx, kReportChoices, kFirstRow, 5, row);
}

// J: the planet picked from the list; an aborted choice keeps the one shown.
ShownPlanet JumpInReport(GameContext& ctx, const ShownPlanet& shown) {
  DrawJumpChoice(ctx);
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawJumpChoice(ctx); });
  int number = 0;
  PickPlanet(ctx, number);
  return number > 0 ? JumpReported(ctx, number - 1) : shown;
}

// The picker leaves its brackets around the number chosen.
void ErasePickedBrackets(const GameContext& ctx, int number) {
  const bool twoColumns = PlanetsListed(ctx.record) > 10;
  if (!twoColumns) {
    WriteAt(12, number + 7, " ");
    WriteAt(15, number + 7, " ");
  } else if (number <= 10) {
    WriteAt(1, number + 7, " ");
    WriteAt(4, number + 7, " ");
  } else {
    WriteAt(26, number - 3, " ");
    WriteAt(29, number - 3, " ");
  }
}

void DrawSwitchChoice(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(10, 5, Colored(color::kBrightYellow, "Choose the Planet to Switch to") + Colored(color::kBrightRed, ":"));
  ShowPlanetList(ctx);
}

void DrawNotOwner() { WriteAt(8, 3, Colored(color::kBrightRed, "You Arent the Owner of that Planet!")); }

}  // namespace

void PlanetReport(GameContext& ctx) {
  ShownPlanet shown = FirstReported(ctx);

  DrawReportMenu(ctx);
  DrawReportLabels(ctx);
  DrawReportValues(ctx, shown.planet);
  ShowReportView(ctx, shown.planet);

  int row = kFirstRow;
  for (;;) {
    const char key = ReadReportChoice(ctx, row);
    SelectContentPanel();
    if (key == 'X') break;
    if (key == 'N' || key == 'P') {
      shown = key == 'N' ? NextReported(ctx, shown.slot) : PreviousReported(ctx, shown.slot);
      DrawReportValues(ctx, shown.planet);
    } else {
      shown = JumpInReport(ctx, shown);
      DrawReportLabels(ctx);
      DrawReportValues(ctx, shown.planet);
    }
    ShowReportView(ctx, shown.planet);
    DoorFlushInput(*ctx.door);
  }
}

void SwitchPlanet(GameContext& ctx) {
  DrawSwitchChoice(ctx);
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawSwitchChoice(ctx); });
  int number = 0;
  PickPlanet(ctx, number);
  if (number < 1) {
    ErasePickerBrackets(ctx);  // nothing chosen: the list shows no cursor
    SelectMenuPanel();
    return;
  }
  ErasePickedBrackets(ctx, number);
  if (SwitchToPlanet(ctx, number - 1) == SwitchOutcome::kSwitched) {
    // The arrival tabs belong to the planet played: show those of this one.
    ShowIndicators(ctx);
  } else {
    DrawNotOwner();
    SetPanelView(ctx, Panel::kContent, [&ctx] {
      DrawSwitchChoice(ctx);
      DrawNotOwner();
    });
  }
  SelectMenuPanel();
}

void ChangeTaxRate(GameContext& ctx) { ChangeRate(ctx, kTaxScreen); }
void ChangeDraftRate(GameContext& ctx) { ChangeRate(ctx, kDraftScreen); }

namespace {

void ReportAndBack(GameContext& ctx);

// The rows of the empire menu, from row 3 down.
constexpr std::array<MenuItem, 7> kEmpireRows = {{
    {'P', "Planet Report", ReportAndBack},
    {'S', "Switch to Planet", SwitchPlanet},
    {'T', "Tax Level", ChangeTaxRate},
    {'D', "Draft Rate", ChangeDraftRate},
    {'A', "Auction", AuctionMenu},
    {'L', "Loan/Bank", Bank},
    {'M', "Main Menu", nullptr},
}};
// The row below the last item, blanked over what a longer menu left there.
constexpr std::array<int, 1> kBlankRows = {10};

void SelectMenu(GameContext&) { SelectMenuPanel(); }

// The brackets of the chosen row are erased.
void EraseBrackets(GameContext&, int row) {
  WriteAt(4, row, " ");
  WriteAt(6, row, " ");
}

constexpr Menu kEmpireMenu{
    .title = " Empire Menu ",
    .rows = kEmpireRows,
    .firstRow = kFirstRow,
    .column = 5,
    .exitKey = 'M',
    .look = {.ruleLeft = 7, .ruleRight = 6, .indent = 1, .width = 21, .blankRows = kBlankRows},
    .drawWhen = MenuDraw::kOnEntry,
    .status = MenuStatus::kAfterEachKey,
    .eachRound = SelectMenu,
    .keyTaken = EraseBrackets,
};

// The report has a menu of its own in the menu panel: the empire menu is
// drawn again after it, and keys typed meanwhile are dropped.
void ReportAndBack(GameContext& ctx) {
  PlanetReport(ctx);
  DrawMenu(ctx, kEmpireMenu);
  DoorFlushInput(*ctx.door);
}

}  // namespace

void EmpireMenu(GameContext& ctx) { RunMenu(ctx, kEmpireMenu); }
