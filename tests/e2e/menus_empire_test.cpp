// The empire menu in the built vanto /L: a game written by the test, the rates
// changed, the report browsed, a switch to a second planet of the same leader,
// and the planet file read back afterwards.
#include <gtest/gtest.h>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using MenusEmpire = LobbyRun;

// Menu panel (x, y) on the screen.
int MenuCol(int x) { return x + 1; }
int MenuRow(int y) { return y + 2; }

TEST_F(MenusEmpire, RatesReportAndSwitch) {
  std::string game = GameBytes("Andromeda", 3, 2);
  ListPlayer(game, 0, "Tester", "Terra", "Bossman");
  ListPlayer(game, 1, "Someone", "Colony", "Bossman");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Bossman", 10000);
  std::string colony = PlanetBytes("Someone", "Colony", "Bossman", 777);
  PutInt16(terra, 154, 5);  // taxRate
  PutInt16(colony, 154, 5);
  PutInt16(colony, 156, 3);  // draftRate
  dir.Write("GAME1.DAT", terra + colony);

  Start();
  ToLobby();
  Send("e");
  ASSERT_TRUE(Shows("Select Which Game To Play"));
  Send("\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("e");
  ASSERT_TRUE(Shows("Empire Menu"));
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(3), "[P]"));

  Send("t");
  ASSERT_TRUE(Shows("Current Tax Rate:  5 %"));
  Send("666");
  ASSERT_TRUE(Shows("Current Tax Rate:  8 %"));
  Send("\r");
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(3), "[P]"));
  Send("d");
  ASSERT_TRUE(Shows("Current Draft Rate:  0 %"));
  Send("64");
  Send("6q");
  ASSERT_TRUE(Shows("Current Draft Rate:  1 %"));

  Send("p");
  ASSERT_TRUE(ShowsAt(ContentCol(11), ContentRow(1), "Planet: Terra "));
  ASSERT_TRUE(ShowsAt(ContentCol(2), ContentRow(3), "Last Turn: 3    Satelites: 0    Tax Level:  8 %"));
  Send("n");
  ASSERT_TRUE(ShowsAt(ContentCol(11), ContentRow(1), "Planet: Colony "));
  ASSERT_TRUE(Shows("Credits:      777"));
  Send("x");
  ASSERT_TRUE(Shows("Empire Menu"));
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(3), "[P]"));

  Send("s");
  ASSERT_TRUE(Shows("Choose the Planet to Switch to:"));
  Send("2\r");
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(3), "[P]"));
  ASSERT_TRUE(ShowsAt(5, 16, "Cash:   777"));  // the quick status shows the planet played now
  Send("t");
  ASSERT_TRUE(Shows("Current Tax Rate:  5 %"));
  Send("4\r");
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(3), "[P]"));
  Send("m");
  ASSERT_TRUE(ShowsAt(9, 5, "[E]"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string planets = dir.Read("GAME1.DAT");
  ASSERT_EQ(planets.size(), 2 * kPlanetSize);
  const std::string t = planets.substr(0, kPlanetSize), c = planets.substr(kPlanetSize);
  EXPECT_EQ(Int16At(t, 154), 8);
  EXPECT_EQ(Int16At(t, 156), 1);
  EXPECT_EQ(Int32At(t, 116), 10000);
  EXPECT_EQ(Int16At(c, 154), 4);
  EXPECT_EQ(Int16At(c, 156), 3);
  EXPECT_EQ(Int32At(c, 116), 777);
  EXPECT_EQ(PStringAt(c, 61), "Colony");
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

}  // namespace
}  // namespace lobby_e2e
