/*
 * Runs the construction and demolition tables, where a cursor picks an item and a small dialogue
 * reads how many to build or take apart. TableScreen::Run loops over cursor, dialogue and help;
 * the rules apply the count to ctx.planet, and the table then rewrites just the amounts that
 * changed. Both tables share one set of drawing functions and differ by Mode. The table and the
 * dialogue each give the content panel a view, a function that draws the panel from scratch, so
 * the view must be set again whenever the picture changes.
 */
#include "menus/production_menu.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/records.h"
#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/cursor_menu.h"
#include "menus/food_figures.h"
#include "menus/menu_loop.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/production.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

// Decides the credits column, the wording of the dialogue, the help pages and which rules are
// called: MaxBuild and TryBuild, or MaxDemolish and TryDemolish.
enum class Mode { kConstruction, kDemolition };

constexpr int kFirstItemRow = 5;
// Entry i of kProductionTable stands on row kFirstItemRow + i. The bottom border, the food line
// and the cursor's range all follow from these two rows.
constexpr int kLastItemRow = kFirstItemRow + kProductionItems - 1;
// Directly right of the bar at column 18. With seven columns to itself an amount can run from 19
// to 25, just short of the bar at 26.
constexpr int kAmountCol = 19;
constexpr int kCountCol = 36;
// An amount owns the table's column up to its bar (a wider one is shortened);
// the count owns the rest of its row.
constexpr Field AmountField(int row) { return {kAmountCol, row, 4, 7}; }
constexpr Field kCountField{kCountCol, 16, 3, 15};
constexpr int kFoodRow = kLastItemRow + 2;  // below the table's bottom line
constexpr char kBlockMark = '\xFE';  // code page 437, 254
constexpr char kBottomTee = '\xC1';  // code page 437, 193

int32_t Credits(const ProductionItem& it, Mode mode) { return mode == Mode::kConstruction ? it.cost : DemolitionCost(it); }

// ---- the table ----

std::string Bar() { return Colored(color::kBrightRed, std::string(1, box::kVertical)); }

// Builds the line from column 1 so that it fits TableRow: four blanks where the rows have their
// block mark, then columns 5 to 48 with a corner at each end.
std::string BorderLine(char left, char tee, char right) {
  // These are the columns of the bars in TableRow. The name takes 6 to 17, so its bar is at 18;
  // the amount takes 19 to 25 (bar at 26); oil, ore and exotics take three columns each (30, 34,
  // 38) and electronics four (43). Changing a cell's width means changing this list too.
  constexpr std::array<int, 6> kTees = {18, 26, 30, 34, 38, 43};
  std::string s(4, ' ');
  for (int col = 5; col <= 48; ++col) {
    if (col == 5)
      s += left;
    else if (col == 48)
      s += right;
    else if (std::find(kTees.begin(), kTees.end(), col) != kTees.end())
      s += tee;
    else
      s += box::kHorizontal;
  }
  return Colored(color::kBrightRed, s);
}

// The columns come from the widths of the cells alone, so each figure has to be padded to its
// width. The row given to AmountField is 0 because the text alone is wanted here; the caller
// places it.
std::string TableRow(const ProductionItem& it, int32_t amount, Mode mode) {
  std::string name(it.name);
  // Pads a short name and cuts a long one to exactly 12 characters, otherwise the bars to its
  // right would shift.
  name.resize(12, ' ');
  return Colored(color::kBrightBlue, std::string("  ") + kBlockMark + " ") + Bar() +
         Colored(color::kBrightCyan, name) + Bar() + Colored(color::kBrightWhite, FieldText(AmountField(0), FitNumber(amount, 7))) +
         Bar() + Colored(color::kBrightYellow, IntToStr(it.oil, 2) + " ") + Bar() +
         Colored(color::kBrightGreen, IntToStr(it.ore, 2) + " ") + Bar() +
         Colored(color::kBrightWhite, IntToStr(it.exotics, 2) + " ") + Bar() +
         Colored(color::kBrightYellow, IntToStr(it.electronics, 3) + " ") + Bar() +
         Colored(color::kBrightGreen, IntToStr(Credits(it, mode), 4)) + Bar();
}

