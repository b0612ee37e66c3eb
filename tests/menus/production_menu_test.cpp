/*
 * Drives ProductionMenu, with its construction and demolition tables, through a script that is
 * filled first and played later. Keys queues keystrokes and Then queues checks that look at the
 * screen or the stored planet at that point of the script; they run only once ProductionMenu is
 * called. Plain assignments in a test therefore take effect before the first key. An empty script
 * afterwards proves that the menu consumed the lot, and ctx.planet then holds the final state,
 * while Stored() shows what has been saved.
 */
#include "menus/production_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "economy_fixture.h"

namespace {

using ProductionTest = EconomyScreenTest;

// Filled by position, so the order oil, ore, exotics, electronics, credits must match the braces
// in the tests.
struct Stock {
  int32_t oil, ore, exotics, electronics, credits;
};

void SetStock(PlanetRecord& p, const Stock& s) {
  p.oil = s.oil;
  p.ore = s.ore;
  p.exotics = s.exotics;
  p.electronics = s.electronics;
  p.credits = s.credits;
}

TEST_F(ProductionTest, MenuLettersCursorAndSaving) {
  ctx.planet.credits = 500;
  StorePlanet();
  ctx.planet.credits = 777;  // a change not yet saved
  // z is not a menu letter. With 500 stored and 777 in memory, the stored figure tells whether a
  // key caused a save.
  Keys("z");
  Then([&] {
    EXPECT_EQ(At(2, 3, 28), "\xC4\xC4\xC4\xC4\xC4\xB4 Production Menu \xC3\xC4\xC4\xC4\xC4");
    EXPECT_EQ(screen.Foreground(2, 3), 4);
    EXPECT_FALSE(screen.Bold(2, 3));
    EXPECT_EQ(screen.Background(8, 3), 4);
    EXPECT_TRUE(screen.Bold(10, 3));
    EXPECT_EQ(At(MenuCol(4), MenuRow(3), 21), "   [C] Construction  ");
    EXPECT_EQ(At(MenuCol(4), MenuRow(4), 21), "    D  Demolition    ");
    EXPECT_EQ(At(MenuCol(4), MenuRow(5), 21), "    M  Main Menu     ");
    // From column 4, four characters precede the D, putting the hot key at column 8 and the
    // label's first letter at 11; the two have different colours.
    EXPECT_EQ(screen.Foreground(MenuCol(8), MenuRow(4)), 6);
    EXPECT_EQ(screen.Foreground(MenuCol(11), MenuRow(4)), 7);
    EXPECT_EQ(At(MenuCol(4), MenuRow(6), 21), std::string(21, ' '));
    EXPECT_EQ(Stored().credits, 500);  // an ignored key saves nothing
  });
  Keys("2\r");  // ENTER on the second row: Demolition
  Then([&] { EXPECT_EQ(Content(1, 3, 48), "     Type         Cur Amt Oil Ore Exo Elec Cost "); });
  Keys("q");
  Then([&] { EXPECT_EQ(Stored().credits, 777); });  // saved on leaving the table
  ctx.planet.credits = 777;
  Keys("m");
  ProductionMenu(ctx);
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(Stored().credits, 777);
}

TEST_F(ProductionTest, ConstructionTableAndBuildDialogue) {
  // Three ABMs at 2 oil, 3 ore, 4 exotics, 1 electronics and 250 credits each turn 100, 100, 100,
  // 10 and 10000 into 94, 91, 88, 7 and 9250.
  SetStock(ctx.planet, {100, 100, 100, 10, 10000});
  ctx.planet.abms = 5;
  ctx.planet.oilRigs = 2;
  StorePlanet();
  Keys("c");
  Then([&] {
    EXPECT_EQ(Content(1, 3, 48), "     Type         Cur Amt Oil Ore Exo Elec Cost ");
    EXPECT_TRUE(screen.Bold(ContentCol(6), ContentRow(3)));
    EXPECT_EQ(screen.Foreground(ContentCol(6), ContentRow(3)), 7);
    EXPECT_EQ(Content(1, 4, 48), "    \xDA" + std::string(12, '\xC4') + "\xC2" + std::string(7, '\xC4') + "\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(screen.Foreground(ContentCol(5), ContentRow(4)), 1);
    // The literals are split after \xB3 because a hex escape swallows the hex digits that follow:
    // the E of Electronics, the A of ABM or the 1 of 1000 would become part of it.
    EXPECT_EQ(Content(1, 5, 48), " [\xFE]\xB3" "Electronics \xB3  10   \xB3 2 \xB3 2 \xB3 3 \xB3  0 \xB3 250\xB3");
    EXPECT_EQ(Content(1, 6, 48), "  \xFE \xB3" "Oil Rig     \xB3   2   \xB3 8 \xB3 8 \xB3 9 \xB3  0 \xB3" "1000\xB3");
    EXPECT_EQ(Content(1, 10, 48), "  \xFE \xB3" "Science Lab \xB3   0   \xB3 3 \xB3 4 \xB3 5 \xB3  2 \xB3" "2000\xB3");
    EXPECT_EQ(Content(1, 12, 48), "  \xFE \xB3" "ABM         \xB3   5   \xB3 2 \xB3 3 \xB3 4 \xB3  1 \xB3 250\xB3");
    EXPECT_EQ(Content(1, 14, 48), "    \xC0" + std::string(12, '\xC4') + "\xC1" + std::string(7, '\xC4') + "\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(screen.Foreground(ContentCol(3), ContentRow(6)), 4);
    EXPECT_EQ(screen.Foreground(ContentCol(5), ContentRow(6)), 1);
    EXPECT_EQ(screen.Foreground(ContentCol(6), ContentRow(6)), 6);
    EXPECT_EQ(screen.Foreground(ContentCol(22), ContentRow(6)), 7);
    EXPECT_EQ(screen.Foreground(ContentCol(28), ContentRow(6)), 3);
    EXPECT_EQ(screen.Foreground(ContentCol(32), ContentRow(6)), 2);
    EXPECT_EQ(screen.Foreground(ContentCol(36), ContentRow(6)), 7);
    EXPECT_EQ(screen.Foreground(ContentCol(41), ContentRow(6)), 3);
    EXPECT_EQ(screen.Foreground(ContentCol(47), ContentRow(6)), 2);
    EXPECT_EQ(Content(20, 18, 15), "[2] Down [8] Up");
    EXPECT_EQ(Content(10, 19, 34), "[ENTER] Selects [H] Help [Q] Quits");
    EXPECT_EQ(screen.Foreground(ContentCol(11), ContentRow(19)), 3);
  });
  Keys("xx2222222\r");  // other keys are ignored; down to ABM
  Then([&] {
    EXPECT_EQ(Content(1, 12, 5), "  \xFE \xB3");  // the brackets are gone
    EXPECT_EQ(Content(20, 16, 19), "Build how many?   0");
    // The scarcest input sets the maximum: oil allows 50, ore 33, exotics 25 and credits 40, but
    // 10 electronics at 1 each allow only 10.
    EXPECT_EQ(Content(24, 17, 8), "(10 Max)");
    EXPECT_EQ(screen.Foreground(ContentCol(24), ContentRow(17)), 1);
    EXPECT_EQ(screen.Foreground(ContentCol(26), ContentRow(17)), 3);
    EXPECT_EQ(Content(1, 18, 43), "       [9/3] Ten [7/1] Most/Least [=] Type ");
    EXPECT_EQ(Content(8, 19, 38), "[4] Lowers  [6] Raises  [ENTER] Builds");
  });
  Keys("66664x");
  Then([&] { EXPECT_EQ(Content(36, 16, 3), "  3"); });
  Keys("\r");
  Then([&] {
    EXPECT_EQ(Content(1, 16, 40), std::string(40, ' '));
    EXPECT_EQ(Content(1, 17, 40), std::string(40, ' '));
    EXPECT_EQ(Content(1, 12, 26), " [\xFE]\xB3" "ABM         \xB3   8   \xB3");  // the cursor stays
    EXPECT_EQ(Content(1, 6, 26), "  \xFE \xB3" "Oil Rig     \xB3   2   \xB3");
    EXPECT_EQ(At(10, 16, 6), "  9250");  // the quick status cash, refreshed
    EXPECT_EQ(Content(10, 19, 7), "[ENTER]");  // the table's legend is back
  });
  Keys("q");
  Then([&] {
    const PlanetRecord s = Stored();
    EXPECT_EQ(s.abms, 8);
    EXPECT_EQ(s.oil, 94);
    EXPECT_EQ(s.ore, 91);
    EXPECT_EQ(s.exotics, 88);
    EXPECT_EQ(s.electronics, 7);
    EXPECT_EQ(s.credits, 9250);
  });
  Keys("m");
  ProductionMenu(ctx);
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(ctx.planet.abms, 8);
}

// The figures the choice depends on: the major resource above the table, the
// food's use and turns below it, drawn anew after food plants are built.
TEST_F(ProductionTest, TableShowsTheMajorResourceAndWhatTheFoodComesTo) {
  // A Food Plant takes 5 ore and 500 credits among its costs, so this stock pays for exactly the
  // 200 plants built below and ends with no ore and no credits.
  SetStock(ctx.planet, {1000, 1000, 1000, 10, 100000});
  ctx.planet.population = 50000;  // 200 a turn
  ctx.planet.food = 1000;
  ctx.planet.foodPlants = 0;
  ctx.planet.majorResource = 2;
  StorePlanet();
  Keys("c");
  Then([&] {
    EXPECT_EQ(Content(16, 1, 24), "Major Resource: Exotics ");
    EXPECT_EQ(Content(4, 15, 40), "Food Use: 200 a turn  Lasts: 5 turn(s)  ");
    EXPECT_EQ(screen.Foreground(ContentCol(4), ContentRow(15)), 3);
    EXPECT_EQ(screen.Foreground(ContentCol(14), ContentRow(15)), 7);
  });
  // Typing takes one Enter to end the number and one to build. Each plant grows 1 food, so 50
  // leave a drain of 200 - 50 = 150, and 1000 / 150 rounds down to 6 turns.
  Keys("2222\r=50\r\r");  // 50 Food Plants, typed
  Then([&] { EXPECT_EQ(Content(4, 15, 40), "Food Use: 200 a turn  Lasts: 6 turn(s)  "); });
  // 15 more make 65 plants, and 1000 / 135 gives 7.
  Keys("\r=150\r\r");  // at most 99 at once: two digits taken, 15
  Then([&] { EXPECT_EQ(Content(4, 15, 40), "Food Use: 200 a turn  Lasts: 7 turn(s)  "); });
  // The stock would pay for 135 plants here, so the limit of 99 is what counts; 1000 / 36 then
  // gives 27.
  Keys("\r7\r");  // the most: 99 more, 164 in all
  Then([&] { EXPECT_EQ(Content(4, 15, 40), "Food Use: 200 a turn  Lasts: 27 turn(s) "); });
  // 164 + 36 = 200 plants match the use exactly. The drain is then zero, so there is no number of
  // turns to divide out and a dash takes its place.
  Keys("\r=36\r\r");  // the plants grow what is eaten
  Then([&] { EXPECT_EQ(Content(4, 15, 40), "Food Use: 200 a turn  Lasts: - turn(s)  "); });
  Keys("qm");
  ProductionMenu(ctx);
  EXPECT_EQ(ctx.planet.foodPlants, 200);
}

// A build is limited by what the stock pays for: 1000 credits at 500 a plant allow 2. Demolition
// returns the materials and charges half the credits, and it leaves at least one Food Plant: with
// 2 plants, 666 removes one, for 250 credits and 4 oil, 5 ore and 3 exotics back.
TEST_F(ProductionTest, CountsStayWithinTheirBounds) {
  struct Case {
    std::string keys;  // from the production menu to the end of the dialogue
    int16_t foodPlants, abms;
    int32_t electronics, credits;
  } cases[] = {
      // Build Food Plants: 2 affordable, 6 pressed five times.
      {"c2222\r66666\r", 3, 5, 10, 1000},
      // Lowering below 0 stays at 0; 0 built changes nothing.
      {"c2222\r444\r", 1, 5, 10, 3000},
      {"c2222\r64\r", 1, 5, 10, 3000},
      // The last Food Plant cannot go: the count stays 0.
      {"d2222\r666\r", 1, 5, 10, 3000},
      {"d2222\r666\r", 2, 5, 10, 3000},
      // Demolish 2 ABMs: 4 oil, 6 ore, 8 exotics and 2 electronics back, 250 credits.
      {"d2222222\r66\r", 1, 3, 12, 3000},
  };
  // wants[i] is the outcome of cases[i]. The loop is bounded by cases alone, so the two lists must
  // grow together and keep the same order.
  struct Want {
    int16_t foodPlants, abms;
    int32_t oil, ore, exotics, electronics, credits;
  } wants[] = {
      {5, 5, 92, 90, 94, 10, 0},
      {1, 5, 100, 100, 100, 10, 3000},
      {1, 5, 100, 100, 100, 10, 3000},
      {1, 5, 100, 100, 100, 10, 3000},
      {1, 5, 104, 105, 103, 10, 2750},
      {1, 1, 104, 106, 108, 14, 2750},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A blank record drops everything the case before left behind, the planet's name included,
    // which is why the name is set again.
    ctx.planet = PlanetRecord{};
    ctx.planet.planetName = "Terra";
    SetStock(ctx.planet, {100, 100, 100, c.electronics, c.credits});
    ctx.planet.foodPlants = c.foodPlants;
    ctx.planet.abms = c.abms;
    StorePlanet();
    script.clear();
    Keys(c.keys + "qm");
    ProductionMenu(ctx);
    EXPECT_TRUE(script.empty()) << c.keys;
    const Want& w = wants[i];
    const PlanetRecord& p = ctx.planet;
    EXPECT_EQ(p.foodPlants, w.foodPlants) << c.keys;
    EXPECT_EQ(p.abms, w.abms) << c.keys;
    EXPECT_EQ(p.oil, w.oil) << c.keys;
    EXPECT_EQ(p.ore, w.ore) << c.keys;
    EXPECT_EQ(p.exotics, w.exotics) << c.keys;
    EXPECT_EQ(p.electronics, w.electronics) << c.keys;
    EXPECT_EQ(p.credits, w.credits) << c.keys;
  }
}

TEST_F(ProductionTest, DemolitionTableAndDialogue) {
  // With no materials at all and 100 credits, only the fee matters: an Oil Rig costs 1000 to build
  // and 500 to take down.
  SetStock(ctx.planet, {0, 0, 0, 0, 100});
  ctx.planet.oilRigs = 5;
  StorePlanet();
  Keys("d");
  Then([&] {
    EXPECT_EQ(Content(1, 6, 48), "  \xFE \xB3" "Oil Rig     \xB3   5   \xB3 8 \xB3 8 \xB3 9 \xB3  0 \xB3 500\xB3");
    EXPECT_EQ(Content(1, 10, 48), "  \xFE \xB3" "Science Lab \xB3   0   \xB3 3 \xB3 4 \xB3 5 \xB3  2 \xB3" "1000\xB3");
    EXPECT_EQ(Content(1, 5, 48).substr(43), " 125\xB3");
  });
  Keys("2\r");
  Then([&] {
    EXPECT_EQ(Content(14, 16, 25), "Disassemble how many?   0");
    EXPECT_EQ(Content(20, 17, 10), std::string(10, ' '));  // no maximum shown
    EXPECT_EQ(Content(2, 19, 44), "[4] Lowers  [6] Raises  [ENTER] Disassembles");
  });
  Keys("6");
  Then([&] { EXPECT_EQ(Content(36, 16, 3), "  0"); });  // 100 credits cannot pay for one
  Keys("\rqm");
  ProductionMenu(ctx);
  EXPECT_EQ(ctx.planet.oilRigs, 5);
  EXPECT_EQ(ctx.planet.credits, 100);
}

TEST_F(ProductionTest, HelpPagesThenTheTableAgain) {
  StorePlanet();
  Keys("ch");
  Then([&] {
    EXPECT_EQ(Content(18, 2, 15), "Production Help");
    EXPECT_EQ(screen.Foreground(ContentCol(18), ContentRow(2)), 3);
    EXPECT_EQ(Content(2, 4, 37), "  In order to produce one item on the");
    EXPECT_EQ(Content(2, 9, 44), "**NOTE**  Several items require electronics,");
    EXPECT_EQ(screen.Foreground(ContentCol(4), ContentRow(9)), 1);
    EXPECT_EQ(Content(12, 10, 26), "which you must first build");
    EXPECT_EQ(Content(2, 13, 19), "and their purposes:");
    EXPECT_EQ(screen.Foreground(ContentCol(20), ContentRow(13)), 1);
    EXPECT_EQ(Content(2, 15, 34), "Electronics: These are required by");
    EXPECT_EQ(Content(2, 17, 39), "used up when you build ATTs, ABMs, etc.");
    EXPECT_EQ(Content(17, 19, 17), "Any Key Continues");
    EXPECT_FALSE(screen.Contains("Cur Amt"));
  });
  Keys(" ");
  Then([&] {
    EXPECT_EQ(Content(2, 4, 41), "Oil Rig, Ore Mine & Exotic Plant: Each of");
    EXPECT_EQ(Content(2, 9, 46), "Food Plant: These each produce 1 unit of food.");
    EXPECT_EQ(Content(2, 16, 40), "be used to raise your technology levels.");
    EXPECT_FALSE(screen.Contains("Several items"));
  });
  Keys("x");
  Then([&] {
    EXPECT_EQ(Content(2, 4, 41), "ATTs: Anti-Troop Turrents - These are you");
    EXPECT_EQ(Content(2, 9, 43), "ABMs: Anti-Ballistic Missiles - These are a");
    EXPECT_EQ(Content(2, 17, 38), "at a time, if ABMs are out of the way.");
  });
  // The last page discards the q. If it reached the table instead, the table would close and the
  // check for its heading would fail.
  Keys("q");  // continues only: the key is discarded
  Then([&] {
    EXPECT_EQ(Content(1, 3, 12), "     Type   ");
    EXPECT_EQ(Content(2, 5, 3), "[\xFE]");
    EXPECT_FALSE(screen.Contains("Any Key Continues"));
  });
  // This q does reach the table and closes it; d and h then open the demolition help, which is a
  // single page, so the one space below returns to its table.
  Keys("qdh");
  Then([&] {
    EXPECT_EQ(Content(18, 2, 15), "Demolition Help");
    EXPECT_EQ(Content(2, 4, 38), "  With Demolition, you pay the cost in");
    EXPECT_EQ(Content(2, 14, 22), "production facilities.");
  });
  Keys(" qm");
  ProductionMenu(ctx);
  EXPECT_TRUE(script.empty());
}

}  // namespace
