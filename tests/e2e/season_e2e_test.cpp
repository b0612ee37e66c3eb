// The end of a season with the built programs: a game one run before its end,
// vanturn twice, then the door in the ended game, the bulletins and the hall
// of fame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <nlohmann/json.hpp>

#include "data/season.h"
#include "data/standings.h"
#include "lobby_support.h"
#include "vanturn_fixture.h"

namespace {

using namespace lobby_e2e;

const std::vector<std::string> kQuick = {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234", "VANTO_BULLETINS=text"};

// Every file of the data directory (and below), by name.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file()) {
      const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
      files[name] = dir.Read(name);
    }
  return files;
}

class SeasonEnd : public LobbyRun {
 protected:
  void SetUp() override {
    // Game 1 stands at its last turn with its three players; game 2 goes on.
    GameFixture last("Andromeda", 12, 3, 3);
    last.game.lastTurnOfGame = 12;
    last.game.protectionTurns = 5;
    SetGameStartDate(last.game, 20261101);
    last.planets[0].credits = 10000;    // Andplanet1, the caller: third
    last.planets[1].credits = 2000000;  // Andplanet2: the winner
    last.planets[2].credits = 900000;   // Andplanet3: second
    GameFixture open("Bootes", 3, 1, 1);
    WriteGames(dir, {last, open});
    // A missile launched on the last turn is still fought out by the end run.
    dir.Write(AttackFileName(1), Bytes(std::vector<AttackRecord>{Attack('I', 1, "Andplanet3", "Andplanet1")}));
    // What the end leaves alone: a deleted message, an open offer, the auction.
    dir.Write(MessageFileName(1), Bytes(std::vector<MessageRecord>{Message("DEL", "gone"),
                                                                   Message("Andplanet1", "Well played")}));
    dir.Write(TransactionFileName(1), Bytes(std::vector<TransactionRecord>{Offer(13, 0, 5)}));
    dir.Write(AuctionFileName(1), Bytes(Auction(13, 2, 500, 12, 4)));
    ::mkdir(dir.File("text").c_str(), 0755);
  }
};