// The table with the planet's amounts now.
void DrawTableOf(const GameContext& ctx, const PlanetRecord& planet, Mode mode) {
  // Draws from its arguments and records nothing, so the views can call it at any time.
  // TableScreen::Draw adds the record of the amounts shown.
  ClearContentPanel(ctx);
  WriteAt(1, 3, Colored(color::kBrightWhite, "     Type         Cur Amt Oil Ore Exo Elec Cost"));
  WriteAt(1, 4, BorderLine(box::kTopLeft, box::kTopTee, box::kTopRight));
  for (int i = 0; i < kProductionItems; ++i) {
    const ProductionItem& it = kProductionTable[static_cast<size_t>(i)];
    WriteAt(1, kFirstItemRow + i, TableRow(it, ProductionAmount(planet, it), mode));
  }
  WriteAt(1, kLastItemRow + 1, BorderLine(box::kBottomLeft, kBottomTee, box::kBottomRight));
  // The figures the choice depends on, on rows the table leaves free.
  WriteAt(16, 1, MajorResourceLine(planet));
  WriteAt(4, kFoodRow, FoodFiguresLine(planet));
}

// Clears from fromCol to the end of the line and leaves the cursor there. Both positions are cut
// to a byte, so they must lie within 0 to 255.
void ClearRow(int row, int fromCol = 1) {
  DoorGotoXY(static_cast<uint8_t>(fromCol), static_cast<uint8_t>(row));
  DoorClearEol();
}

void DrawTableLegend() {
  WriteAt(20, 18, KeyLegend("2", " Down ") + KeyLegend("8", " Up"));
  // The demolition legend on this row starts at column 2, left of the one written next, so the row
  // is emptied from there first.
  ClearRow(19, 2);
  WriteAt(10, 19, KeyLegend("ENTER", " Selects ") + KeyLegend("H", " Help ") + KeyLegend("Q", " Quits"));
}

// The build or demolition question under the table (rows 16 to 19).
void DrawDialogue(Mode mode, int32_t max) {
  // Only the construction question displays max; in demolition it limits the count without being
  // shown.
  if (mode == Mode::kConstruction) {
    WriteAt(20, 16, Colored(color::kBrightWhite, "Build how many?"));
    WriteAt(24, 17, Colored(color::kBrightRed, "(") + Colored(color::kBrightYellow, IntToStr(max, 2) + " Max") +
                        Colored(color::kBrightRed, ")"));
    // The table's legend on this row would otherwise show through beside the amount keys.
    ClearRow(18);
    WriteAt(8, 18, AmountKeysLegend());
    // Row 19 needs no clearing: this legend starts two columns further left than the table's and
    // has the longer text, so it covers the old one.
    WriteAt(8, 19, KeyLegend("4", " Lowers  ") + KeyLegend("6", " Raises  ") + KeyLegend("ENTER", " Builds"));
  } else {
    WriteAt(14, 16, Colored(color::kBrightWhite, "Disassemble how many?"));
    ClearRow(18);
    WriteAt(8, 18, AmountKeysLegend());
    WriteAt(2, 19,
            KeyLegend("4", " Lowers  ") + KeyLegend("6", " Raises  ") + KeyLegend("ENTER", " Disassembles"));
  }
}

