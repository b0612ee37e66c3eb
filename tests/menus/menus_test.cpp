#include <gtest/gtest.h>

#include <string>

#include "menus/cursor_menu.h"
#include "menus/main_menu.h"
#include "menus/planet_picker.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "game_fixture.h"

namespace {

using MenusTest = GameScreenTest;


TEST_F(MenusTest, FrameDrawsTheTableAndLeavesTheSkippedCellsAlone) {
  // Fill the screen with x first: every skipped cell must still hold one.
  std::string fill;
  for (int r = 1; r <= 24; ++r) fill += "\x1b[" + std::to_string(r) + ";1H" + std::string(80, 'x');
  screen.FeedCp437(fill);
  SelectFullScreen();
  DoorGotoXY(1, 1);
  DrawScreenFrame();
  Update();

  EXPECT_EQ(screen.Text(1, 1, 1), "\xDA");
  EXPECT_EQ(screen.Text(2, 1, 28), std::string(28, '\xC4'));
  EXPECT_EQ(screen.Text(30, 1, 1), "\xC2");
  EXPECT_EQ(screen.Text(31, 1, 48), std::string(48, '\xC4'));
  EXPECT_EQ(screen.Text(79, 1, 1), "\xBF");
  EXPECT_EQ(screen.Text(1, 2, 1), "\xB3");
  EXPECT_EQ(screen.Text(2, 2, 28), std::string(28, 'x'));
  EXPECT_EQ(screen.Text(30, 2, 7), "\xB3 Game:");
  EXPECT_EQ(screen.Text(37, 2, 26), std::string(26, 'x'));
  EXPECT_EQ(screen.Text(63, 2, 17), "Turn:    of     \xB3");
  EXPECT_TRUE(screen.Bold(32, 2));
  EXPECT_EQ(screen.Foreground(32, 2), 4);
  EXPECT_FALSE(screen.Bold(36, 2));
  EXPECT_EQ(screen.Foreground(36, 2), 4);
  EXPECT_EQ(screen.Text(1, 3, 35), "\xC3" + std::string(28, '\xC4') + "\xC5\xC4\xC4\xC4\xC4\xB4");
  EXPECT_EQ(screen.Text(36, 3, 10), std::string(10, 'x'));
  EXPECT_EQ(screen.Text(46, 3, 3), "\xC3\xC4\xB4");
  EXPECT_EQ(screen.Text(49, 3, 14), std::string(14, 'x'));
  EXPECT_EQ(screen.Text(63, 3, 5), "\xC3\xC4\xC4\xC4\xB4");
  EXPECT_EQ(screen.Text(68, 3, 6), std::string(6, 'x'));
  EXPECT_EQ(screen.Text(74, 3, 6), "\xC3\xC4\xC4\xC4\xC4\xD9");
  for (int row : {4, 12, 14, 22}) {
    EXPECT_EQ(screen.Text(1, row, 1), "\xB3") << row;
    EXPECT_EQ(screen.Text(2, row, 28), std::string(28, 'x')) << row;
    EXPECT_EQ(screen.Text(30, row, 2), "\xB3x") << row;
  }
  EXPECT_EQ(screen.Text(1, 13, 31), "\xC3" + std::string(28, '\xC4') + "\xB4x");
  EXPECT_EQ(screen.Text(1, 23, 31), "\xC0" + std::string(28, '\xC4') + "\xD9x");
  EXPECT_EQ(screen.Foreground(1, 23), 4);
  EXPECT_FALSE(screen.Bold(1, 23));
}

TEST_F(MenusTest, PanelClearsTouchOnlyTheirRows) {
  SelectFullScreen();
  for (int r = 1; r <= 24; ++r) WriteAt(1, r, std::string(80, 'x'));
  BlankMenuPanel(ctx);
  BlankStatusPanel(ctx);
  ClearContentPanel(ctx);
  Update();
  EXPECT_EQ(screen.Text(1, 3, 30), std::string(30, 'x'));  // menu panel row 1: the title line
  EXPECT_EQ(screen.Text(1, 4, 30), "x" + std::string(28, ' ') + "x");
  EXPECT_EQ(screen.Text(2, 12, 28), std::string(28, ' '));
  EXPECT_EQ(screen.Text(2, 13, 28), std::string(28, 'x'));
  EXPECT_EQ(screen.Text(2, 14, 28), std::string(28, ' '));
  EXPECT_EQ(screen.Text(2, 22, 28), std::string(28, ' '));
  EXPECT_EQ(screen.Text(2, 23, 28), std::string(28, 'x'));
  EXPECT_EQ(screen.Text(30, 4, 51), "x" + std::string(50, ' '));
  EXPECT_EQ(screen.Text(30, 23, 51), "x" + std::string(50, ' '));
  EXPECT_EQ(screen.Text(30, 24, 51), std::string(51, 'x'));
  EXPECT_EQ(screen.Text(31, 3, 50), std::string(50, 'x'));
}

TEST_F(MenusTest, CursorMenuMovesAndWraps) {
  struct Case {
    int startRow;
    char key;
    int row;
    bool wrapped;
  } cases[] = {
      {5, '2', 6, false}, {9, '2', 3, true}, {5, '8', 4, false}, {3, '8', 9, true}, {6, 'x', 6, false},
      {6, kEnterKey, 6, false},
  };
  for (const Case& c : cases) {
    SelectMenuPanel();
    int row = c.startRow;
    char key = 0;
    bool wrapped = false;
    line.Type(std::string(1, c.key));
    CursorMenu(ctx, 3, 9, 4, 2, row, key, wrapped);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(row, c.row) << c.startRow << " " << c.key;
    EXPECT_EQ(wrapped, c.wrapped) << c.startRow << " " << c.key;
    Update();
    // The brackets stay only when the cursor did not move.
    const bool moved = c.row != c.startRow;
    EXPECT_EQ(screen.Text(MenuCol(3), MenuRow(c.startRow), 1), moved ? " " : "[");
    EXPECT_EQ(screen.Text(MenuCol(6), MenuRow(c.startRow), 1), moved ? " " : "]");
    if (!moved) {
      EXPECT_TRUE(screen.Bold(MenuCol(3), MenuRow(c.startRow)));
      EXPECT_EQ(screen.Foreground(MenuCol(6), MenuRow(c.startRow)), 1);
    }
  }
}

TEST_F(MenusTest, HotkeyMenuMapsEnterToTheRowLetterAndErasesTheBrackets) {
  SelectMenuPanel();
  int row = 3;
  char key = 0;
  line.Type("222\r");
  for (int i = 0; i < 4; ++i) HotkeyMenu(ctx, 3, 9, 9, 1, row, key, "ETMRPCX");
  EXPECT_EQ(row, 6);
  EXPECT_EQ(key, 'R');  // the fourth letter
  Update();
  EXPECT_EQ(screen.Text(MenuCol(8), MenuRow(6), 3), "   ");

  line.Type("m");
  HotkeyMenu(ctx, 3, 9, 9, 1, row, key, "ETMRPCX");
  EXPECT_EQ(key, 'm');  // typed letters come back as typed, the cursor stays
  EXPECT_EQ(row, 6);

  row = 9;
  line.Type("2\r");
  HotkeyMenu(ctx, 3, 9, 9, 1, row, key, "ETMRPCX");
  HotkeyMenu(ctx, 3, 9, 9, 1, row, key, "ETMRPCX");
  EXPECT_EQ(key, 'E');  // wrapped to the first row
}

void ListPlanets(GameRecord& record, int count) {
  record.playerCount = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) record.planetNames[i] = "Planet" + std::to_string(i + 1);
}