TEST_F(SeasonEnd, TwoRunsThenTheDoorBulletinsAndHallOfFame) {
  VanturnRun first = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string text = PlainText(first.output);
  EXPECT_NE(text.find("Game Over! Turn 12 was the last turn of Andromeda\n"
                      "Winner: Andplanet2 (Lord Andplanet2), "),
            std::string::npos)
      << text;
  EXPECT_FALSE(dir.Exists(AttackFileName(1))) << "the queue was resolved before the end";

  // The game record: ended today, nothing else of it changed.
  const auto registry = Records<GameRecord>(dir.Read(kGamesFileName));
  ASSERT_EQ(registry.size(), 2u);
  EXPECT_TRUE(GameEnded(registry[0]));
  EXPECT_GT(GameEndDate(registry[0]), 20260000);
  EXPECT_EQ(GameStartDate(registry[0]), 20261101);
  EXPECT_EQ(registry[0].turn, 12);
  EXPECT_FALSE(GameEnded(registry[1]));
  EXPECT_EQ(registry[1].turn, 4) << "the other game advanced as usual";

  // Final standings news for every planet, in the order of the ranking.
  const auto planets = Records<PlanetRecord>(dir.Read(PlayerFileName(1)));
  const std::vector<Standing> ranking = RankPlanets(planets);
  ASSERT_EQ(ranking.size(), 3u);
  EXPECT_EQ(ranking[0].planet.planetName.view(), "Andplanet2");
  EXPECT_EQ(ranking[1].planet.planetName.view(), "Andplanet3");
  EXPECT_EQ(ranking[2].planet.planetName.view(), "Andplanet1");
  std::map<std::string, int> gameOver;
  for (const NewsRecord& n : Records<NewsRecord>(dir.Read(NewsFileName(1)))) {
    const std::string subject = PlainText(n.lines[0].str());
    if (subject.find("Game Over!") == std::string::npos) continue;
    ++gameOver[n.toPlanet.str()];
    std::string body;
    for (const auto& line : n.lines) body += PlainText(line.str()) + "\n";
    size_t at = body.find("The winner is the planet\nAndplanet2 (Lord Andplanet2),");
    EXPECT_NE(at, std::string::npos) << body;
    for (const Standing& s : ranking) {
      at = body.find(" " + std::to_string(s.rank) + "  " + s.planet.planetName.str(), at);
      EXPECT_NE(at, std::string::npos) << s.rank << " in\n" << body;
      EXPECT_NE(body.find(std::to_string(s.score), at), std::string::npos);
    }
  }
  EXPECT_EQ(gameOver, (std::map<std::string, int>{{"Andplanet1", 1}, {"Andplanet2", 1}, {"Andplanet3", 1}}));
  for (const auto& p : planets) EXPECT_EQ(p.newNewsFlag, 1) << p.planetName.str();
  // Compaction passed the ended game by: the deleted message is still there.
  EXPECT_EQ(Records<MessageRecord>(dir.Read(MessageFileName(1))).size(), 2u);

  // The second run changes nothing of the ended game.
  const auto before = Snapshot(dir);
  VanturnRun second = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(PlainText(second.output).find("Updating: Andromeda\nThis game has ended ("), std::string::npos);
  auto after = Snapshot(dir);
  for (const char* name : {"GAME1.DAT", "NEWS1.DAT", "COMM1.DAT", "TRANS1.DAT", "AUCT1.DAT", "text/HALLFAME.JSON",
                           "text/HALLFAME.TXT", "text/HALLFAME.ANS"}) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after[name], before.at(name)) << name;
  }
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  const auto registryAfter = Records<GameRecord>(dir.Read(kGamesFileName));
  EXPECT_EQ(Bytes(registryAfter[0]), Bytes(registry[0]));
  EXPECT_EQ(registryAfter[1].turn, 5);

  // Bulletins in VANTO_BULLETINS, with the ranking; the JSON parses.
  for (const char* name : {"SCORES1.TXT", "SCORES1.ANS", "SCORES2.TXT", "SCORES2.ANS", "SCORES.TXT", "SCORES.ANS",
                           "SCORES.JSON"})
    EXPECT_TRUE(dir.Exists(std::string("text/") + name)) << name;
  const std::string scores1 = dir.Read("text/SCORES1.TXT");
  EXPECT_NE(scores1.find(" The game has ended ("), std::string::npos) << scores1;
  EXPECT_LT(scores1.find("    1  Andplanet2"), scores1.find("    2  Andplanet3"));
  EXPECT_LT(scores1.find("    2  Andplanet3"), scores1.find("    3  Andplanet1"));
  const nlohmann::json scores = nlohmann::json::parse(dir.Read("text/SCORES.JSON"));
  ASSERT_EQ(scores["games"].size(), 2u);
  EXPECT_EQ(scores["games"][0]["state"], "ended");
  EXPECT_EQ(scores["games"][0]["winner"]["planet"], "Andplanet2");
  for (size_t i = 0; i < ranking.size(); ++i) {
    EXPECT_EQ(scores["games"][0]["planets"][i]["planet"], ranking[i].planet.planetName.str());
    EXPECT_EQ(scores["games"][0]["planets"][i]["score"], ranking[i].score);
  }
  EXPECT_EQ(scores["games"][1]["state"], "open");
  EXPECT_EQ(scores["games"][1]["turn"], 5);
  const nlohmann::json fame = nlohmann::json::parse(dir.Read("text/HALLFAME.JSON"));
  ASSERT_EQ(fame.size(), 1u) << "added once, by the end run";
  EXPECT_EQ(fame[0]["winner"]["planet"], "Andplanet2");
  EXPECT_EQ(fame[0]["ranking"][2]["planet"], "Andplanet1");
  const std::string hall = dir.Read("text/HALLFAME.TXT");
  EXPECT_NE(hall.find(" Winner: Andplanet2 (Lord Andplanet2)"), std::string::npos) << hall;

  // The door: the list marks the game ended; inside, the standings and no
  // changing action.
  const auto doorBefore = Snapshot(dir);
  Start();
  ToLobby("User Andplanet1");
  ASSERT_TRUE(ShowsAt(ContentCol(46), ContentRow(5), "Ended"));
  EXPECT_NE(Screen().Text(ContentCol(46), ContentRow(6), 5), "Ended");
  Send("g");
  ASSERT_TRUE(Shows("View Which Games Scoreboard"));
  Send("\r");
  ASSERT_TRUE(Shows("Final standings: the game ended"));
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));
  Send("e\r");
  ASSERT_TRUE(Shows("Game Over"));
  ASSERT_TRUE(Shows("Final Standings"));
  EXPECT_TRUE(Screen().Contains("Winner: Andplanet2"));
  EXPECT_FALSE(Screen().Contains("Main Menu"));
  // The keys of the main menu and of every menu behind it: none is offered.
  for (char key : std::string("ETMPCWVSABHIDJLOQUYZGK")) {
    Send(std::string(1, key));
    ASSERT_TRUE(Shows("This game has ended.")) << key;
    EXPECT_TRUE(Screen().Contains("Game Over")) << key;
  }
  EXPECT_FALSE(Screen().Contains("Main Menu"));
  // Messages can be read, but not answered.
  Send("r");
  ASSERT_TRUE(Shows("Well played"));
  EXPECT_FALSE(Screen().Contains("Reply to Message"));
  Send("r");  // (as Hold: the message stays)
  ASSERT_TRUE(Shows("Game Over"));
  Send("n");
  ASSERT_TRUE(Shows("Planetary News"));
  // The missile's news comes first, then the final standings.
  for (int next = 0; next < 3 && !Screen().Contains("Subject: Game Over!"); ++next) {
    Send("n");
    (void)vanto->WaitForText("Subject: Game Over!", 1000);
  }
  ASSERT_TRUE(Shows("Subject: Game Over!"));
  EXPECT_TRUE(Screen().Contains("Your planet finished at rank 3 of 3"));
  Send("q");
  ASSERT_TRUE(Shows("Exit Game"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();
  // Only the caller's arrival flags moved (read mail and news).
  auto doorAfter = Snapshot(dir);
  for (const auto& [name, bytes] : doorBefore) {
    if (name == "GAME1.DAT") continue;
    if (name == "VANTO.LOG") continue;  // the activity log gained the run's line
    EXPECT_EQ(doorAfter[name], bytes) << name;
  }
  auto planetsAfter = Records<PlanetRecord>(dir.Read(PlayerFileName(1)));
  ASSERT_EQ(planetsAfter.size(), 3u);
  planetsAfter[0].newNewsFlag = planets[0].newNewsFlag;
  planetsAfter[0].newMessagesFlag = planets[0].newMessagesFlag;
  EXPECT_EQ(Bytes(planetsAfter), Bytes(planets));

  // A newcomer founds no planet in it.
  Start();
  ToLobby("Newcomer");
  Send("e\r");
  ASSERT_TRUE(Shows("This game has ended. No new planets."));
  Quit();
  EXPECT_EQ(Records<PlanetRecord>(dir.Read(PlayerFileName(1))).size(), 3u);
  EXPECT_EQ(Records<GameRecord>(dir.Read(kGamesFileName))[0].playerCount, 3);
}

}  // namespace
