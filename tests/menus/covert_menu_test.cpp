/*
 * Plays the covert operations of the menu with scripted keys and pinned random draws, then checks
 * the screen, the stored planets, the messages and the news. A test lists the planets with
 * MakeGame, sets the draws and runs the keys; Stored then reads a planet back by its place in join
 * order. In the scripts b, l, i and j choose an operation, y accepts it, n and p change the
 * target, t makes an attempt, a gives up and m leaves the menu. Failed attempts add up until
 * ReportFailedAttempts turns them into news, so that call has to come before the news is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "menus/covert_menu.h"

namespace {

using namespace attack_menus;

class CovertMenuTest : public AttackMenuTest {
 protected:
  // The fixture also expects the line to be empty afterwards, so a script with a key too many
  // fails even when the screen and the records are right.
  std::string Run(std::string_view keys) { return RunMenu(CovertMenu, keys); }

  // Appends in call order and leaves the recipient's newMessagesFlag alone; a test that needs the
  // flag sets it on the planet before MakeGame stores it.
  void Message(const std::string& from, const std::string& to, const std::string& text) {
    MessageRecord m;
    m.fromPlanet = from;
    m.toPlanet = to;
    m.sentTurn = 3;
    for (auto& l : m.lines) l = " ";
    m.lines[0] = text;
    AppendMessageRecord(ctx, m);
  }
  // Recipients in file order, deleted records included, so a test sees both which messages went
  // and that the others kept their places.
  std::vector<std::string> Recipients() {
    std::vector<std::string> all;
    for (const MessageRecord& m : RecordsIn<MessageRecord>(dir.Read(MessageFileName(ctx.game))))
      all.emplace_back(m.toPlanet.view());
    return all;
  }
};

TEST_F(CovertMenuTest, RefusalsCostNothing) {
  PlanetRecord home = Planet("Home");
  // One credit short of the price, which pins the exact limit.
  home.credits = 2499;
  MakeGame({home, Planet("Mars")});
  Run("b" "m");  // bio-warfare costs 2500
  EXPECT_EQ(Content(15, 19, 19), "Insufficient Funds!");
  EXPECT_EQ(Content(14, 2, 19), "Bio-Logical Warfare");
  EXPECT_EQ(Content(12, 4, 23), "Costs $2500 Per Attempt");
  EXPECT_EQ(Content(5, 13, 10), std::string(10, ' '));  // no question

  // 2499 does cover the 1250 of this operation, so the question is reached; declining it costs
  // nothing.
  Run("l" "n" "m");  // anything but Y
  EXPECT_EQ(Content(5, 13, 37), "Do you wish to Lower Contentment: y/N");
  EXPECT_EQ(Content(3, 7, 32), "WARNING: Failed Attempts Will Be");
  EXPECT_EQ(Content(12, 8, 29), "Reported In The Players News!");
  EXPECT_EQ(Stored(0).credits, 2499);
  EXPECT_EQ(Stored(1).contentment, 0);
}

// The lack of a target is noticed only after the Y, and control returns to the menu by itself: the
// script needs no A before M.
TEST_F(CovertMenuTest, AloneInTheGameAfterTheQuestion) {
  MakeGame({Planet("Home")});
  Run("jy" "m");
  EXPECT_EQ(Content(5, 13, 40), "No other players currently in this game.");
  EXPECT_EQ(Content(3, 7, 7), "       ");  // the warning is gone
  EXPECT_EQ(Stored(0).credits, 10000);
}

// The ill are moved, not added: 5000 people become 4950 while the diseased go from 7 to 57.
TEST_F(CovertMenuTest, BioWarfareMakesPeopleIll) {
  PlanetRecord mars = Planet("Mars");
  mars.diseasedPop = 7;
  MakeGame({Planet("Home"), mars});
  // Chance 20: r = 20 just succeeds, 1 + Random(50) with the draw 49 = 50 people.
  draws = {19, 49};
  Run("by" "t" "m");
  EXPECT_EQ(Content(31, 5, 3), "20%");
  EXPECT_EQ(Content(20, 12, 11), "Successful!");
  EXPECT_EQ(Content(15, 13, 24), "50 people were diseased.");
  const PlanetRecord stored = Stored(1);
  EXPECT_EQ(stored.population, 4950);
  EXPECT_EQ(stored.diseasedPop, 57);
  EXPECT_EQ(Stored(0).credits, 7500);
}

// In the third case 50 are drawn but the diseased count has room for 47 up to 2147483647, so 47
// leave the population as well and 47 is the number shown. In the last case a fall of more than 1
// from -32767 would pass the int16 minimum, so it stops at -32768.
TEST_F(CovertMenuTest, NoMoreFallIllThanThereAreAndNoCountWraps) {
  struct Case {
    const char* keys;
    int32_t population, diseased;
    int16_t contentment;
    int32_t populationAfter, diseasedAfter;
    int16_t contentmentAfter;
    const char* shown;
  } cases[] = {
      {"by", 3, 0, 50, 0, 3, 50, "3 people were diseased."},             // not 50 of 3
      {"by", -4, 0, 50, -4, 0, 50, "0 people were diseased."},           // nobody is there
      {"by", 5000, 2147483600, 50, 4953, 2147483647, 50, "47 people were diseased."},
      {"ly", 5000, 0, -32767, 5000, 0, -32768, ""},                     // lowered, not wrapped
  };
  // MakeGame appends its records, so the player file of the case before has to go first; otherwise
  // Stored(1) would still read the first case's Mars.
  for (const Case& c : cases) {
    ::unlink(dir.File(PlayerFileName(1)).c_str());
    PlanetRecord mars = Planet("Mars");
    mars.population = c.population;
    mars.diseasedPop = c.diseased;
    mars.contentment = c.contentment;
    MakeGame({Planet("Home"), mars});
    draws = {19, 49, 2};  // a success; 50 people, or a fall of 3
    Run(std::string(c.keys) + "t" "m");
    const PlanetRecord stored = Stored(1);
    EXPECT_EQ(stored.population, c.populationAfter) << c.population;
    EXPECT_EQ(stored.diseasedPop, c.diseasedAfter) << c.population;
    EXPECT_EQ(stored.contentment, c.contentmentAfter) << c.population;
    if (*c.shown) {
      EXPECT_EQ(Content(15, 13, static_cast<int>(std::string(c.shown).size())), c.shown);
    }
  }
}

// Having too little money does not stop a repeated attempt: the credits go 1300, 50, -1200, -2450.
// Contentment may turn negative too, 1 - 3 = -2.
TEST_F(CovertMenuTest, FailedAttemptsKeepChargingBelowZero) {
  PlanetRecord home = Planet("Home");
  home.credits = 1300;
  PlanetRecord mars = Planet("Mars");
  mars.contentment = 1;
  MakeGame({home, mars});
  // Two failures (r = 21 against 20), then a success lowering by 3.
  draws = {20, 99, 0, 2};
  Run("ly" "t" "t" "t" "m");
  EXPECT_EQ(Content(20, 12, 11), "Successful!");
  EXPECT_EQ(Stored(0).credits, 1300 - 3 * 1250);
  EXPECT_EQ(Stored(1).contentment, -2);  // not held at 0
}

// One game serves the four cases, since the credits still cover each operation when it is chosen:
// 10000, then 5000, 3750 and 2250. A failure leaves the target screen open, hence the A before M.
TEST_F(CovertMenuTest, FailedAttemptsAreReportedPerKindWithTheirCount) {
  MakeGame({Planet("Home"), Planet("Mars")});
  struct Case {
    const char* keys;
    std::vector<int32_t> draws;
    const char* tried;
    const char* triedEnd;
  } cases[] = {
      {"by" "t" "t" "a", {99, 99}, "2 attempts to spread a disease", "among your people."},
      {"ly" "t" "a", {99}, "1 attempt to stir up unrest", "among your people."},
      {"iy" "t" "a", {99}, "1 attempt to intercept your", "planetary transmissions."},
      {"jy" "t" "t" "t" "a", {99, 99, 99}, "3 attempts to jam your", "planetary transmissions."},
  };
  // The news file is removed each time so that the single item found belongs to this case; a count
  // carried over from the previous kind would show up as a second item.
  for (const Case& c : cases) {
    ::unlink(dir.File(NewsFileName(1)).c_str());
    draws = c.draws;
    Run(std::string(c.keys) + "m");
    ReportFailedAttempts(ctx);
    const std::vector<NewsRecord> news = NewsFor("Mars");
    // Stops the test here if there is no item, as the lines below index the first one.
    ASSERT_EQ(news.size(), 1u) << c.keys;
    EXPECT_NE(news[0].lines[0].str().find("Espionage!"), std::string::npos);
    EXPECT_EQ(news[0].lines[3].view(), "    Your planets security forces foiled");
    EXPECT_EQ(news[0].lines[4].view(), c.tried);
    EXPECT_EQ(news[0].lines[5].view(), c.triedEnd);
    EXPECT_EQ(news[0].lines[7].view(), "    The agents were traced back to the");
    EXPECT_EQ(news[0].lines[8].str(), "planet \x1b[1;33mHome\x1b[1;37m.");
    EXPECT_EQ(Stored(1).newNewsFlag, 1);
  }
}

// Going back to the menu does not wipe the result, and giving up adds no charge to the 1000 of the
// one attempt.
TEST_F(CovertMenuTest, FailureStaysOnTheScreenAndAbortEnds) {
  MakeGame({Planet("Home"), Planet("Mars")});
  draws = {50};
  Run("jy" "t" "a" "m");
  EXPECT_EQ(Content(18, 12, 15), "Attempt Failed!");
  EXPECT_EQ(Content(3, 7, 42), "Attempt to Jam Which Planets Transmissions");
  EXPECT_EQ(Stored(0).credits, 9000);
}

// Stepping passes over the caller's own planet and wraps at both ends, so the choice never rests
// on Home. The name is compared with its padding to catch leftovers, and six rounds without an
// attempt cost nothing.
TEST_F(CovertMenuTest, WithTwoPlanetsEveryStepLandsOnTheOther) {
  MakeGame({Planet("Mars"), Planet("Home")});
  for (const char* keys : {"", "n", "p", "nn", "pp", "npn"}) {
    Run(std::string("iy") + keys + "am");
    EXPECT_EQ(Content(22, 9, 20), "Mars" + std::string(16, ' ')) << keys;
  }
  EXPECT_EQ(Stored(1).credits, 10000);
}

// Deleting overwrites the recipient with DEL and keeps the record, so the file still holds three.
// The caller's own message to Mars goes too, while the one Mars sent stays.
TEST_F(CovertMenuTest, JamDeletesEveryMessageOfTheTarget) {
  PlanetRecord mars = Planet("Mars");
  mars.newMessagesFlag = 1;
  MakeGame({Planet("Venus"), Planet("Home"), mars});
  Message("Venus", "Mars", "first");
  Message("Mars", "Venus", "reply");
  Message("Home", "Mars", "second");
  draws = {0};
  Run("jy" "n" "t" "m");  // Venus first, then Mars
  EXPECT_EQ(Content(20, 12, 11), "Successful!");
  EXPECT_EQ(Recipients(), (std::vector<std::string>{"DEL", "Venus", "DEL"}));
  EXPECT_EQ(Stored(2).newMessagesFlag, 0);
  EXPECT_EQ(Stored(1).credits, 9000);
}

// Jamming counts as successful even with nothing to delete, unlike intercepting, which reports a
// failure for an empty mailbox.
TEST_F(CovertMenuTest, JamOfAnEmptyMailboxChangesNothing) {
  PlanetRecord mars = Planet("Mars");
  mars.newMessagesFlag = 1;  // a flag left over: nothing to delete, so it stays
  MakeGame({Planet("Home"), mars});
  Message("Mars", "Home", "hello");
  draws = {0};
  Run("jy" "t" "m");
  EXPECT_EQ(Content(20, 12, 11), "Successful!");
  EXPECT_EQ(Recipients(), (std::vector<std::string>{"Home"}));
  EXPECT_EQ(Stored(1).newMessagesFlag, 1);
}

TEST_F(CovertMenuTest, InterceptingAnEmptyMailboxFailsButIsPaid) {
  MakeGame({Planet("Home"), Planet("Mars")});
  draws = {0};
  Run("iy" "t" "m");  // the success ends the operation: no A needed
  EXPECT_EQ(Content(18, 12, 15), "Attempt Failed!");
  EXPECT_EQ(Stored(0).credits, 8500);
  EXPECT_FALSE(dir.Exists(MessageFileName(1)));
}

// The walk skips the message to Venus, so one N leads from the first to the second for Mars.
// Reading leaves no trace: the file is the same byte for byte and Mars keeps its new-message flag.
TEST_F(CovertMenuTest, InterceptShowsTheTargetsMessagesUnchanged) {
  PlanetRecord mars = Planet("Mars");
  mars.newMessagesFlag = 1;
  MakeGame({Planet("Home"), mars, Planet("Venus")});
  Message("Venus", "Mars", "first for Mars");
  Message("Mars", "Venus", "for Venus");
  Message("Home", "Mars", "second for Mars");
  const std::string before = dir.Read(MessageFileName(1));
  draws = {0};
  // A does nothing on the read menu; N shows the next message, Q stops.
  Run("iy" "t" "a" "n" "q" "m");
  EXPECT_EQ(Content(11, 1, 25), "Intercepted Transmissions");
  EXPECT_EQ(Content(5, 2, 10), "From: Home");
  EXPECT_EQ(Content(7, 3, 8), "To: Mars");
  EXPECT_EQ(Content(2, 5, 15), "second for Mars");
  EXPECT_EQ(dir.Read(MessageFileName(1)), before);
  EXPECT_EQ(Stored(1).newMessagesFlag, 1);
  EXPECT_EQ(Stored(0).credits, 8500);
}

TEST_F(CovertMenuTest, InterceptReadMenuAndItsEnd) {
  MakeGame({Planet("Home"), Planet("Mars")});
  Message("Venus", "Mars", "only one");
  // ENTER on the second row stops like Q; a walk also ends after the last message.
  for (const char* keys : {"2\r", "n"}) {
    draws = {0};
    // The menu titles are looked for in the bytes sent, which keep what was drawn during the run
    // even if later output covers it on the screen.
    const std::string sent = Run(std::string("iy") + "t" + keys + "m");
    EXPECT_EQ(Content(2, 5, 8), "only one") << keys;
    EXPECT_NE(sent.find("      Read Menu       "), std::string::npos) << keys;
    EXPECT_NE(sent.find("Abort Jamming"), std::string::npos) << keys;
  }
}

}  // namespace