// The 4 / 6 / ENTER count between 0 and max, shown at column 36 of row 16.
int32_t ReadCount(const GameContext& ctx, Mode mode, int32_t max) {
  // Pressing ENTER at once returns 0, which the caller passes to the rule like any other count.
  int32_t count = 0;
  for (;;) {
    // The number is written and then the view is set with the same count, captured by value. Both
    // happen in each round, or a redraw would bring back an earlier number.
    WriteNumber(kCountField, count, color::kBrightWhite);
    // The table's legend row 19 gave way to the dialogue's.
    SetPanelView(ctx, Panel::kContent, [&ctx, mode, max, count] {
      DrawTableOf(ctx, ctx.planet, mode);
      WriteAt(20, 18, KeyLegend("2", " Down ") + KeyLegend("8", " Up"));
      ClearRow(19, 2);
      DrawDialogue(mode, max);
      WriteNumber(kCountField, count, color::kBrightWhite);
    });
    NoteKeyWait(ctx);
    char key;
    // Keys without a meaning here are dropped without touching the number or the view.
    do key = DoorReadUpperKey(*ctx.door);
    while (!IsAmountKey(key) && key != kEnterKey);
    if (key == kEnterKey) return count;
    // The empty third member means that no step function is given; the amount screens of the
    // resources menu pass one there.
    const AmountDial dial{0, max, {}};
    count =
        static_cast<int32_t>(AmountAfter(ctx, dial, count, key, {kCountField, Panel::kContent, color::kBrightWhite}));
  }
}

// ---- help ----

struct HelpLine {
  // A position on the content panel. ShowHelp puts the title on row 2 and the prompt on row 19, so
  // help text belongs on the rows between.
  int col, row;
  std::string text;  // with its colours
};
using HelpPage = std::vector<HelpLine>;

std::string W(std::string_view s) { return Colored(color::kBrightWhite, s); }
std::string Y(std::string_view s) { return Colored(color::kBrightYellow, s); }
std::string R(std::string_view s) { return Colored(color::kBrightRed, s); }

// The help pages are built when shown (their lines carry colour codes).
std::vector<HelpPage> ConstructionHelp() {
  return {
      {
          {2, 4, W("  In order to produce one item on the")},
          {2, 5, W("chart you must have the correct amount of")},
          {2, 6, W("each resource.  The required amounts are")},
          {2, 7, W("listed next to each item in the chart.")},
          {2, 9, Y("**") + R("NOTE") + Y("**") + "  " + W("Several items require electronics,")},
          {12, 10, W("which you must first build")},
          {2, 12, W("  The following is a list of the items")},
          {2, 13, W("and their purposes") + R(":")},
          {2, 15, Y("Electronics") + R(":") + W(" These are required by")},
          {2, 16, W("several other types of units.  These are")},
          {2, 17, W("used up when you build ATTs, ABMs, etc.")},
      },
      {
          {2, 4, Y("Oil Rig, Ore Mine & Exotic Plant") + R(":") + W(" Each of")},
          {2, 5, W("these produce 1 unit of the appropriate resource")},
          {2, 6, W("per turn, and if it is your major resource,")},
          {2, 7, W("each one will produce 2 units per turn.")},
          {2, 9, Y("Food Plant") + R(": ") + W("These each produce 1 unit of food.")},
          {2, 10, W("It is wise to keep up with you peoples food")},
          {2, 11, W("consumption so you wont be caught without")},
          {2, 12, W("enough food plants & starve your people.")},
          {2, 14, Y("Science Labs") + R(":") + W(" These produce science")},
          {2, 15, W("or technology points, which can in turn")},
          {2, 16, W("be used to raise your technology levels.")},
      },
      {
          {2, 4, Y("ATTs") + R(":") + W(" Anti-Troop Turrents - These are you")},
          {2, 5, W("planets first line of defense against enemy")},
          {2, 6, W("troops.  ATTs can kill hundreds of troops each")},
          {2, 7, W("and they fire before enemy troops can hurt you.")},
          {2, 9, Y("ABMs") + R(": ") + W("Anti-Ballistic Missiles - These are a")},
          {2, 10, W("battery of smart missiles.  Each ABM consists")},
          {2, 11, W("of 3 missiles which fire independently at")},
          {2, 12, W("incoming IPBMs.")},
          {2, 14, Y("IPBMs") + R(":") + W(" Inter-Planetary Ballistic Missiles")},
          {2, 15, W("This is the most devastating weapon that can")},
          {2, 16, W("be built.  These can kill thousands of people")},
          {2, 17, W("at a time, if ABMs are out of the way.")},
      },
  };
}

