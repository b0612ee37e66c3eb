// The lobby's read-only screens and the game lock, end to end, on data files
// written by the test.
#include <gtest/gtest.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "lobby_support.h"
#include "vanturn_fixture.h"

namespace lobby_e2e {
namespace {

using LobbyScreens = LobbyRun;

std::string ScoreLine(int rank, const std::string& name, int32_t score) {
  std::string r = std::to_string(rank), s = std::to_string(score);
  std::string padded = name;
  padded.resize(20, ' ');
  return std::string(5 - r.size(), ' ') + r + "  " + padded + std::string(14 - s.size(), ' ') + s;
}

TEST_F(LobbyScreens, ScoreboardInScoreOrder) {
  std::string g1 = GameBytes("Andromeda", 2, 4);
  // People 5000 at contentment 50 score 250; cash adds credits / 100.
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  const int32_t credits[] = {10000, 50000, 10000, -100000};
  std::string planets;
  for (int i = 0; i < 4; ++i) {
    ListPlayer(g1, i, std::string("User") + names[i], names[i], std::string("Alias") + names[i]);
    planets += PlanetBytes(std::string("User") + names[i], names[i], std::string("Alias") + names[i], credits[i]);
  }
  std::string g2 = GameBytes("Crowded", 5, 12);
  std::string crowded;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "World" + std::to_string(i + 1);
    ListPlayer(g2, i, "U" + name, name, "A" + name);
    crowded += PlanetBytes("U" + name, name, "A" + name, 100 * i);
  }
  dir.Write("GAMES.DAT", g1 + g2);
  dir.Write("GAME1.DAT", planets);
  dir.Write("GAME2.DAT", crowded);

  Start();
  ToLobby();
  Send("g");
  ASSERT_TRUE(Shows("View Which Games Scoreboard"));
  ASSERT_TRUE(ShowsAt(ContentCol(3), ContentRow(5), "[ 1]"));
  Send("\r");
  ASSERT_TRUE(Shows(" #  Planet"));
  EXPECT_EQ(Screen().Text(ContentCol(15), ContentRow(2), 17), "Galactic Analysis");
  EXPECT_EQ(Screen().Text(ContentCol(5), ContentRow(4), 38), " #  Planet                       Score");
  // Equal scores keep the order of joining; a negative score keeps its sign.
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(5), 41), ScoreLine(1, "Beta", 750));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(6), 41), ScoreLine(2, "Alpha", 350));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(7), 41), ScoreLine(3, "Gamma", 350));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(8), 41), ScoreLine(4, "Delta", -750));
  EXPECT_EQ(Screen().Foreground(ContentCol(6), ContentRow(5)), 6);
  EXPECT_EQ(Screen().Foreground(ContentCol(9), ContentRow(5)), 7);
  EXPECT_EQ(Screen().Foreground(ContentCol(42), ContentRow(5)), 1);
  EXPECT_TRUE(Screen().Contains("Any Key Continues"));
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));

  Send("g");
  ASSERT_TRUE(Shows("View Which Games Scoreboard"));
  Send("2\r");
  ASSERT_TRUE(Shows(" #  Planet"));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(5), 41), ScoreLine(1, "World12", 261));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(14), 41), ScoreLine(10, "World3", 252));
  EXPECT_EQ(Screen().Row(ContentRow(15)).size(), 30u);  // ten lines only: the frame's bar ends the row
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));
  Quit();
}

// A caller from a door server, "[XA]Rob", founds a planet: his name keeps its
// tag, the scoreboard shows his board, and so do the night's bulletins.
TEST_F(LobbyScreens, ADoorServersCallerKeepsHisBoard) {
  std::string game = GameBytes("Andromeda", 2, 1);
  ListPlayer(game, 0, "Ann Local", "Alpha", "AliasAlpha");
  dir.Write("GAMES.DAT", game);
  dir.Write("GAME1.DAT", PlanetBytes("Ann Local", "Alpha", "AliasAlpha", 10000));
  Start();
  ToLobby("[XA]Rob");
  Send("e\r");
  ASSERT_TRUE(Shows("Welcome to Vantorum"));
  Send("Robworld\r");
  ASSERT_TRUE(Shows("Now you need to choose a name that"));
  Send("Robleader\r");
  ASSERT_TRUE(Shows("A Aborts - Any Other Key Enters Game"));
  Send("g");
  ASSERT_TRUE(Shows("Quick Game Background"));
  Send(" ");
  ASSERT_TRUE(Shows("basic resources."));
  Send(" ");
  ASSERT_TRUE(Shows("Starting Statistics"));
  Send(" ");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  const std::string planets = dir.Read("GAME1.DAT");
  ASSERT_EQ(planets.size(), 2 * kPlanetSize);
  EXPECT_EQ(planets.substr(kPlanetSize + 21, 8), std::string("\x07[XA]Rob"));
  Send("g\r");
  ASSERT_TRUE(Shows(" #  Planet"));
  ASSERT_TRUE(ShowsAt(ContentCol(44), ContentRow(4), "Board"));
  const int robRow = Screen().Text(ContentCol(9), ContentRow(5), 8) == "Robworld" ? 5 : 6;
  EXPECT_EQ(Screen().Text(ContentCol(9), ContentRow(robRow), 8), "Robworld");
  EXPECT_EQ(Screen().Text(ContentCol(43), ContentRow(robRow), 5), " XA  ");
  EXPECT_EQ(Screen().Text(ContentCol(43), ContentRow(11 - robRow), 5), "     ");
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));
  Quit();

  const VanturnRun run = RunVanturn(dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json scores = nlohmann::json::parse(dir.Read("SCORES.JSON"));
  for (const nlohmann::json& planet : scores["games"][0]["planets"]) {
    if (planet["planet"] == "Robworld")
      EXPECT_EQ(planet["origin"], "XA");
    else
      EXPECT_FALSE(planet.contains("origin"));
  }
  EXPECT_NE(dir.Read("SCORES1.TXT").find("  XA\r\n"), std::string::npos);
}