TEST_F(MenusTest, PlanetListInOneOrTwoColumns) {
  ListPlanets(ctx.record, 10);
  SelectContentPanel();
  ShowPlanetList(ctx);
  Update();
  EXPECT_EQ(At(ContentCol(13), ContentRow(8), 10), " 1  Planet");
  EXPECT_EQ(At(ContentCol(13), ContentRow(17), 12), "10  Planet10");
  EXPECT_TRUE(screen.Bold(ContentCol(14), ContentRow(8)));
  EXPECT_EQ(screen.Foreground(ContentCol(14), ContentRow(8)), 7);
  EXPECT_EQ(screen.Foreground(ContentCol(17), ContentRow(8)), 3);

  ScreenModel fresh;
  ListPlanets(ctx.record, 20);
  ShowPlanetList(ctx);
  DoorFlushOutput();
  fresh.FeedCp437(line.Take());
  EXPECT_EQ(fresh.Text(ContentCol(2), ContentRow(8), 11), " 1  Planet1");
  EXPECT_EQ(fresh.Text(ContentCol(2), ContentRow(17), 12), "10  Planet10");
  EXPECT_EQ(fresh.Text(ContentCol(27), ContentRow(8), 12), "11  Planet11");
  EXPECT_EQ(fresh.Text(ContentCol(27), ContentRow(17), 12), "20  Planet20");
}