// A single page: the outer braces hold the list of pages, the inner ones the lines of that page.
std::vector<HelpPage> DemolitionHelp() {
  return {{
      {2, 4, W("  With Demolition, you pay the cost in")},
      {2, 5, W("credits on the far right hand side of the")},
      {2, 6, W("chart to disassemble the item in question.")},
      {2, 7, W("The advantage of this is that you can free")},
      {2, 8, W("up valuable resources that would otherwise")},
      {2, 9, W("be tied up in a particular form.  Then you")},
      {2, 10, W("can go on to put those useful resources to")},
      {2, 11, W("use elsewhere by building something else.")},
      {2, 12, W("Please note that you can not disassemble")},
      {2, 13, W("your last Oil, Ore, Exotic, or Food")},
      {2, 14, W("production facilities.")},
  }};
}

// Shows the pages in order, one key for each, with no way to leave early. The last page stays on
// the panel, so the caller has to draw the table again.
void ShowHelp(const GameContext& ctx, Mode mode) {
  const bool building = mode == Mode::kConstruction;
  const std::vector<HelpPage> pages = building ? ConstructionHelp() : DemolitionHelp();
  for (const HelpPage& page : pages) {
    ClearContentPanel(ctx);
    WriteAt(18, 2, Y(building ? "Production Help" : "Demolition Help"));
    for (const HelpLine& line : page) WriteAt(line.col, line.row, line.text);
    WriteAt(17, 19, Y("Any Key Continues"));
    // Drops keys typed ahead, which would otherwise turn the page before it was read.
    DoorFlushInput(*ctx.door);
    DoorWaitKeyAvailable(*ctx.door);
    DoorFlushInput(*ctx.door);  // the key only continues
  }
}

// A construction or demolition table: the cursor's item, and the amounts as
// last shown on the table, so that only changes are rewritten.
class TableScreen {
 public:
  TableScreen(GameContext& ctx, Mode mode) : ctx_(ctx), mode_(mode) {}
  void Run();

 private:
  void Draw();
  void RefreshAmounts();
  void Dialogue(int item);

  GameContext& ctx_;
  Mode mode_;
  // Indexed like kProductionTable. Draw fills it and must run before RefreshAmounts, which trusts
  // it to match the screen.
  std::array<int32_t, kProductionItems> shownAmounts_{};
};

// Used on entry and after help. It records the amounts along with the drawing, since
// RefreshAmounts skips each amount that equals its record.
void TableScreen::Draw() {
  DrawTableOf(ctx_, ctx_.planet, mode_);
  for (int i = 0; i < kProductionItems; ++i)
    shownAmounts_[static_cast<size_t>(i)] = ProductionAmount(ctx_.planet, kProductionTable[static_cast<size_t>(i)]);
}

// Compares all rows and not just the chosen one, because a build can use up other items, as ATTs
// and ABMs do with electronics.
void TableScreen::RefreshAmounts() {
  bool first = true;
  for (int i = 0; i < kProductionItems; ++i) {
    const int32_t amount = ProductionAmount(ctx_.planet, kProductionTable[static_cast<size_t>(i)]);
    if (amount == shownAmounts_[static_cast<size_t>(i)]) continue;
    // The colour goes out with the first changed number only and stays in force for those after
    // it.
    WriteNumber(AmountField(kFirstItemRow + i), amount, first ? color::kBrightWhite : std::string_view{});
    first = false;
    shownAmounts_[static_cast<size_t>(i)] = amount;
  }
  // The food figures have no record to compare with, so they are rewritten each time.
  WriteAt(4, kFoodRow, FoodFiguresLine(ctx_.planet));
}

