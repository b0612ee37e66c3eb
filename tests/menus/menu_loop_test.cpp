/*
 * Drives the menu loop with a three-row menu whose hooks and actions add their names to one shared
 * string, so the order of calls can be compared as plain text. The same keys run under three
 * settings of drawing, status refresh and saving, and the cash on screen and in the stored planet
 * shows when the last refresh and save took place. The remaining tests cover a menu lacking its
 * exit row, the drawn layout and the upper-casing of keys.
 */
#include "menus/menu_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "door/input.h"
#include "game_fixture.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"

namespace {

// What the loop did, step by step.
std::string steps;
// The blank goes only between steps, so the text compares directly with the expected string. It
// keeps growing until a test clears it.
void Log(const std::string& step) { steps += (steps.empty() ? "" : " ") + step; }

constexpr std::array<MenuItem, 3> kRows = {{
    {'A', "Add One", [](GameContext& ctx) {
       // A adds 1 credit while a taken key adds 100, so a balance tells both counts: 10402 is four
       // keys taken and two runs of A.
       Log("A");
       ++ctx.planet.credits;
     }},
    {'B', "Be Quiet", [](GameContext&) { Log("B"); }},
    {'Q', "Quit", nullptr},
}};

// Every hook logs; taking a key (the exit key too) costs 100 credits' worth
// of change, so the refresh and save of the exit key can be told apart.
constexpr Menu Logged(MenuDraw drawWhen, MenuStatus status, MenuSave save) {
  return Menu{
      .title = " Test ",
      .rows = kRows,
      .firstRow = 3,
      .column = 5,
      .exitKey = 'Q',
      .look = {.ruleLeft = 7, .ruleRight = 9, .indent = 1, .width = 24},
      .drawWhen = drawWhen,
      .status = status,
      .save = save,
      .draw = [](GameContext&) { Log("draw"); },
      .enter = [](GameContext&) { Log("enter"); },
      .eachRound = [](GameContext&) { Log("round"); },
      .otherKey = [](GameContext&, char key) { Log(std::string("other:") + key); },
      .keyTaken =
          [](GameContext& ctx, int row) {
            // The row is the cursor's, not the one of the typed key: q logs taken:4 because the
            // cursor still stands on B, though Quit is on row 5.
            Log("taken:" + std::to_string(row));
            ctx.planet.credits += 100;
          },
      .beforeAction = [](GameContext&) { Log("before"); },
      .afterAction = [](GameContext&) { Log("after"); },
      .leave = [](GameContext&) { Log("leave"); },
  };
}

using MenuLoopTest = GameScreenTest;

TEST_F(MenuLoopTest, RunsEachStepInItsOrderAndLeavesOnTheExitKey) {
  // The balance goes 10101 after a, 10202 after ENTER, 10302 after B and 10402 after q. A refresh
  // tied to actions therefore stops at 10302, since the exit key runs none.
  struct Case {
    Menu menu;
    std::string steps;
    std::string cashShown;  // the quick status after the run (10000 at the start)
    int32_t stored;         // the planet's credits in GAME1.DAT
  };
  // a: a lower-case key; ENTER: the cursor row's key (the first row); 2 moves
  // the cursor (no row's key), ENTER then chooses B; z is no row's key; q
  // leaves.
  const Case cases[] = {
      {Logged(MenuDraw::kOnEntry, MenuStatus::kAfterEachKey, MenuSave::kAfterEachKey),
       "enter draw round taken:3 before A after round taken:3 before A after "
       "round other:2 taken:4 before B after round other:Z taken:4 leave",
       " 10402", 10402},
      {Logged(MenuDraw::kEachRound, MenuStatus::kAfterAction, MenuSave::kNever),
       "enter round draw taken:3 before A after round draw taken:3 before A after "
       "round draw other:2 taken:4 before B after round draw other:Z taken:4 leave",
       " 10302", 10000},
      {Logged(MenuDraw::kOnEntryAndAfterAction, MenuStatus::kNever, MenuSave::kNever),
       "enter draw round taken:3 before A after draw round taken:3 before A after draw "
       "round other:2 taken:4 before B after draw round other:Z taken:4 leave",
       " 10000", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    PlanetRecord home = NewPlanet("Home", "Lord");
    MakeGame({home});
    // Drawn before the run so that a menu that never refreshes still has 10000 on the screen to
    // compare.
    QuickStatus(ctx);
    steps.clear();
    EXPECT_TRUE(Run([&c, this] { RunMenu(ctx, c.menu); }, "a\r2\rzq"));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(At(10, 16, 6), c.cashShown);
    EXPECT_EQ(Stored(0).credits, c.stored);
  }
}

TEST_F(MenuLoopTest, AMenuWithoutItsExitRowStopsBeforeItsFirstKey) {
  // No row of kRows has the key X, and that mismatch must end the program with code 207.
  static constexpr Menu menu{.title = " Test ", .rows = kRows, .exitKey = 'X'};
  line.Type("q");
  testing::internal::CaptureStdout();
  try {
    RunMenu(ctx, menu);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.code, 207);
  }
  // Fetching the text also ends the capture, so it stands after the catch, where a run that
  // wrongly returns gets here too.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("menu without its exit row"), std::string::npos);
  EXPECT_EQ(line.input.size(), 1u);  // no key was read
}

TEST_F(MenuLoopTest, DrawMenuLaysOutTitleRowsAndBlankRows) {
  // Panel rows just above and below the items on rows 3 to 5; panel row 2 is screen row 4, and row
  // 6 is screen row 8.
  static constexpr std::array<int, 2> kBlanks = {2, 6};
  static constexpr Menu menu{
      .title = " Test ",
      .rows = kRows,
      .firstRow = 3,
      .look = {.ruleLeft = 7, .ruleRight = 13, .indent = 1, .width = 24, .blankRows = kBlanks},
  };
  SelectMenuPanel();
  WriteAt(4, 2, "left over");
  WriteAt(4, 6, "left over");
  DrawMenu(ctx, menu);
  Update();
  // 7 + 1 + 6 + 1 + 13 fills the 28 columns of the panel.
  EXPECT_EQ(At(2, 3, 28), std::string(7, '\xC4') + "\xB4 Test \xC3" + std::string(13, '\xC4'));
  EXPECT_EQ(At(5, 4, 24), std::string(24, ' '));
  EXPECT_EQ(At(5, 5, 24), " A  Add One             ");
  EXPECT_EQ(At(5, 7, 24), " Q  Quit                ");
  EXPECT_EQ(At(5, 8, 24), std::string(24, ' '));
  EXPECT_EQ(screen.Foreground(6, 5), 6);  // the key in cyan
  EXPECT_TRUE(PanelViewKnown(ctx, Panel::kMenu));
  EXPECT_EQ(MenuKeys(menu), "ABQ");
}

TEST(UpperKeyTest, OnlyLettersChange) {
  // The backquote and the brace are the ASCII neighbours of a and z, so they catch a range that is
  // off by one.
  const std::pair<char, char> cases[] = {{'a', 'A'}, {'z', 'Z'}, {'M', 'M'}, {'2', '2'},
                                         {'\r', '\r'}, {'`', '`'}, {'{', '{'}, {'\xE1', '\xE1'}};
  for (const auto& [key, upper] : cases) EXPECT_EQ(UpperKey(key), upper) << int{key};
}

}  // namespace
