#include <gtest/gtest.h>

#include <string>

#include "data/planets.h"
#include "menus/empire_menu.h"
#include "menus/main_menu.h"
#include "menus/screen.h"
#include "game_fixture.h"

namespace {

class EmpireMenuTest : public GameScreenTest {
 protected:
  // A screen run on the game the fixture sets up.
  auto Played(void (*screen)(GameContext&)) {
    return [this, screen] { screen(ctx); };
  }
};

TEST_F(EmpireMenuTest, MenuRowsAndLeavingWithM) {
  MakeGame({NewPlanet("Terra", "Boss")});
  // z is ignored; 8 from row 3 wraps to row 9 (M), ENTER chooses it.
  EXPECT_TRUE(Run(Played(EmpireMenu), "z8\r"));
  EXPECT_TRUE(line.input.empty());
  EXPECT_EQ(At(2, 3, 28), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4 Empire Menu \xC3\xC4\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(screen.Background(10, 3), 4);
  EXPECT_TRUE(screen.Bold(10, 3));
  EXPECT_EQ(screen.Foreground(2, 3), 4);
  const char* rows[] = {"  P  Planet Report    ", "  S  Switch to Planet ", "  T  Tax Level        ",
                        "  D  Draft Rate       ", "  A  Auction          ", "  L  Loan/Bank        ",
                        "  M  Main Menu        "};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(At(MenuCol(3), MenuRow(3 + i), 22), rows[i]) << i;
  EXPECT_EQ(screen.Foreground(MenuCol(5), MenuRow(3)), 6);
  EXPECT_EQ(screen.Foreground(MenuCol(8), MenuRow(3)), 7);
  EXPECT_EQ(At(MenuCol(4), MenuRow(10), 21), std::string(21, ' '));
  // The brackets of the chosen row are erased.
  EXPECT_EQ(At(MenuCol(4), MenuRow(9), 3), " M ");

  // Typed in lower case too.
  EXPECT_TRUE(Run(Played(EmpireMenu), "m"));
}

TEST_F(EmpireMenuTest, MainMenuOpensTheEmpireMenu) {
  MakeGame({NewPlanet("Terra", "Boss")});
  EXPECT_TRUE(Run([this] { MainMenu(ctx); }, "emx"));
  EXPECT_TRUE(line.input.empty());
  EXPECT_NE(sentBytes.find(" Empire Menu "), std::string::npos);
}

TEST_F(EmpireMenuTest, TaxAndDraftRatesStayWithinTheirRangeAndAreStored) {
  struct Case {
    void (*screenOperation)(GameContext&);
    int16_t PlanetRecord::*field;
    int16_t start;
    std::string keys;
    int16_t result;
  } cases[] = {
      {ChangeTaxRate, &PlanetRecord::taxRate, 5, "666\r", 8},
      {ChangeTaxRate, &PlanetRecord::taxRate, 5, "44z4q", 2},  // other keys are ignored
      {ChangeTaxRate, &PlanetRecord::taxRate, 98, "666X", 99},
      {ChangeTaxRate, &PlanetRecord::taxRate, 1, "444\r", 0},
      {ChangeDraftRate, &PlanetRecord::draftRate, 0, "4Q", 0},
      {ChangeDraftRate, &PlanetRecord::draftRate, 0, "6x", 1},
      {ChangeDraftRate, &PlanetRecord::draftRate, 99, "6\r", 99},
      // A damaged file's rate is brought into range as soon as it is shown.
      {ChangeTaxRate, &PlanetRecord::taxRate, 150, "\r", 99},
      {ChangeTaxRate, &PlanetRecord::taxRate, 150, "4\r", 98},
      {ChangeTaxRate, &PlanetRecord::taxRate, -7, "q", 0},
      {ChangeDraftRate, &PlanetRecord::draftRate, 32767, "6\r", 99},
      {ChangeDraftRate, &PlanetRecord::draftRate, -32768, "6\r", 1},
  };
  for (const Case& c : cases) {
    PlanetRecord p = NewPlanet("Terra", "Boss");
    p.*c.field = c.start;
    MakeGame({NewPlanet("Alpha", "Other"), p}, 1);
    EXPECT_TRUE(Run(Played(c.screenOperation), c.keys)) << c.keys;
    EXPECT_EQ(ctx.planet.*c.field, c.result) << c.keys;
    EXPECT_EQ(Stored(1).*c.field, c.result) << c.keys;
    EXPECT_EQ(Stored(0).taxRate, 5);  // the other planet is untouched
  }
}

TEST_F(EmpireMenuTest, TaxScreenTexts) {
  MakeGame({NewPlanet("Terra", "Boss")});
  EXPECT_TRUE(Run(Played(ChangeTaxRate), "6\r"));
  EXPECT_EQ(At(ContentCol(14), ContentRow(4), 16), "Change Tax Rate:");
  EXPECT_EQ(screen.Foreground(ContentCol(14), ContentRow(4)), 3);
  EXPECT_EQ(screen.Foreground(ContentCol(29), ContentRow(4)), 1);
  EXPECT_EQ(At(ContentCol(6), ContentRow(6), 32), "Hint: A higher tax rate will not");
  EXPECT_EQ(screen.Foreground(ContentCol(6), ContentRow(6)), 6);
  EXPECT_EQ(screen.Foreground(ContentCol(10), ContentRow(6)), 1);
  EXPECT_EQ(screen.Foreground(ContentCol(12), ContentRow(6)), 7);
  EXPECT_EQ(At(ContentCol(6), ContentRow(10), 36), "more people will try to avoid paying");
  EXPECT_EQ(At(ContentCol(6), ContentRow(11), 6), "taxes.");
  EXPECT_EQ(At(ContentCol(12), ContentRow(13), 22), "Current Tax Rate:  6 %");
  EXPECT_EQ(At(ContentCol(12), ContentRow(15), 24), "6 Increases, 4 Decreases");
  EXPECT_EQ(screen.Foreground(ContentCol(12), ContentRow(15)), 1);
  EXPECT_EQ(At(ContentCol(20), ContentRow(16), 7), "Q Quits");

  EXPECT_TRUE(Run(Played(ChangeDraftRate), "\r"));
  EXPECT_EQ(At(ContentCol(14), ContentRow(4), 18), "Change Draft Rate:");
  EXPECT_EQ(At(ContentCol(6), ContentRow(10), 17), "drop drastically.");
  EXPECT_EQ(At(ContentCol(6), ContentRow(11), 10), std::string(10, ' '));
  EXPECT_EQ(At(ContentCol(10), ContentRow(13), 24), "Current Draft Rate:  0 %");
}

PlanetRecord ReportedPlanet() {
  PlanetRecord p = NewPlanet("Abcdefghijklmnopqrst", "Twenty Letters Alias");  // 20 characters each
  p.lastTurn = 7;
  p.satellites = 3;
  p.taxRate = 12;
  p.locationX = 13;
  p.locationY = 24;
  p.draftRate = 4;
  p.population = 123456;
  p.credits = 7654321;
  p.diseasedPop = 321;
  p.loan = 4000;
  p.popInRoute = 55;
  p.contentment = 87;
  p.troops = 900;
  p.armyLevel = 100;
  p.generalTech = 11;
  p.militaryTech = 12;
  p.medicalTech = 13;
  p.manufacturingTech = 14;
  p.oil = 321;
  p.oilRigs = 4;
  p.ore = 22;
  p.oreMines = 15;
  p.exotics = 1;
  p.exoticMines = 2;
  p.food = 4000;
  p.foodPlants = 6;
  p.techPoints = 77;
  p.scienceLabs = 3;
  p.majorResource = 1;
  p.electronics = 5;
  p.atts = 6;
  p.abms = 7;
  p.ipbms = 8;
  return p;
}

TEST_F(EmpireMenuTest, ReportShowsEveryLabelAndValue) {
  PlanetRecord own = NewPlanet("Terra", "Boss");
  own.locationX = 10;
  own.locationY = 20;
  MakeGame({own, ReportedPlanet()});
  EXPECT_TRUE(Run(Played(PlanetReport), "nx"));
  const char* rows[] = {
      "          Planet: Abcdefghijklmnopqrst",
      "        Owned By: Twenty Letters Alias",
      " Last Turn: 7    Satelites: 3    Tax Level: 12 %",
      "  Location: 13,24 Distance: 5   Draft Rate:  4 %",
      "     Population:  123456       Credits:  7654321",
      "  Diseased Pop.:     321          Loan:     4000",
      "  Pop. In Route:      55   Contentment:   87",
      "         Troops:     900    Army Level: 100 %",
      "",
      "      General:  11         Military:  12",
      "      Medical:  13    Manufacturing:  14",
      "",
      "         Oil: 321        4 Well(s)",
      "         Ore:  22       15 Mine(s)   (Major)",
      "     Exotics:   1        2 Mine(s)",
      "        Food:4000        6 Plant(s)",
      "        Tech:  77        3 Science Lab(s)",
      "   Food Use: 493 a turn  Lasts: 8 turn(s)",  // 4000 div (123456 div 250 - 6)
      "   Elec:  5   ATTs:  6   ABMs:  7   IPBMs:  8",
  };

  for (int y = 1; y <= 19; ++y) {
    const std::string expected = rows[y - 1];
    EXPECT_EQ(At(ContentCol(1), ContentRow(y), 50), expected + std::string(50 - expected.size(), ' ')) << y;
  }
  // Colours: yellow and cyan labels with red colons, white values, a red (Major).
  EXPECT_EQ(screen.Foreground(ContentCol(11), ContentRow(1)), 3);
  EXPECT_EQ(screen.Foreground(ContentCol(17), ContentRow(1)), 1);
  EXPECT_EQ(screen.Foreground(ContentCol(19), ContentRow(1)), 7);
  EXPECT_EQ(screen.Foreground(ContentCol(2), ContentRow(3)), 6);
  EXPECT_EQ(screen.Foreground(ContentCol(11), ContentRow(3)), 1);
  EXPECT_EQ(screen.Foreground(ContentCol(18), ContentRow(3)), 6);
  EXPECT_EQ(screen.Foreground(ContentCol(13), ContentRow(3)), 7);
  EXPECT_EQ(screen.Foreground(ContentCol(7), ContentRow(10)), 3);
  EXPECT_EQ(screen.Foreground(ContentCol(38), ContentRow(14)), 1);
  EXPECT_EQ(screen.Foreground(ContentCol(26), ContentRow(14)), 7);
  EXPECT_TRUE(screen.Bold(ContentCol(26), ContentRow(14)));
  // The report menu in the menu panel.
  EXPECT_EQ(At(MenuCol(4), MenuRow(3), 15), " N  Next Player");
  EXPECT_EQ(At(MenuCol(4), MenuRow(4), 19), " P  Previous Player");
  EXPECT_EQ(At(MenuCol(4), MenuRow(5), 18), " J  Jump to Player");
  EXPECT_EQ(At(MenuCol(4), MenuRow(6), 8), " X  Exit");
  EXPECT_EQ(At(MenuCol(1), MenuRow(7), 28), std::string(28, ' '));
}

TEST_F(EmpireMenuTest, BrowsingWrapsAndNeverChangesTheOwnPlanet) {
  PlanetRecord a = NewPlanet("Alpha", "Boss"), b = NewPlanet("Beta", "Other"), c = NewPlanet("Gamma", "Third");
  b.locationX = 10;  // the same square as Alpha
  c.locationX = 13;
  c.locationY = 24;
  struct Case {
    int current;
    std::string keys;
    std::string shown;
    std::string distance;
  } cases[] = {
      {0, "", "Alpha", " 0"},
      {0, "n", "Beta", " 0"},   // another planet on the same square
      {0, "nn", "Gamma", " 5"},
      {2, "n", "Alpha", " 5"},  // the last planet's next is the first
      {0, "p", "Gamma", " 5"},  // the first planet's previous is the last
      {1, "pp", "Gamma", " 5"},
      {0, "j22\r", "Gamma", " 5"},
      {2, "j\r", "Alpha", " 5"},
      {0, "nja", "Beta", " 0"},  // an aborted jump keeps the planet shown
      {0, "nja" "n", "Gamma", " 5"},  // ... and its place in the list
      {0, "2\r", "Gamma", " 5"},       // ENTER on the second row is P
  };
  for (const Case& t : cases) {
    MakeGame({a, b, c}, t.current);
    const PlanetRecord before = ctx.planet;
    screen.FeedCp437("\x1b[2J");
    EXPECT_TRUE(Run(Played(PlanetReport), t.keys + "x")) << t.keys;
    EXPECT_EQ(At(ContentCol(19), ContentRow(1), 21), (t.shown + std::string(21 - t.shown.size(), ' '))) << t.keys;
    EXPECT_EQ(At(ContentCol(28), ContentRow(4), 2), t.distance) << t.keys;
    EXPECT_EQ(At(ContentCol(2), ContentRow(3), 10), "Last Turn:") << t.keys;
    EXPECT_EQ(ctx.planet.planetName, before.planetName);
    EXPECT_EQ(ctx.planet.leaderAlias, before.leaderAlias);
    EXPECT_EQ(RecordBytes(ctx.planet), RecordBytes(before));
  }
}

TEST_F(EmpireMenuTest, SwitchingOnlyToAPlanetOfTheSameOwner) {
  const PlanetRecord a = NewPlanet("Alpha", "Boss"), b = NewPlanet("Beta", "Other");
  PlanetRecord c = NewPlanet("Gamma", "Boss");
  c.newNewsFlag = 1;
  struct Case {
    std::string keys;
    std::string playing;  // the planet played afterwards
    bool refused;
    bool stored;          // the planet played before was written back
  } cases[] = {
      {"22\r", "Gamma", false, true},
      {"2\r", "Alpha", true, false},  // Beta belongs to another leader
      {"\r", "Alpha", false, true},   // the planet already played: kept and stored
      {"2a", "Alpha", false, false},   // aborted
  };
  for (const Case& t : cases) {
    MakeGame({a, b, c});
    ctx.planet.credits = 4242;  // changed in memory only, so far
    screen.FeedCp437("\x1b[2J");
    EXPECT_TRUE(Run(Played(SwitchPlanet), t.keys)) << t.keys;
    EXPECT_EQ(ctx.planet.planetName, t.playing) << t.keys;
    EXPECT_EQ(Stored(0).credits, t.stored ? 4242 : 10000) << t.keys;
    EXPECT_EQ(Stored(1).credits, 10000);
    if (t.playing == "Gamma") {
      EXPECT_EQ(RecordBytes(ctx.planet), RecordBytes(c));
    }
    // The arrival tabs follow the planet played: Gamma has news waiting.
    EXPECT_EQ(screen.Blink(69, 3), t.playing == "Gamma") << t.keys;
    EXPECT_EQ(At(68, 3, 6), t.keys == "2a" || t.refused ? std::string(6, ' ') : " News ") << t.keys;
    EXPECT_EQ(At(ContentCol(10), ContentRow(5), 31), "Choose the Planet to Switch to:");
    EXPECT_EQ(screen.Foreground(ContentCol(40), ContentRow(5)), 1);
    EXPECT_EQ(At(ContentCol(8), ContentRow(3), 35), t.refused ? "You Arent the Owner of that Planet!" : std::string(35, ' '))
        << t.keys;
    if (t.refused) {
      EXPECT_EQ(screen.Foreground(ContentCol(8), ContentRow(3)), 1);
    }
    // The picker's brackets are gone from a chosen row, and after an abort too:
    // a list no longer chosen from shows no cursor.
    const int row = t.keys == "2a" ? 9 : (t.playing == "Gamma" ? 10 : (t.refused ? 9 : 8));
    EXPECT_EQ(At(ContentCol(12), ContentRow(row), 4), std::string(" ") + At(ContentCol(13), ContentRow(row), 2) + " ")
        << t.keys;
  }
}

// A damaged game record that lists no planet: the picker still hands back
// number 1, but slot 0 is not a listed planet, so play stays where it is
// (switching would drop the changes made so far, as nothing unlisted is stored).
TEST_F(EmpireMenuTest, SwitchingWithNoPlanetListedKeepsThePlanetPlayed) {
  MakeGame({NewPlanet("Alpha", "Boss")});
  ctx.record.playerCount = 0;
  ctx.planet.credits = 4242;
  EXPECT_TRUE(Run(Played(SwitchPlanet), "\r"));
  EXPECT_EQ(ctx.planet.credits, 4242);
  EXPECT_EQ(Stored(0).credits, 10000);
  EXPECT_EQ(Content(8, 3, 35), "You Arent the Owner of that Planet!");
}

TEST_F(EmpireMenuTest, SwitchingInTwoColumnsErasesTheBracketsThere) {
  std::vector<PlanetRecord> planets;
  for (int i = 1; i <= 12; ++i) planets.push_back(NewPlanet("Planet" + std::to_string(i), i == 12 ? "Boss" : "X"));
  MakeGame(planets, 11);
  // Down past planet 10 to the right column, down again to planet 12: itself.
  EXPECT_TRUE(Run(Played(SwitchPlanet), std::string(11, '2') + "\r"));
  EXPECT_EQ(ctx.planet.planetName, "Planet12");
  EXPECT_EQ(At(ContentCol(26), ContentRow(9), 4), " 12 ");
  MakeGame(planets, 11);
  EXPECT_TRUE(Run(Played(SwitchPlanet), "2\r"));
  EXPECT_EQ(At(ContentCol(1), ContentRow(9), 4), "  2 ");
  EXPECT_EQ(At(ContentCol(8), ContentRow(3), 35), "You Arent the Owner of that Planet!");
}

}  // namespace

namespace {

// Browsing from a planet with wide figures to one with narrow ones leaves
// nothing of the wide ones, and a building count ends at column 26 whatever
// the stock's width.
TEST_F(EmpireMenuTest, ReportValuesReplaceWiderOnesWhole) {
  PlanetRecord wide = NewPlanet("Wide", "Boss");
  wide.oil = 12345;
  wide.oilRigs = 3;
  wide.credits = 123456789;
  wide.population = 1234567;
  wide.electronics = 12345;
  wide.abms = 12345;
  PlanetRecord narrow = NewPlanet("Narrow", "Other");
  narrow.oil = 5;
  narrow.oilRigs = 1;
  narrow.credits = 10000;
  narrow.population = 5;
  narrow.electronics = 1;
  narrow.abms = 2;
  MakeGame({wide, narrow});

  EXPECT_TRUE(Run(Played(PlanetReport), "x"));
  EXPECT_EQ(At(ContentCol(10), ContentRow(13), 25), "Oil:12345       3 Well(s)");
  EXPECT_EQ(At(ContentCol(41), ContentRow(5), 10), "123456789 ");

  EXPECT_TRUE(Run(Played(PlanetReport), "nx"));
  EXPECT_EQ(At(ContentCol(10), ContentRow(13), 25), "Oil:   5        1 Well(s)");
  EXPECT_EQ(At(ContentCol(35), ContentRow(5), 16), "dits:    10000  ");
  EXPECT_EQ(At(ContentCol(6), ContentRow(5), 26), "Population:       5       ");
  EXPECT_EQ(At(ContentCol(4), ContentRow(19), 11), "Elec:  1   ");
  EXPECT_EQ(At(ContentCol(26), ContentRow(19), 11), "ABMs:  2   ");
}

}  // namespace