// The build or demolition of the item chosen: its maximum, the count read
// and the rule carried out.
void TableScreen::Dialogue(int item) {
  const bool building = mode_ == Mode::kConstruction;
  const int32_t max = building ? MaxBuild(ctx_, item) : MaxDemolish(ctx_, item);
  DrawDialogue(mode_, max);
  const int32_t count = ReadCount(ctx_, mode_, max);
  const ProductionOutcome outcome = building ? TryBuild(ctx_, item, count) : TryDemolish(ctx_, item, count);
  // The count lies within the maximum worked out for the same planet, so a refusal here means that
  // the maximum and the rule disagree. A count of 0 must be accepted as well.
  Invariant(outcome == ProductionOutcome::kDone, "a production count the dialogue bounded was refused");
  ClearRow(16);
  ClearRow(17);
  ClearRow(18);  // the dialogue's legend gives way to the table's again
  // This ends with the menu panel selected, so the content panel has to be selected again before
  // RefreshAmounts writes to it.
  QuickStatusRefresh(ctx_);
  SelectContentPanel();
}

void TableScreen::Run() {
  Draw();
  // Kept outside the loop, so the cursor comes back to the item last chosen.
  int row = kFirstItemRow;
  for (;;) {
    // Needed in each round, because the dialogue and the help pages write over the legend rows.
    DrawTableLegend();
    // Captures the context and the mode but not this object, which is a temporary in Construction
    // and Demolition and ends while the view may still be in place.
    SetPanelView(ctx_, Panel::kContent, [&ctx = ctx_, mode = mode_] {
      DrawTableOf(ctx, ctx.planet, mode);
      DrawTableLegend();
    });
    char key;
    do {
      CursorMenu(ctx_, kFirstItemRow, kLastItemRow, 3, 1, row, key);
      key = UpperKey(key);
    } while (key != kEnterKey && key != 'Q' && key != 'H');
    // Blanks the columns on both sides of the block mark at column 3, so that no cursor is left
    // beside the row.
    WriteAt(2, row, " ");
    WriteAt(4, row, " ");
    if (key == kEnterKey) {
      // The rules number the items from 1, the table from 0: row 7 gives item 3, which is
      // kProductionTable[2].
      Dialogue(row - kFirstItemRow + 1);
      RefreshAmounts();
    } else if (key == 'H') {
      ShowHelp(ctx_, mode_);
      // Help has replaced the whole panel, so rewriting changed amounts would not be enough.
      Draw();
      DoorFlushInput(*ctx_.door);
    } else {
      SelectMenuPanel();
      return;
    }
  }
}

void Construction(GameContext& ctx) { TableScreen(ctx, Mode::kConstruction).Run(); }
void Demolition(GameContext& ctx) { TableScreen(ctx, Mode::kDemolition).Run(); }

// The last row has no function to call; its key has to equal the exitKey of the menu below.
constexpr std::array<MenuItem, 3> kRows = {{
    {'C', "Construction", Construction},
    {'D', "Demolition", Demolition},
    {'M', "Main Menu", nullptr},
}};
// The rows below the menu, blanked over what a longer menu left there.
constexpr std::array<int, 5> kBlankRows = {6, 7, 8, 9, 10};

// The planet is saved after each table screen and on leaving the menu.
constexpr Menu kProductionMenu{
    .title = " Production Menu ",
    .rows = kRows,
    .firstRow = 3,
    .column = 8,
    .exitKey = 'M',
    .look = {.ruleLeft = 5, .ruleRight = 4, .indent = 4, .width = 21, .blankRows = kBlankRows},
    .drawWhen = MenuDraw::kOnEntry,
    .save = MenuSave::kAfterEachKey,
};

}  // namespace

void ProductionMenu(GameContext& ctx) { RunMenu(ctx, kProductionMenu); }