TEST_F(MenusTest, PlanetPickerColumns) {
  struct Case {
    int planets;
    std::string keys;
    int number;
  } cases[] = {
      {10, "\r", 1},
      {10, "222222222\r", 10},
      {10, "8\r", 10},            // one column wraps within itself
      {10, "2222222222\r", 1},
      {11, "8\r", 11},            // top of the left column up to planet 11
      {11, "82\r", 1},            // planet 11 down to the top of the left column
      {11, "2222222222\r", 11},   // past planet 10 to the right column
      {20, "8\r", 20},            // bottom of the right column
      {20, "2222222222\r", 11},   // past the left bottom to the right top
      {20, "28\r", 1},
      {20, "2222222222228\r", 12},
      {20, "88\r", 19},
      {20, "22a", -1},
      {20, "A", -1},
  };
  for (const Case& c : cases) {
    ListPlanets(ctx.record, c.planets);
    SelectContentPanel();
    line.Type(c.keys);
    int number = 0;
    PickPlanet(ctx, number);
    EXPECT_EQ(number, c.number) << c.planets << " planets, keys " << c.keys;
    EXPECT_TRUE(line.input.empty());
    line.Take();
  }
}

TEST_F(MenusTest, PlanetPickerBracketsStandAroundTheNumber) {
  ListPlanets(ctx.record, 10);
  SelectContentPanel();
  line.Type("2\r");
  int number = 0;
  PickPlanet(ctx, number);
  Update();
  EXPECT_EQ(number, 2);
  EXPECT_EQ(At(ContentCol(12), ContentRow(9), 4), "[  ]");
  EXPECT_EQ(At(ContentCol(12), ContentRow(8), 4), "    ");
}

void SetFigures(PlanetRecord& p) {
  p.credits = 10000;
  p.oil = 200;
  p.population = 5000;
  p.ore = 100;
  p.troops = 0;
  p.exotics = 100;
  p.atts = 0;
  p.food = 200;
  p.abms = 5;
  p.techPoints = 50;
  p.ipbms = 0;
  p.electronics = 0;
}

TEST_F(MenusTest, QuickStatusShowsTheTwelveFigures) {
  SetFigures(ctx.planet);
  ctx.planet.credits = 1234567;  // wider than its field
  QuickStatus(ctx);
  Update();
  // Status panel (x, y) is screen (x + 1, y + 13).
  EXPECT_EQ(At(5, 14, 21), " Quick Empire Status ");
  EXPECT_EQ(screen.Background(5, 14), 4);
  EXPECT_EQ(At(5, 16, 24), "Cash:1234567    Oil: 200");
  EXPECT_EQ(At(5, 17, 24), "Pop.:  5000     Ore: 100");
  EXPECT_EQ(At(3, 18, 26), "Troops:     0 Exotics: 100");
  EXPECT_EQ(At(5, 19, 24), "ATTs:     0    Food: 200");
  EXPECT_EQ(At(5, 20, 24), "ABMs:     5 Science:  50");
  EXPECT_EQ(At(4, 21, 25), "IPBMs:     0    Elec:   0");
  EXPECT_EQ(screen.Foreground(5, 16), 3);
  EXPECT_EQ(screen.Foreground(9, 16), 2);
  EXPECT_EQ(screen.Foreground(10, 16), 7);
  EXPECT_TRUE(session.screen.quickStatusDrawn);
}

