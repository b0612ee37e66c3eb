/*
 * Checks the score bulletins as plain text, ANSI text and JSON, and then their writing to disk.
 * The form tests feed one made-up pair of games, an ended one with ranked planets and an open one
 * without any, straight to the formatters and search the result for fragments. The writing tests
 * register games in the fixture's data directory and call WriteBulletins, which takes its target
 * from the environment variable VANTO_BULLETINS. That variable must be set before the call and is
 * removed after it, so that it does not reach later tests.
 */
#include "turn/bulletins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/games.h"
#include "data/season.h"
#include "turn_fixture.h"

namespace {

// Checks a plain bulletin: ASCII only, every line ended by CR LF, at most 79 columns.
void ExpectPlainText(const std::string& text) {
  size_t start = 0;
  // Each pass takes one line and moves past its CR LF, so text after the last CR LF fails at the
  // next search. Empty text passes. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << start;
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    // A stray CR or LF inside a line is below 0x20 and fails here too. The cast prints the
    // offending byte as a number from 0 to 255.
    for (size_t i = start; i < end; ++i) ASSERT_TRUE(text[i] >= 0x20 && text[i] <= 0x7E) << int(uint8_t(text[i]));
    start = end + 2;
  }
}

class BulletinsTest : public TurnTest {
 protected:
  std::vector<GameScores> TwoGames() {
    GameScores ended;
    ended.game = 1;
    // The name carries the terminal sequence that clears the screen; the plain and JSON forms must
    // show its escape byte as a question mark.
    ended.record.gameName = "Andromeda\x1b[2J";
    ended.record.turn = ended.record.lastTurnOfGame = 12;
    ended.record.minPlayers = 2;
    SetGameState(ended.record, GameState::Ended);
    SetGameStartDate(ended.record, 20261101);
    SetGameEndDate(ended.record, 20261218);
    std::vector<PlanetRecord> planets = {Planet("Terra"), Planet(std::string(20, 'V')), Planet("\x8e" "rde")};
    // These figures lift the second planet to rank 1, so the ranked order differs from the order
    // in the list: standings[0] is the planet of twenty Vs, not Terra.
    planets[1].credits = 900000;
    planets[1].leaderAlias = std::string(20, 'W');
    planets[1].troops = 777;
    planets[1].techPoints = 55;
    ended.standings = RankPlanets(planets);
    GameScores empty;
    // Number 3 comes right after 1, so a bulletin that used the position in the list would show 2
    // and fail.
    empty.game = 3;
    empty.record.gameName = "Bootes";
    empty.record.turn = 1;
    empty.record.lastTurnOfGame = 999;
    empty.record.minPlayers = 20;
    return {ended, empty};
  }
};