// A retired game's place (free) is not listed; the rows below keep their own
// game numbers, the scoreboard's cursor picks by row, and the next game
// created takes the free place: the limit counts places that hold a game.
TEST_F(LobbyScreens, AFreePlaceIsLeftOutAndTakenByTheNextGame) {
  std::string games;
  for (int i = 1; i <= 15; ++i) {
    std::string g = GameBytes("Game " + std::to_string(i), 1, i == 3 ? 1 : 0);
    if (i == 3) ListPlayer(g, 0, "UserThree", "Three", "AliasThree");
    if (i == 2) g = std::string(kGameSize, '\0'), g[1675] = 2;  // a free place
    games += g;
  }
  dir.Write("GAMES.DAT", games);
  dir.Write("GAME3.DAT", PlanetBytes("UserThree", "Three", "AliasThree", 10000));
  Start();
  ToLobby();
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(18), "Game 15"));
  EXPECT_EQ(Screen().Text(ContentCol(4), ContentRow(6), 10), " 3  Game 3");
  EXPECT_EQ(Screen().Text(ContentCol(4), ContentRow(19), 10), "          ");

  Send("g");
  ASSERT_TRUE(Shows("View Which Games Scoreboard"));
  Send("2\r");  // the second row: game 3
  ASSERT_TRUE(Shows(" #  Planet"));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(5), 41), ScoreLine(1, "Three", 350));
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));

  Send("sd");
  ASSERT_TRUE(Shows("Enter Game Name:"));
  Send("nova prime\r");
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(6), "Nova prime"));
  EXPECT_EQ(Screen().Text(ContentCol(4), ContentRow(6), 2), " 2");
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(19), "Game 15"));
  Send("s");
  ASSERT_TRUE(ShowsAt(2, 15, "Only 15 Games can be active"));
  // The refusal goes with the lobby's next key (here a cursor move).
  Send("2");
  EXPECT_TRUE(ShowsAt(2, 15, std::string(27, ' ')));
  Quit();
  const std::string registry = dir.Read("GAMES.DAT");
  ASSERT_EQ(registry.size(), 15 * kGameSize);
  EXPECT_EQ(registry.substr(kGameSize + 1, 10), "Nova prime");
  EXPECT_EQ(registry.substr(0, kGameSize), games.substr(0, kGameSize));
  EXPECT_EQ(registry.substr(2 * kGameSize), games.substr(2 * kGameSize));
  EXPECT_TRUE(dir.Exists("AUCT2.DAT"));
}

TEST_F(LobbyScreens, OnlineDocsWithColoursAndPageBreaks) {
  dir.Write("ONLINE.DOC",
            "^RRed word ^WWhite word\r\n"
            "Plain ^Xskipped^\r\n"
            "^GEnd of page one^P\r\n"
            "Second page^P\r\n"
            "Third page\r\n");
  Start();
  ToLobby();
  Send("o");
  ASSERT_TRUE(Shows("X to Exit, Any Other Key Continues"));
  EXPECT_EQ(Screen().Text(ContentCol(8), ContentRow(19), 34), "X to Exit, Any Other Key Continues");
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(1), 20), "Red word White word ");
  EXPECT_EQ(Screen().Foreground(ContentCol(2), ContentRow(1)), 1);
  EXPECT_TRUE(Screen().Bold(ContentCol(2), ContentRow(1)));
  EXPECT_EQ(Screen().Foreground(ContentCol(10), ContentRow(1)), 1);  // the blank before ^W
  EXPECT_EQ(Screen().Foreground(ContentCol(11), ContentRow(1)), 7);
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(2), 14), "Plain skipped ");
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(3), 15), "End of page one");
  EXPECT_EQ(Screen().Foreground(ContentCol(2), ContentRow(3)), 2);
  Send(" ");
  ASSERT_TRUE(ShowsAt(ContentCol(2), ContentRow(1), "Second page"));
  EXPECT_FALSE(Screen().Contains("Red word"));
  Send("x");
  ASSERT_TRUE(Shows("Available Games"));
  vanto->Drain(200);
  EXPECT_FALSE(Screen().Contains("Second page"));
  EXPECT_EQ(vanto->output().find("Third page"), std::string::npos);
  Quit();
}

