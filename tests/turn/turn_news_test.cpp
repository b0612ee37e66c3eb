/*
 * Checks the news items the turn processor writes for planets, by calling each writer and reading
 * the game's news file back as records. Writers append, so the position of a record in the file
 * matches the order of the calls, and the tests index the result on that basis. The first test
 * covers the layout shared by all items, the second the wording with names and numbers filled in,
 * and the third that records already in the file survive.
 */
#include "turn/turn_news.h"

#include <functional>

#include "turn_fixture.h"

namespace {

// ANSI colour sequences: bright white, red, cyan and yellow. Text returns to W after a coloured
// part, so expected lines are pieced together from these.
const std::string W = "\x1b[1;37m", R = "\x1b[1;31m", C = "\x1b[1;36m", Y = "\x1b[1;33m";

class TurnNewsTest : public TurnTest {
 protected:
  PlanetRecord target = Planet("Andromeda Twenty Chr");  // 20 characters
  PlanetRecord attacker = Planet("Vega");
};

TEST_F(TurnNewsTest, SubjectsAndIndentsOfTheTwelveItems) {
  ctx.record.turn = 5;
  // The lambdas hide the writers' differing arguments, so one loop can run them all on a planet of
  // its choice.
  struct Item {
    std::function<void(PlanetRecord&)> write;
    const char* subject;
    int indent;
  } items[] = {
      {[this](PlanetRecord& p) { TreatyEndsNews(ctx, p); }, "Treaty Ends!", 10},
      {[this](PlanetRecord& p) { AuctionWinnerNews(ctx, p); }, "Auction Winner!", 12},
      {[this](PlanetRecord& p) { StarvationNews(ctx, p, 7); }, "Food Shortage!", 12},
      {[this](PlanetRecord& p) { LowFoodNews(ctx, p, 7); }, "Food Shortage!", 12},
      {[this](PlanetRecord& p) { LoanWarningNews(ctx, p); }, "Your Loan", 12},
      {[this](PlanetRecord& p) { IpbmStruckNews(ctx, p, 7); }, "Nukes!", 12},
      {[this](PlanetRecord& p) { IpbmsShotDownNews(ctx, p); }, "Nukes!", 12},
      {[this](PlanetRecord& p) { TroopsDefeatedNews(ctx, p, target); }, "Troops!", 12},
      {[this](PlanetRecord& p) { TakeOverNews(ctx, p, target); }, "Take Over!", 10},
      {[this](PlanetRecord& p) { MissilesDestroyedNews(ctx, p, 3, attacker); }, "Nukes!", 12},
      {[this](PlanetRecord& p) { TroopsRepelledNews(ctx, p, 1, 2, 3, attacker, false); }, "Troops!", 12},
      {[this](PlanetRecord& p) { PlanetRockedNews(ctx, p, 7, attacker); }, "Nukes!", 12},
  };
  for (auto& item : items) {
    // A fresh planet for each item, so a flag set by an earlier writer cannot satisfy the check
    // below.
    PlanetRecord p = Planet("Lepus");
    item.write(p);
    EXPECT_EQ(p.newNewsFlag, 1);
  }
  auto news = News();  // the first item created the file, the others appended
  // Has to stop the test on a mismatch, because the loop below uses the record index to read
  // items.
  ASSERT_EQ(news.size(), std::size(items));
  for (size_t i = 0; i < news.size(); ++i) {
    EXPECT_EQ(news[i].toPlanet.view(), "Lepus");
    // The indent is listed per item because it does not follow from the subject's length: "Treaty
    // Ends!" has 12 characters and indent 10, "Auction Winner!" has 15 and indent 12.
    EXPECT_EQ(news[i].lines[0].str(), std::string(static_cast<size_t>(items[i].indent), ' ') + W +
                                          "Subject" + R + ": " + C + items[i].subject + W);
    // Blank lines hold one space and are not empty, both above the body and in the last line, 14.
    EXPECT_EQ(news[i].lines[1].view(), " ");
    EXPECT_EQ(news[i].lines[2].view(), " ");
    EXPECT_EQ(news[i].lines[14].view(), " ");
    EXPECT_EQ(news[i].fromPlanet.view(), "");
    // The sent turn stays 0 although the game is at turn 5.
    EXPECT_EQ(news[i].sentTurn, 0);
  }
}

TEST_F(TurnNewsTest, BodiesWithNumbersAndNames) {
  ctx.record.turn = 12;
  TakeOverNews(ctx, attacker, target);
  PlanetRockedNews(ctx, target, 1234, attacker);
  TroopsRepelledNews(ctx, target, 500, 4, 450, attacker, false);
  StarvationNews(ctx, target, 4830);
  TroopsRepelledNews(ctx, target, 500, 0, 0, attacker, true);
  auto news = News();
  ASSERT_EQ(news.size(), 5u);
  const std::vector<std::string> takeOver = {
      " ",
      " ",
      "    Last turn your troops were victorious!",
      "You conquered and were able to take over",
      "the planet " + Y + "Andromeda Twenty Chr" + W + ".",
      " ",
      "  To get control of this planet, use the",
      "[S]witch command under the Empire menu.",
      " ", " ", " ", " ", " ", " "};
  for (size_t i = 0; i < takeOver.size(); ++i) EXPECT_EQ(news[0].lines[i + 1].str(), takeOver[i]) << i;
  EXPECT_EQ(news[0].toPlanet.view(), "Vega");
  EXPECT_EQ(news[1].lines[5].str(), "planet " + Y + "Vega" + W + ".");
  EXPECT_EQ(news[1].lines[6].str(), "    During this attack, 1234 were killed.");
  EXPECT_EQ(news[1].lines[9].str(), "is responcible for this death.");
  EXPECT_EQ(news[2].lines[4].str(), "kicked in last turn when 500 troops");
  EXPECT_EQ(news[2].lines[5].str(), "landed on the planet.  Your 4 ATTs");
  EXPECT_EQ(news[2].lines[6].str(), "killed 450 troops before they attacked.");
  EXPECT_EQ(news[2].lines[7].str(), "Your troops defeated remaining forces.");
  EXPECT_EQ(news[2].lines[9].str(), "systems, it has been determined these troops");
  EXPECT_EQ(news[2].lines[10].str(), "were sent by " + Y + "Vega");  // nothing after the name
  // The people, not troops, fought the landing off.
  EXPECT_EQ(news[4].lines[7].str(), "Your people fought off the remaining forces.");
  EXPECT_EQ(news[4].lines[10].str(), "were sent by " + Y + "Vega");
  // The text names the turn before the current one: with the game at turn 12 it says 11.
  EXPECT_EQ(news[3].lines[3].str(), "    On turn 11 there was a major food");
  EXPECT_EQ(news[3].lines[9].str(), "this continues, there may be revolts!");
}

// The file already holds a record when the writer runs, so a writer that recreated the file would
// lose it. The old record must come first and unchanged, with the new item after it.
TEST_F(TurnNewsTest, AppendsAfterRecordsOfTheDoor) {
  NewsRecord old;
  old.toPlanet = "Vega";
  old.lines[0] = "from a trade";
  uint8_t bytes[kNewsRecordSize];
  EncodeRecord(old, bytes);
  dir.Write(NewsFileName(1), std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
  IpbmsShotDownNews(ctx, attacker);
  auto news = News();
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(news[0].lines[0].view(), "from a trade");
  EXPECT_EQ(news[1].lines[4].view(), "shot down my enemy ABM fire.  The enemy");
}

}  // namespace
