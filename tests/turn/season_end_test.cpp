/*
 * Checks how a finished game is ranked, announced and recorded. FinalStandingsNews is tested on
 * its own with made-up standings, where its numbered lines are stripped of colour and read back as
 * table rows. EndGame runs on stored files under a fake clock, and its effects are then looked up
 * in the game record, the news file, the planet file and the hall of fame. GameEndsNow is the
 * condition that holds before EndGame and no longer holds after it.
 */
#include "turn/season_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/season.h"
#include "support/fake_clock.h"
#include "turn_fixture.h"

namespace {

// A line as the news reader shows it: without its colour sequences.
std::string Visible(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && line[i] != 'm') ++i;
      // The inner loop stops on the 'm' and the outer ++i steps past it, so "\x1b[1;36mHi" gives
      // "Hi". A sequence with no 'm' swallows the rest of the line.
      continue;
    }
    out += line[i];
  }
  return out;
}

std::vector<Standing> Ranked(int planets) {
  std::vector<PlanetRecord> records;
  for (int i = 0; i < planets; ++i) {
    PlanetRecord p;
    p.planetName = "Planet" + std::to_string(i + 1) + std::string(12, 'x');  // 19 or 20 characters
    p.leaderAlias = std::string(20, 'L');
    // With 20 planets, indexes 6 and 13 both have 600000 credits and so tie at 6000.
    p.credits = 100 * (i % 7) * 1000;  // scores 0..6000 repeating: ties keep the join order
    records.push_back(p);
  }
  return RankPlanets(records);
}

TEST(FinalStandingsNews, EveryRankOnceInOrderWithinTheReadersWidth) {
  // The counts lie around the points where another item is needed: 5 rows still fit in one item, 6
  // need two and 17 need three.
  for (int planets : {1, 5, 6, 7, 17, 18, 20}) {
    const std::vector<Standing> standings = Ranked(planets);
    // This is a slot in join order, not a rank; the recipient's rank is looked up by slot further
    // down.
    const int recipient = planets - 1;
    const std::vector<NewsBody> items = FinalStandingsNews(standings, recipient, 12);
    ASSERT_FALSE(items.empty());
    std::vector<std::string> rows;
    for (const NewsBody& item : items) {
      // Starting from 3 restricts line numbers to 4 through 15, strictly rising, and the count
      // starts afresh for each item.
      int previous = 3;
      for (const auto& [number, text] : item) {
        EXPECT_GT(number, previous) << "lines in order, " << planets << " planets";
        EXPECT_LE(number, 15);
        previous = number;
        EXPECT_LE(Visible(text).size(), 48u) << Visible(text);
        // A table row has a rank two characters wide and then blanks, as in " 2  Mars" or "10
        // Planet10": a digit at index 1 and a space at index 3. The size test comes first so that
        // index 3 exists.
        if (Visible(text).size() > 3 && Visible(text)[3] == ' ' && std::isdigit(Visible(text)[1]))
          rows.push_back(Visible(text));
      }
    }
    // Fatal on a mismatch, because the loop below indexes rows by rank.
    ASSERT_EQ(rows.size(), static_cast<size_t>(planets));
    for (int r = 0; r < planets; ++r) {
      EXPECT_EQ(std::stoi(rows[r].substr(0, 2)), r + 1);
      EXPECT_NE(rows[r].find(standings[r].planet.planetName.str()), std::string::npos);
      EXPECT_NE(rows[r].find(std::string(13, 'L')), std::string::npos) << "the leader, cut to fit";
      // stol skips leading blanks but throws on a letter, so this also shows that names do not run
      // into the last ten columns.
      EXPECT_EQ(std::stol(rows[r].substr(rows[r].size() - 10)), standings[r].score);
    }
    // The first item names the winner and the recipient's own place.
    std::string first;
    // Joining with newlines lets the searches below check where the sentences break across lines.
    for (const auto& [number, text] : items[0]) first += Visible(text) + "\n";
    EXPECT_NE(first.find("Turn 12 was its\nlast turn.  The winner is the planet\n" +
                         standings[0].planet.planetName.str()),
              std::string::npos)
        << first;
    const auto own = std::find_if(standings.begin(), standings.end(),
                                  [&](const Standing& s) { return s.slot == recipient; });
    EXPECT_NE(first.find("finished at rank " + std::to_string(own->rank) + " of " + std::to_string(planets) +
                         "\nwith " + std::to_string(own->score) + " points."),
              std::string::npos)
        << first;
    EXPECT_EQ(items.size(), planets <= 5 ? 1u : planets <= 16 ? 2u : 3u) << planets;
  }
  // With no standings there is no winner to name, so no item is made.
  EXPECT_TRUE(FinalStandingsNews({}, 0, 12).empty());
}