TEST_F(LobbyScreens, EndOfRunInAGameSavesThePlanetAndFreesTheGame) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    WritePlayedGame(dir);
    Start();
    ToLobby();
    Send("e\r");
    ASSERT_TRUE(Shows("version 0.92"));  // the title panel after turn 1
    ASSERT_TRUE(Shows("Main Menu"));
    EXPECT_EQ(Screen().Text(ContentCol(15), ContentRow(7), 8), "Vantorum");
    EXPECT_TRUE(dir.Exists("GAME1.USE"));
    std::string planet = dir.Read("GAME1.DAT");
    EXPECT_EQ(Int16At(planet, 144), 3);  // lastTurn stored when play began
    // Change the stored planet behind the door's back: the end of the run must
    // store the planet it holds.
    PutInt32(planet, 116, 1);
    dir.Write("GAME1.DAT", planet);
    vanto->Signal(sig);
    EXPECT_EQ(vanto->WaitExit(), 0);
    EXPECT_FALSE(dir.Exists("GAME1.USE"));
    EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 10000);
  }
}

// A stdio door: the caller is on the door's standard I/O, and the BBS sends
// SIGHUP when the caller drops.
TEST_F(LobbyScreens, ACallerWhoDropsMidPlayLeavesThePlanetSavedAndTheGameFree) {
  WritePlayedGame(dir);
  Start({"/9", "/V", "/N:Tester"}, false);
  ASSERT_TRUE(Shows("Do you have ANSI? (Y/n)"));
  EXPECT_FALSE(Screen().Contains("Enter Name:"));
  Send("y");
  ASSERT_TRUE(Shows("Quit Vanto"));
  // The frame from the top left corner, box characters as they are.
  EXPECT_EQ(Screen().Text(1, 1, 2), "\xDA\xC4") << Screen().Dump();
  EXPECT_EQ(Screen().Text(5, 2, 8), "Vantorum");
  EXPECT_EQ(Screen().Text(30, 2, 7), "\xB3 Game:");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  std::string planet = dir.Read("GAME1.DAT");
  PutInt32(planet, 116, 1);
  dir.Write("GAME1.DAT", planet);
  vanto->Signal(SIGHUP);
  EXPECT_EQ(vanto->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 10000);
}

// A full game turns a new player away but lets its listed players in; a name
// listed twice re-enters the first of its planets.
TEST_F(LobbyScreens, AFullGameAdmitsOnlyItsPlayers) {
  std::string game = GameBytes("Crowded", 4, 20);
  std::string planets;
  for (int i = 0; i < 20; ++i) {
    const std::string user = (i == 5 || i == 19) ? "Tester" : "User" + std::to_string(i);
    const std::string name = "World" + std::to_string(i + 1);
    ListPlayer(game, i, user, name, "Alias" + std::to_string(i));
    planets += PlanetBytes(user, name, "Alias" + std::to_string(i), 10000);
  }
  dir.Write("GAMES.DAT", game);
  dir.Write("GAME1.DAT", planets);

  Start();
  ToLobby("Stranger");
  Send("e\r");
  ASSERT_TRUE(ShowsAt(ContentCol(10), ContentRow(2), "That game is currently Full."));
  vanto->Drain(200);
  EXPECT_TRUE(Screen().Contains("That game is currently Full."));
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  Quit();

  Start();
  ToLobby("Tester");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();
  const std::string after = dir.Read("GAME1.DAT");
  ASSERT_EQ(after.size(), 20 * kPlanetSize);
  EXPECT_EQ(Int16At(after, 5 * kPlanetSize + 144), 4);  // lastTurn of the first listing
  EXPECT_EQ(Int16At(after, 19 * kPlanetSize + 144), 0);
  EXPECT_EQ(dir.Read("GAMES.DAT"), game);
}

TEST_F(LobbyScreens, AGamePlayedOnOneNodeIsInUseOnAnother) {
  WritePlayedGame(dir);
  Start();
  ToLobby();
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  std::unique_ptr<PtyProcess> first = std::move(vanto);

  Start();
  ToLobby();
  Send("e\r");
  ASSERT_TRUE(ShowsAt(ContentCol(9), ContentRow(2), "Sorry-Game in use on another Node"));
  EXPECT_EQ(Screen().Foreground(ContentCol(9), ContentRow(2)), 1);
  EXPECT_EQ(Screen().Text(ContentCol(3), ContentRow(5), 4), "  1 ");

  first->Send("x");
  ASSERT_TRUE(first->WaitForText("Enter A Game"));
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();
  first->Send("q");
  EXPECT_EQ(first->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

}  // namespace
}  // namespace lobby_e2e
