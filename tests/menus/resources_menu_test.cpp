/*
 * Plays scripted callers through the resources menu and checks the screen, the planet in memory
 * and the planet record in storage. Keys and Then only queue: keys and checks line up in order,
 * and nothing runs until ResourcesMenu is called, so a check sees the screen as it stands after
 * the keys queued before it. StorePlanet has to come before the call so that storage matches the
 * planet in ctx. Each script ends with a choice of Main Menu, which lets the call return, and the
 * empty script afterwards shows that no key or check was left unreached. Stored reads the saved
 * record back, which tells a change held in memory from one that was saved.
 */
#include "menus/resources_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "economy_fixture.h"

namespace {

using ResourcesTest = EconomyScreenTest;

TEST_F(ResourcesTest, MenuDrawsItsItemsAndIgnoresOtherKeys) {
  StorePlanet();
  // Neither z nor q is an item of this menu, so both must be read and dropped with the highlight
  // still on the first row.
  Keys("zq");
  Then([&] {
    EXPECT_EQ(At(2, 3, 28), "\xC4\xC4\xC4\xC4\xC4\xB4 Resources Menu \xC3\xC4\xC4\xC4\xC4\xC4");
    EXPECT_EQ(screen.Background(9, 3), 4);
    EXPECT_EQ(At(MenuCol(4), MenuRow(3), 23), "[A] Advance Technology ");
    EXPECT_EQ(At(MenuCol(4), MenuRow(4), 23), " B  Buy Satelite       ");
    EXPECT_EQ(At(MenuCol(4), MenuRow(7), 23), " I  Increase Population");
    EXPECT_EQ(At(MenuCol(4), MenuRow(8), 23), " M  Main Menu          ");
    // The hot letter and the item's text are coloured apart: column 5 holds the letter, column 8
    // the start of the words.
    EXPECT_EQ(screen.Foreground(MenuCol(5), MenuRow(5)), 6);
    EXPECT_EQ(screen.Foreground(MenuCol(8), MenuRow(5)), 7);
    EXPECT_EQ(At(MenuCol(4), MenuRow(9), 21), std::string(21, ' '));
    EXPECT_EQ(At(MenuCol(4), MenuRow(10), 21), "Major Resource: Oil  ");
    for (int y = 1; y <= 20; ++y) EXPECT_EQ(Content(1, y, 50), std::string(50, ' ')) << y;  // nothing ran
  });
  Keys("22222\r");  // ENTER on the sixth row: Main Menu
  ResourcesMenu(ctx);
  EXPECT_TRUE(script.empty());
}

// Walks one visit to the technology screen from 3 points down to 0, with two refusals on the way.
// The selection stays where the last key left it, so each group of keys moves on from the row
// before: 2 goes down a row, 8 goes up.
TEST_F(ResourcesTest, AdvanceTechnologyRaisesAndRefuses) {
  // Three points pay for exactly two raises: General at 1 leaves 2, then Medical at 2 leaves 0, so
  // the last step finds nothing to spend.
  ctx.planet.techPoints = 3;
  ctx.planet.generalTech = 9;
  ctx.planet.militaryTech = 255;
  ctx.planet.manufacturingTech = 40;
  ctx.planet.medicalTech = 12;
  StorePlanet();
  Keys("a");
  Then([&] {
    EXPECT_EQ(Content(16, 2, 16), "Tech Points:   3");
    EXPECT_EQ(Content(7, 3, 37), "General:   9            Military: 255");
    EXPECT_EQ(Content(7, 4, 37), "Medical:  12       Manufacturing:  40");
    // The label, its colon and the figure have separate colours; with the text starting at column
    // 7, the colon falls on 14 and the one-digit level on 18.
    EXPECT_EQ(screen.Foreground(ContentCol(7), ContentRow(3)), 3);
    EXPECT_EQ(screen.Foreground(ContentCol(14), ContentRow(3)), 1);
    EXPECT_EQ(screen.Foreground(ContentCol(18), ContentRow(3)), 7);
    EXPECT_EQ(Content(15, 6, 22), "Raise which Technology");
    EXPECT_EQ(Content(16, 8, 18), "Cost    Technology");
    EXPECT_EQ(screen.Foreground(ContentCol(16), ContentRow(8)), 6);
    // The costs shown fit level / 10 + 1 with a ceiling of 5: level 9 costs 1, 12 costs 2, 40
    // costs 5, and 255 still costs 5. The brackets mark the selected row.
    EXPECT_EQ(Content(17, 9, 14), "[1] \xFE  General");
    EXPECT_EQ(Content(17, 10, 15), " 5  \xFE  Military");
    EXPECT_EQ(Content(17, 11, 20), " 5  \xFE  Manufacturing");
    EXPECT_EQ(Content(17, 12, 14), " 2  \xFE  Medical");
    EXPECT_EQ(screen.Foreground(ContentCol(21), ContentRow(9)), 4);
    EXPECT_EQ(screen.Foreground(ContentCol(24), ContentRow(9)), 3);
    EXPECT_EQ(Content(14, 14, 21), "[Q] to Quit When Done");
    EXPECT_EQ(Content(18, 15, 13), "[H] for Hints");
    EXPECT_EQ(Content(17, 16, 16), "[ENTER] Advances");
  });
  Keys("\r");  // General 9 -> 10 for 1 point; the cost becomes 2
  Then([&] {
    EXPECT_EQ(ctx.planet.generalTech, 10);
    EXPECT_EQ(ctx.planet.techPoints, 2);
    EXPECT_EQ(Content(16, 2, 16), "Tech Points:   2");
    EXPECT_EQ(Content(7, 3, 12), "General:  10");
    // Level 10 is the first one priced at 2, so the raise has to redraw the cost as well as the
    // level and the points.
    EXPECT_EQ(Content(17, 9, 3), "[2]");
  });
  Keys("2\r");  // Military at 255: refused, nothing taken
  Then([&] {
    EXPECT_EQ(ctx.planet.militaryTech, 255);
    EXPECT_EQ(ctx.planet.techPoints, 2);
    // The refusal has a row of its own below the legends, which stay.
    EXPECT_EQ(Content(10, 18, 26), "Technology At Its Highest!");
    EXPECT_EQ(Content(17, 16, 16), "[ENTER] Advances");
    // A level of three digits is rewritten where the summary shows it.
    EXPECT_EQ(Content(37, 3, 7), "ry: 255");
    EXPECT_EQ(Content(44, 3, 1), " ");
  });
  Keys("22\r");  // Medical 12 costs 2: exactly the points left
  Then([&] {
    EXPECT_EQ(ctx.planet.medicalTech, 13);
    EXPECT_EQ(ctx.planet.techPoints, 0);
    EXPECT_EQ(Content(7, 4, 12), "Medical:  13");
    EXPECT_EQ(Content(16, 2, 16), "Tech Points:   0");
    EXPECT_EQ(Content(10, 18, 26), std::string(26, ' '));  // the next key took the refusal away
  });
  Keys("8\r");  // Manufacturing 40 costs 5
  Then([&] {
    EXPECT_EQ(ctx.planet.manufacturingTech, 40);
    EXPECT_EQ(Content(10, 18, 26), "Not Enough Science Points!");
    EXPECT_EQ(Content(17, 16, 16), "[ENTER] Advances");
    EXPECT_EQ(Content(41, 4, 3), " 40");
    EXPECT_EQ(Stored().generalTech, 9);  // saved only when the screen is left
  });
  Keys("q");
  Then([&] {
    // Leaving with Q writes the record, so storage now holds both raises and the two refused
    // levels as they were.
    const PlanetRecord s = Stored();
    EXPECT_EQ(s.generalTech, 10);
    EXPECT_EQ(s.militaryTech, 255);
    EXPECT_EQ(s.medicalTech, 13);
    EXPECT_EQ(s.manufacturingTech, 40);
    EXPECT_EQ(s.techPoints, 0);
    EXPECT_EQ(Content(17, 11, 3), " 5 ");  // the brackets are gone
    EXPECT_EQ(Content(16, 2, 16), "Tech Points:   0");  // the screen stays
  });
  Keys("m");
  ResourcesMenu(ctx);
  EXPECT_TRUE(script.empty());
}

// Goes through the four hint pages, turning each with a different key. The pages come in the order
// General, Military, Manufacturing, Medical.
TEST_F(ResourcesTest, HintPagesThenTheTechnologyScreenAgain) {
  StorePlanet();
  Keys("ah");
  Then([&] {
    EXPECT_EQ(Content(20, 3, 12), "General Tech");
    EXPECT_EQ(screen.Foreground(ContentCol(20), ContentRow(3)), 3);
    EXPECT_EQ(Content(2, 5, 38), "This technology is a catch-all.  It is");
    EXPECT_EQ(Content(2, 11, 45), "from that, it is sort of a \"Luck\".  It can be");
    EXPECT_EQ(Content(2, 16, 24), "the turns of protection.");
    EXPECT_EQ(screen.Foreground(ContentCol(2), ContentRow(5)), 7);
    EXPECT_EQ(Content(17, 19, 17), "Any Key Continues");
  });
  Keys("\r");
  Then([&] {
    EXPECT_EQ(Content(20, 3, 13), "Military Tech");
    EXPECT_EQ(Content(2, 13, 35), "plays a major role in your defence.");
  });
  // On the technology screen q would quit and h would open the hints; on a hint page both must do
  // no more than turn to the next one.
  Keys("q");
  Then([&] {
    EXPECT_EQ(Content(15, 3, 18), "Manufacturing Tech");
    EXPECT_EQ(Content(2, 11, 9), "benefits.");
  });
  Keys("h");
  Then([&] {
    EXPECT_EQ(Content(20, 3, 12), "Medical Tech");
    EXPECT_EQ(Content(2, 12, 29), "if we had a cure for Cancer?)");
  });
  Keys(" ");
  // After the last page the technology screen is drawn again in full, with no text of the hint
  // page left, and it is still active: it takes the q below before the menu gets its m.
  Then([&] {
    EXPECT_EQ(Content(15, 6, 22), "Raise which Technology");
    EXPECT_FALSE(screen.Contains("Any Key Continues"));
  });
  Keys("qm");
  ResourcesMenu(ctx);
  EXPECT_TRUE(script.empty());
}

TEST_F(ResourcesTest, BuySatelite) {
  struct Case {
    // Stocks before the purchase. The price is 10 oil, 10 ore, 10 exotics and 15,000 credits, and
    // the first row holds exactly that, so equal stock must be enough; the last two rows each fall
    // short by a single unit.
    int32_t oil, ore, exotics, credits;
    // Keys typed after b. The x before the y is no answer and must leave the question open; the
    // refused rows have none, since no question is asked there.
    std::string keys;
    bool bought;
    std::string message;  // at (10,18), or empty
  } cases[] = {
      {10, 10, 10, 15000, "xy", true, ""},
      {50, 50, 50, 20000, "n", false, ""},
      {10, 9, 10, 15000, "", false, "You do not have enough resources."},
      {10, 10, 10, 14999, "", false, "You do not have enough resources."},
  };
  for (const Case& c : cases) {
    ctx.planet = PlanetRecord{};
    ctx.planet.planetName = "Terra";
    ctx.planet.oil = c.oil;
    ctx.planet.ore = c.ore;
    ctx.planet.exotics = c.exotics;
    ctx.planet.credits = c.credits;
    ctx.planet.satellites = 2;
    StorePlanet();
    // Drops whatever a failed case left queued, so that its keys and checks cannot run in the next
    // one. The checks refer to this pass's case and must not outlive it.
    script.clear();
    Keys("b" + c.keys);
    Then([&] {
      EXPECT_EQ(Content(20, 3, 9), "Satelites");
      EXPECT_EQ(Content(5, 5, 42), "\"Satelites\" were originally large, totally");
      EXPECT_EQ(Content(2, 13, 39), "comfortable home for about 5000 people.");
      EXPECT_EQ(Content(2, 16, 19), "and 15,000 credits.");
      if (c.message.empty()) {
        EXPECT_EQ(Content(12, 18, 26), "Purchase a Satelite? (Y/N)");
        EXPECT_EQ(Content(20, 19, 5), c.bought ? "Done!" : "     ");
      } else {
        EXPECT_EQ(Content(10, 18, 33), c.message);
        EXPECT_EQ(screen.Foreground(ContentCol(10), ContentRow(18)), 1);
      }
    });
    Keys("m");
    ResourcesMenu(ctx);
    EXPECT_TRUE(script.empty());
    const PlanetRecord s = Stored();
    EXPECT_EQ(s.satellites, c.bought ? 3 : 2) << c.credits;
    EXPECT_EQ(s.credits, c.bought ? c.credits - 15000 : c.credits);
    EXPECT_EQ(s.oil, c.bought ? c.oil - 10 : c.oil);
    EXPECT_EQ(s.ore, c.bought ? c.ore - 10 : c.ore);
    EXPECT_EQ(s.exotics, c.bought ? c.exotics - 10 : c.exotics);
    // The planet in memory must agree with the saved one after a purchase and after a refusal
    // alike.
    EXPECT_EQ(ctx.planet.satellites, s.satellites);
  }
}

// Three runs on one planet, each at the edge of an integer field. The first two are refused and
// must take nothing, which is why the third can still count on 100000 credits.
TEST_F(ResourcesTest, NoSateliteHealingOrAdvertisingPastTheirFields) {
  // The satellite count is 16 bits: at 32767 there is none to add.
  ctx.planet = PlanetRecord{};
  ctx.planet.planetName = "Terra";
  ctx.planet.oil = ctx.planet.ore = ctx.planet.exotics = 100;
  ctx.planet.credits = 100000;
  ctx.planet.satellites = 32767;
  StorePlanet();
  Keys("b");
  Then([&] { EXPECT_EQ(Content(10, 18, 37), "No room is left for another Satelite."); });
  // The y would buy if the question were open; the unchanged count and credits show that it buys
  // nothing.
  Keys("ym");
  ResourcesMenu(ctx);
  EXPECT_EQ(Stored().satellites, 32767);
  EXPECT_EQ(Stored().credits, 100000);

  // Healing that would carry the population past its field is refused.
  ctx.planet.population = 2147483000;
  // The population has room for 647 more before 2147483647, so 1000 healed people do not fit. The
  // credits are ample, which leaves the population as the only ground for refusal.
  ctx.planet.diseasedPop = 1000;
  ctx.planet.medicalTech = 100;
  StorePlanet();
  Keys("h" "y");
  Then([&] { EXPECT_EQ(Content(10, 17, 32), "The planet cannot hold them all!"); });
  Keys("m");
  ResourcesMenu(ctx);
  EXPECT_EQ(Stored().population, 2147483000);
  EXPECT_EQ(Stored().diseasedPop, 1000);
  EXPECT_EQ(Stored().credits, 100000);

  // Advertising stops where the people in route would pass their field
  // (rate 10 people per 100 credits: room for 200 credits' worth).
  ctx.planet.population = 5000;
  ctx.planet.contentment = 0;
  ctx.planet.popInRoute = 2147483647 - 20;
  StorePlanet();
  // Each 6 adds 50 credits, so five presses ask for 250, which would bring 25 people. Only 20 fit,
  // so the amount stays at 200 and the field ends exactly at its maximum.
  Keys("i" "66666\r" "y" "m");
  ResourcesMenu(ctx);
  EXPECT_EQ(Stored().popInRoute, 2147483647);
  EXPECT_EQ(Stored().credits, 100000 - 200);
}

// Checks the price of healing against the medical level, and each way the screen can end. For 100
// diseased people the price per head is 20 at level 0, 7 at level 50 and 1 at level 100; level 101
// goes back to 20.
TEST_F(ResourcesTest, HealPopulation) {
  struct Case {
    int32_t diseased;
    uint8_t medical;
    // With 699 credits against a cost of 700 the price and the question are still shown, and the
    // refusal comes only after the y.
    int32_t credits;
    std::string keys;
    std::string cost;     // shown at (37,14), empty when not asked
    std::string message;  // the outcome's text and where it stands
    int col, row;
    bool healed;
  } cases[] = {
      {100, 0, 5000, "y", "2000", "Done!", 20, 17, true},
      {100, 100, 5000, "zy", "100", "Done!", 20, 17, true},
      {100, 101, 5000, "y", "2000", "Done!", 20, 17, true},
      {100, 50, 699, "y", "700", "Not enough credits!", 10, 17, false},
      {100, 50, 5000, "n", "700", "", 0, 0, false},
      {0, 50, 5000, "", "", "You have No Diseased People.", 10, 18, false},
  };
  for (const Case& c : cases) {
    ctx.planet = PlanetRecord{};
    ctx.planet.planetName = "Terra";
    ctx.planet.population = 4000;
    ctx.planet.diseasedPop = c.diseased;
    ctx.planet.medicalTech = c.medical;
    ctx.planet.credits = c.credits;
    StorePlanet();
    script.clear();
    Keys("h" + c.keys);
    Then([&] {
      EXPECT_EQ(Content(15, 3, 15), "Heal Population");
      EXPECT_EQ(Content(2, 11, 24), "unhappy your people get.");
      if (!c.cost.empty()) {
        // The fixed text is 35 characters long, which puts the figure at column 37; the one extra
        // column checks that a space follows the last digit.
        EXPECT_EQ(Content(2, 14, 35 + static_cast<int>(c.cost.size()) + 1),
                  "To heal your population will cost: " + c.cost + " ");
        EXPECT_EQ(screen.Foreground(ContentCol(37), ContentRow(14)), 7);
        EXPECT_EQ(Content(12, 16, 27), "Heal your Population? (Y/N)");
      }
      if (!c.message.empty()) {
        EXPECT_EQ(Content(c.col, c.row, static_cast<int>(c.message.size())), c.message);
        EXPECT_EQ(screen.Foreground(ContentCol(c.col), ContentRow(c.row)), 1);
      } else {
        // Answering n must leave the row of the outcome entirely empty.
        EXPECT_EQ(screen.Row(ContentRow(17)).size(), 0u);
      }
    });
    Keys("m");
    ResourcesMenu(ctx);
    EXPECT_TRUE(script.empty());
    const PlanetRecord s = Stored();
    // std::stoi throws on an empty string, so the case that shows no cost is taken as 0.
    const int32_t cost = c.cost.empty() ? 0 : std::stoi(c.cost);
    EXPECT_EQ(s.credits, c.healed ? c.credits - cost : c.credits) << c.medical;
    // Healed people join the healthy population, 4000 + 100 = 4100, and the diseased count drops
    // to zero as a whole; there is no partial healing in these cases.
    EXPECT_EQ(s.population, c.healed ? 4000 + c.diseased : 4000);
    EXPECT_EQ(s.diseasedPop, c.healed ? 0 : c.diseased);
  }
}

// One point of contentment costs one unit each of oil, ore and exotics. The amount is therefore
// held to the smallest stock, and also to what the 16-bit count can still take: 32767 - 32765 = 2,
// even with three presses.
TEST_F(ResourcesTest, RaiseContentment) {
  struct Case {
    int32_t oil, ore, exotics;
    int16_t contentment;
    // Typed once the screen is up. In "6664x\rn" three raises and one lowering give 2, the x is
    // ignored, and the n then takes nothing. In "64q" the amount is back at 0, so q leaves without
    // a question.
    std::string keys;
    std::string shown;  // the amount when the question comes (or at the end)
    bool asked;
    int32_t raised;
  } cases[] = {
      {100, 5, 100, 50, "6666666\ry", "  5", true, 5},  // the smallest stock is the limit
      {100, 100, 100, 50, "666qy", "  3", true, 3},     // Q with an amount still asks
      {100, 100, 100, 50, "6664x\rn", "  2", true, 0},
      {100, 100, 100, 50, "64q", "  0", false, 0},
      {0, 100, 100, 50, "66\r", "  0", false, 0},
      {100000, 100000, 100000, 32765, "666\ry", "  2", true, 2},  // the 16-bit count stays whole
  };
  for (const Case& c : cases) {
    ctx.planet = PlanetRecord{};
    ctx.planet.planetName = "Terra";
    ctx.planet.oil = c.oil;
    ctx.planet.ore = c.ore;
    ctx.planet.exotics = c.exotics;
    ctx.planet.contentment = c.contentment;
    StorePlanet();
    script.clear();
    Keys("r");
    // This check is queued ahead of the case's own keys, so it sees the untouched screen with the
    // amount at 0.
    Then([&] {
      EXPECT_EQ(Content(15, 3, 17), "Raise Contentment");
      EXPECT_EQ(Content(2, 8, 10), "resources.");
      EXPECT_EQ(Content(10, 11, 25), "Raise Contentment By:   0");
      EXPECT_EQ(screen.Foreground(ContentCol(30), ContentRow(11)), 1);
      EXPECT_EQ(Content(12, 13, 24), "6 Increases, 4 Decreases");
      EXPECT_EQ(screen.Foreground(ContentCol(12), ContentRow(13)), 1);
      EXPECT_EQ(screen.Foreground(ContentCol(13), ContentRow(13)), 7);
      EXPECT_EQ(Content(20, 14, 7), "Q Quits");
    });
    Keys(c.keys);
    Then([&] {
      EXPECT_EQ(Content(32, 11, 3), c.shown) << c.keys;
      // The question depends on the amount and not on the key that ended the entry: ENTER and Q
      // both ask when it is above 0, and neither does at 0.
      EXPECT_EQ(Content(14, 18, 19), c.asked ? "Are You Sure? (Y/N)" : std::string(19, ' ')) << c.keys;
      EXPECT_EQ(Content(20, 19, 5), c.raised > 0 ? "Done!" : "     ") << c.keys;
    });
    Keys("m");
    ResourcesMenu(ctx);
    EXPECT_TRUE(script.empty()) << c.keys;
    const PlanetRecord s = Stored();
    EXPECT_EQ(s.contentment, c.contentment + c.raised) << c.keys;
    EXPECT_EQ(s.oil, c.oil - c.raised);
    EXPECT_EQ(s.ore, c.ore - c.raised);
    EXPECT_EQ(s.exotics, c.exotics - c.raised);
  }
}

// Advertising turns credits into people in route, in steps of 50 credits. At 40 people per 100
// credits, 150 credits bring 150 * 40 / 100 = 60.
TEST_F(ResourcesTest, IncreasePopulation) {
  struct Case {
    // With 120 credits the third press would reach 150 and is dropped, so the amount stays at 100
    // and is not cut to 120. With 30 even the first step is too much, and ENTER at 0 ends without
    // a question.
    int32_t credits;
    std::string keys;
    std::string shown;
    int32_t spent, arriving;
  } cases[] = {
      {1000, "666\ry", "  150", 150, 60},   // rate 40: 150 credits bring 60
      {120, "666\ry", "  100", 100, 40},    // a raise past the credits is not made
      {1000, "6664q" "y", "  100", 100, 40},
      {1000, "66\rn", "  100", 0, 0},
      {30, "6\r", "    0", 0, 0},
  };
  for (const Case& c : cases) {
    ctx.planet = PlanetRecord{};
    ctx.planet.planetName = "Terra";
    ctx.planet.population = 5000;
    ctx.planet.popInRoute = 0;
    // Contentment sets the rate: 2 gives the 40 people that the text below quotes, while 0 gives
    // 10 in the advertising run further up, with the same population.
    ctx.planet.contentment = 2;
    ctx.planet.credits = c.credits;
    StorePlanet();
    script.clear();
    Keys("i");
    Then([&] {
      EXPECT_EQ(Content(14, 3, 19), "Increase Population");
      EXPECT_EQ(Content(2, 9, 46), "to your planet.  For each 100 credits that you");
      EXPECT_EQ(Content(2, 10, 40), "spend on advertising, you should get 40 ");
      EXPECT_EQ(Content(2, 11, 30), "people heading to your planet.");
      EXPECT_EQ(Content(14, 13, 21), "Spend How Much:     0");
      EXPECT_EQ(Content(12, 15, 24), "6 Increases, 4 Decreases");
      EXPECT_EQ(Content(20, 16, 7), "Q Quits");
    });
    Keys(c.keys);
    Then([&] { EXPECT_EQ(Content(30, 13, 5), c.shown) << c.keys; });
    Keys("m");
    ResourcesMenu(ctx);
    EXPECT_TRUE(script.empty()) << c.keys;
    const PlanetRecord s = Stored();
    EXPECT_EQ(s.credits, c.credits - c.spent) << c.keys;
    // The people bought are counted in popInRoute, which started at 0 here, so it must equal the
    // arrivals of this one campaign.
    EXPECT_EQ(s.popInRoute, c.arriving) << c.keys;
  }
}

}  // namespace