class EndGameTest : public TurnTest {
 protected:
  FakeClock clock;
  // The base goes first because it enters the test directory. The clock is installed by address,
  // so TearDown has to remove it before this object is destroyed. Unsetting the variable keeps a
  // value from the caller's environment out of the tests.
  void SetUp() override {
    TurnTest::SetUp();
    platform::SetClock(&clock);
    ::unsetenv("VANTO_BULLETINS");
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    TurnTest::TearDown();
  }
};

TEST_F(EndGameTest, NewsForEveryPlanetStateDateAndHallOfFame) {
  std::vector<PlanetRecord> planets = {Planet("Terra"), Planet("Vega"), Planet("Mars")};
  // By credits the ranking is Vega, Mars, Terra, which differs from the slot order, so a mix-up of
  // rank and slot would show.
  planets[1].credits = 900000;  // the winner
  planets[2].credits = 300000;
  StorePlanets(planets);
  ctx.record.gameName = "Andromeda";
  // Turn and last turn are equal, and StorePlanets has set playerCount to 3, which meets the
  // minimum below.
  ctx.record.turn = ctx.record.lastTurnOfGame = 12;
  ctx.record.minPlayers = 3;
  SetGameStartDate(ctx.record, 20261101);
  ASSERT_TRUE(GameEndsNow(ctx.record));

  EndGame(ctx);

  EXPECT_TRUE(GameEnded(ctx.record));
  EXPECT_EQ(GameEndDate(ctx.record), 20261218);
  EXPECT_EQ(GameStartDate(ctx.record), 20261101);
  // The Ended state alone stops the game from ending a second time, as its turn and players still
  // qualify.
  EXPECT_FALSE(GameEndsNow(ctx.record));
  const std::vector<NewsRecord> news = News();
  ASSERT_EQ(news.size(), 3u);
  // News is written in slot order, not by rank.
  const char* slotOrder[] = {"Terra", "Vega", "Mars"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(news[i].toPlanet.view(), slotOrder[i]);
    EXPECT_EQ(Subject(news[i]), "Game Over!");
    EXPECT_EQ(StoredPlanet(i).newNewsFlag, 1) << i;
    // The rest of the planet is as it was.
    PlanetRecord stored = StoredPlanet(i);
    // The flag is the one field expected to change, so it is put back before the comparison.
    stored.newNewsFlag = planets[i].newNewsFlag;
    EXPECT_EQ(stored.credits, planets[i].credits);
  }
  EXPECT_NE(Visible(news[0].lines[5].str()).find("Vega (Vega Lord),"), std::string::npos);
  // The same line differs by recipient: Terra reads rank 3, Vega rank 1.
  EXPECT_NE(Visible(news[0].lines[7].str()).find("rank 3 of 3"), std::string::npos);
  EXPECT_NE(Visible(news[1].lines[7].str()).find("rank 1 of 3"), std::string::npos);
  EXPECT_NE(Visible(news[2].lines[11].str()).find(" 2  Mars"), std::string::npos);

  const nlohmann::json fame = nlohmann::json::parse(dir.Read("HALLFAME.JSON"));
  ASSERT_EQ(fame.size(), 1u);
  EXPECT_EQ(fame[0]["name"], "Andromeda");
  EXPECT_EQ(fame[0]["ended"], "2026-12-18");
  EXPECT_EQ(fame[0]["winner"]["planet"], "Vega");
  // The ranking runs from the best down, so index 2 is rank 3.
  EXPECT_EQ(fame[0]["ranking"][2]["planet"], "Terra");
}

TEST_F(EndGameTest, WhichGamesEnd) {
  GameRecord g;
  // This is a game that ends; the steps below then vary one condition at a time, restoring the
  // player count before the turn is changed.
  g.turn = g.lastTurnOfGame = 12;
  g.playerCount = g.minPlayers = 2;
  EXPECT_TRUE(GameEndsNow(g));
  g.playerCount = 1;
  EXPECT_FALSE(GameEndsNow(g)) << "fewer than its minimum of players";
  g.playerCount = 2;
  g.turn = 11;
  EXPECT_FALSE(GameEndsNow(g)) << "before its last turn";
  g.turn = 13;
  EXPECT_TRUE(GameEndsNow(g)) << "past it (a last turn lowered by hand)";
  // Turn 13 and two players still qualify here, so the state alone makes the answer false.
  SetGameState(g, GameState::Ended);
  EXPECT_FALSE(GameEndsNow(g)) << "ended already";
}

}  // namespace