TEST_F(MenusTest, QuickStatusRefreshRewritesOnlyChangedValues) {
  SetFigures(ctx.planet);
  QuickStatus(ctx);
  Update();

  // Nothing changed: only the two panel selections.
  QuickStatusRefresh(ctx);
  EXPECT_EQ(Update(), "\x1b[14;2H\x1b[3;2H");

  ctx.planet.credits = 9000;
  QuickStatusRefresh(ctx);
  // The value fills its field up to the label beside it: a wider figure shown
  // before leaves nothing behind.
  EXPECT_EQ(Update(), "\x1b[14;2H\x1b[16;10H" + std::string(color::kBrightWhite) + "  9000     \x1b[3;2H");

  ctx.planet.ore = 150;
  ctx.planet.electronics = 12345;
  QuickStatusRefresh(ctx);
  EXPECT_EQ(Update(), "\x1b[14;2H\x1b[17;25H" + std::string(color::kBrightWhite) + " 150 \x1b[21;25H12345\x1b[3;2H");
  EXPECT_EQ(At(20, 21, 10), "Elec:12345");

  // A screen that wrote over the panel asks for the whole panel again.
  QuickStatusOverwritten(ctx);
  QuickStatusRefresh(ctx);
  Update();
  EXPECT_NE(screen.Find("Quick Empire Status").first, 0);
  EXPECT_TRUE(session.screen.quickStatusDrawn);
}

TEST_F(MenusTest, IndicatorsBlinkOnlyForASetFlag) {
  ctx.planet.newTransactionsFlag = 1;
  ShowIndicators(ctx);
  Update();
  EXPECT_EQ(At(36, 3, 10), " Messages ");
  EXPECT_EQ(At(49, 3, 14), " Transactions ");
  EXPECT_EQ(At(68, 3, 6), " News ");
  EXPECT_FALSE(screen.Blink(37, 3));
  EXPECT_EQ(screen.Foreground(37, 3), 0);
  EXPECT_EQ(screen.Background(37, 3), 7);
  EXPECT_TRUE(screen.Blink(50, 3));
  EXPECT_EQ(screen.Foreground(50, 3), 1);
  EXPECT_EQ(screen.Background(50, 3), 7);
  EXPECT_EQ(screen.Background(49, 3), 7);
  EXPECT_FALSE(screen.Blink(69, 3));
}

TEST_F(MenusTest, MainMenuReturnsFromAMissingMenuAndLeavesOnX) {
  ctx.planet.credits = 1;
  line.Type("em2\rm8\rmpmx");  // Empire, Trading (ENTER), Empire (ENTER), Production, each and back; Exit
  MainMenu(ctx);
  EXPECT_TRUE(line.input.empty());
  const std::string bytes = Update();
  // Drawn once at the start and again after each of the four menu keys (the
  // title; the empire menu has a "Main Menu" row of its own).
  size_t draws = 0;
  for (size_t at = bytes.find(" Main Menu "); at != std::string::npos; at = bytes.find(" Main Menu ", at + 1)) ++draws;
  EXPECT_EQ(draws, 5u);
  // Leaving blanks the menu panel rows 2 to 10, the title line stays.
  EXPECT_EQ(At(2, 3, 28), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4 Main Menu \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(At(2, 5, 28), std::string(28, ' '));
}

TEST_F(MenusTest, MainMenuItems) {
  line.Type("x");
  // Look at the menu before X blanks it: draw it alone.
  DrawMainMenu(ctx);
  Update();
  EXPECT_EQ(At(5, 5, 24), "     E  Empire          ");
  EXPECT_EQ(At(5, 11, 24), "     X  Exit Game       ");
  EXPECT_EQ(screen.Foreground(10, 5), 6);
  EXPECT_EQ(screen.Foreground(13, 5), 7);
  EXPECT_EQ(screen.Background(10, 3), 4);  // the title on blue
  line.input.clear();
}

}  // namespace