TEST_F(BulletinsTest, PlainAndAnsiForms) {
  const std::vector<GameScores> games = TwoGames();
  const std::string plain = ScoresBulletin(games, TextStyle::Plain);
  ExpectPlainText(plain);
  EXPECT_EQ(plain.find(" Vantorum - Galactic Analysis\r\n"), 0u);
  // The block is matched as one string, which also fixes the order of its lines. The score is
  // taken from the standings, so a change of the scoring formula does not break this check.
  EXPECT_NE(plain.find(" Game 1: Andromeda?[2J\r\n Turn 12 of 12, 3 planets (2 to play), started 2026-11-01\r\n"
                       " The game has ended (2026-12-18).\r\n Winner: VVVVVVVVVVVVVVVVVVVV (WWWWWWWWWWWWWWWWWWWW), " +
                       std::to_string(games[0].standings[0].score) + " points\r\n"),
            std::string::npos)
      << plain;
  EXPECT_LT(plain.find("    1  VVVV"), plain.find("    2  Terra"));
  EXPECT_NE(plain.find("    3  ?rde"), std::string::npos);
  EXPECT_NE(plain.find(" Game 3: Bootes\r\n Turn 1 of 999, 0 planets (20 to play)\r\n\r\n No planet has been founded yet."),
            std::string::npos);
  // The search starts at the second game's name, because the first game does have a winner line.
  EXPECT_EQ(plain.find("Winner", plain.find("Bootes")), std::string::npos) << "an open game names no winner";

  const std::string ansi = ScoresBulletin(games, TextStyle::Ansi);
  EXPECT_EQ(ansi.find("\x1b[2J"), std::string::npos) << "a name never acts on the terminal";
  EXPECT_NE(ansi.find("\x8e" "rde"), std::string::npos) << "code page 437 kept";
  EXPECT_NE(ansi.find(std::string(79, '\xC4')), std::string::npos);
  EXPECT_NE(ansi.find("\x1b[1;36m    1  \x1b[1;37mVVVV"), std::string::npos);
  // The bulletin ends by resetting the colours, so whatever the terminal shows next is not tinted.
  EXPECT_EQ(ansi.substr(ansi.size() - 4), "\x1b[0m");
  // One game alone: its own bulletin.
  const std::string one = ScoresBulletin({games[1]}, TextStyle::Plain);
  EXPECT_EQ(one.find("Andromeda"), std::string::npos);
  EXPECT_NE(one.find("Bootes"), std::string::npos);
  EXPECT_NE(ScoresBulletin({}, TextStyle::Plain).find("No games are currently active."), std::string::npos);
}

TEST_F(BulletinsTest, JsonHoldsEveryGameWithItsPlanetsAndFigures) {
  // The time is passed in as text, which lets the test expect a fixed value. The parser throws on
  // malformed JSON and on invalid UTF-8, so a raw code page 437 byte in a name would fail here.
  const nlohmann::json j = nlohmann::json::parse(ScoresJson(TwoGames(), "2026-12-18 05:09"));
  EXPECT_EQ(j["generated"], "2026-12-18 05:09");
  ASSERT_EQ(j["games"].size(), 2u);
  const nlohmann::json& g = j["games"][0];
  EXPECT_EQ(g["number"], 1);
  EXPECT_EQ(g["name"], "Andromeda?[2J");
  EXPECT_EQ(g["state"], "ended");
  EXPECT_EQ(g["turn"], 12);
  EXPECT_EQ(g["lastTurn"], 12);
  EXPECT_EQ(g["started"], "2026-11-01");
  EXPECT_EQ(g["ended"], "2026-12-18");
  EXPECT_EQ(g["winner"]["planet"], std::string(20, 'V'));
  ASSERT_EQ(g["planets"].size(), 3u);
  const nlohmann::json& p = g["planets"][0];
  EXPECT_EQ(p["rank"], 1);
  EXPECT_EQ(p["leader"], std::string(20, 'W'));
  EXPECT_EQ(p["cash"], 900000);
  EXPECT_EQ(p["troops"], 777);
  EXPECT_EQ(p["science"], 55);
  EXPECT_EQ(p["population"], 10000);
  for (const char* figure : {"score", "atts", "abms", "ipbms", "oil", "ore", "exotics", "food", "electronics"})
    EXPECT_TRUE(p[figure].is_number_integer()) << figure;
  // Byte 0x8E is a capital A with diaeresis in code page 437. JSON carries it as the two UTF-8
  // bytes C3 84, where the plain form has a question mark.
  EXPECT_EQ(g["planets"][2]["planet"], "\xC3\x84rde");
  const nlohmann::json& open = j["games"][1];
  EXPECT_EQ(open["state"], "open");
  // An absent winner or start date is written as null, whereas an absent origin is left out of its
  // object.
  EXPECT_TRUE(open["winner"].is_null());
  EXPECT_TRUE(open["started"].is_null());
  EXPECT_TRUE(open["planets"].empty());
  // Planets of callers without a board carry no origin.
  for (const nlohmann::json& planet : g["planets"]) EXPECT_FALSE(planet.contains("origin"));
  EXPECT_FALSE(g["winner"].contains("origin"));
}

TEST_F(BulletinsTest, APlanetsBoardIsItsOrigin) {
  std::vector<GameScores> games = TwoGames();
  // The origin is the text between the brackets that open the user name: [XA]Rob gives XA. Without
  // the closing bracket, as in the next line, there is none.
  games[0].standings[0].planet.userName = "[XA]Rob";  // the winner, from a door server
  games[0].standings[1].planet.userName = "[XA";       // no tag
  const nlohmann::json j = nlohmann::json::parse(ScoresJson(games, "2026-12-18 05:09"));
  const nlohmann::json& g = j["games"][0];
  EXPECT_EQ(g["planets"][0]["origin"], "XA");
  EXPECT_FALSE(g["planets"][1].contains("origin"));
  EXPECT_EQ(g["winner"]["origin"], "XA");
  const std::string plain = ScoresBulletin(games, TextStyle::Plain);
  ExpectPlainText(plain);
  EXPECT_NE(plain.find("Score  Board\r\n    1  VVVV"), std::string::npos) << plain;
  EXPECT_NE(plain.find(std::to_string(games[0].standings[0].score) + "  XA\r\n"), std::string::npos);
}

TEST_F(BulletinsTest, WrittenIntoTheBulletinDirectory) {
  // Game 1 with planets, game 2 a free place (its old bulletin goes), game 3 without planets.
  StorePlanets({Planet("Terra"), Planet("Vega")});
  ctx.record.gameName = "Andromeda";
  ASSERT_EQ(AppendGame(ctx, ctx.record), 1);
  GameRecord other;
  other.gameName = "Cygnus";
  ASSERT_EQ(AppendGame(ctx, other), 2);
  other.gameName = "Bootes";
  ASSERT_EQ(AppendGame(ctx, other), 3);
  // Freeing place 2 does not renumber the games behind it: Bootes stays number 3, though it is the
  // second game in the JSON list.
  ASSERT_TRUE(FreeGamePlace(ContextOfGame(ctx, 2)));
  ::mkdir(dir.File("text").c_str(), 0755);
  dir.Write("text/SCORES2.TXT", "old");
  dir.Write("text/SCORES2.ANS", "old");
  ::setenv("VANTO_BULLETINS", dir.File("text").c_str(), 1);
  WriteBulletins(ctx);
  ::unsetenv("VANTO_BULLETINS");
  for (const char* name : {"SCORES1.TXT", "SCORES1.ANS", "SCORES.TXT", "SCORES.ANS", "SCORES.JSON"})
    EXPECT_TRUE(dir.Exists(std::string("text/") + name)) << name;
  EXPECT_FALSE(dir.Exists("text/SCORES2.TXT"));
  EXPECT_FALSE(dir.Exists("text/SCORES2.ANS"));
  EXPECT_FALSE(dir.Exists("SCORES.TXT")) << "not in the data directory";
  ExpectPlainText(dir.Read("text/SCORES1.TXT"));
  const nlohmann::json j = nlohmann::json::parse(dir.Read("text/SCORES.JSON"));
  ASSERT_EQ(j["games"].size(), 2u);
  EXPECT_EQ(j["games"][0]["planets"].size(), 2u);
  EXPECT_EQ(j["games"][1]["number"], 3);
  EXPECT_TRUE(dir.Exists("text/SCORES3.TXT"));
}

TEST_F(BulletinsTest, AnUnwritableDirectoryIsReportedAndTheRunGoesOn) {
  GameRecord g;
  g.gameName = "Andromeda";
  // With a game registered there are bulletins to write, so the missing directory really comes
  // into play.
  ASSERT_EQ(AppendGame(ctx, g), 1);
  ::setenv("VANTO_BULLETINS", dir.File("missing").c_str(), 1);
  WriteBulletins(ctx);  // returns: no I/O error stop
  ::unsetenv("VANTO_BULLETINS");
  // The target directory must not be created on the way.
  EXPECT_FALSE(dir.Exists("missing"));
}

}  // namespace
