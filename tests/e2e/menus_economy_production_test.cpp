// The production menu in a real run: vanto /L enters a game whose files the
// test wrote, builds and takes apart through the menu, and the planet record
// in GAME1.DAT holds the result.
#include <gtest/gtest.h>

#include "lobby/record_bytes.h"
#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using EconomyProduction = LobbyRun;

TEST_F(EconomyProduction, BuildAndDemolishReachThePlanetFile) {
  std::string game = GameBytes("Andromeda", 3, 1);
  ListPlayer(game, 0, "Tester", "Terra", "Bossman");
  dir.Write("GAMES.DAT", game);
  std::string planet = PlanetBytes("Tester", "Terra", "Bossman", 10000);
  PutInt32(planet, 82, 100);   // oil
  PutInt32(planet, 86, 100);   // ore
  PutInt32(planet, 90, 100);   // exotics
  PutInt32(planet, 102, 10);   // electronics
  PutInt16(planet, 112, 3);    // food plants
  PutInt16(planet, 148, 5);    // ABMs
  dir.Write("GAME1.DAT", planet);

  Start();
  ToLobby("Tester");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("p");
  ASSERT_TRUE(Shows("Production Menu"));
  Send("c");
  ASSERT_TRUE(Shows("Cur Amt"));
  Send("2222222\r");  // ABM
  ASSERT_TRUE(Shows("Build how many?"));
  ASSERT_TRUE(ShowsAt(ContentCol(24), ContentRow(17), "(10 Max)"));
  Send("666\r");
  ASSERT_TRUE(ShowsAt(ContentCol(19), ContentRow(12), "   8"));
  ASSERT_TRUE(ShowsAt(10, 16, "  9250"));
  Send("q");
  Send("d");
  ASSERT_TRUE(Shows("Cur Amt"));
  Send("2222\r666\r");  // three Food Plants asked for, two may go: the last one stays
  ASSERT_TRUE(ShowsAt(ContentCol(19), ContentRow(9), "   1"));
  Send("qm");
  ASSERT_TRUE(Shows(" Main Menu "));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string p = dir.Read("GAME1.DAT");
  ASSERT_EQ(p.size(), kPlanetSize);
  EXPECT_EQ(Int16At(p, 148), 8);              // ABMs
  EXPECT_EQ(Int16At(p, 112), 1);              // food plants
  EXPECT_EQ(Int32At(p, 82), 100 - 6 + 8);     // oil
  EXPECT_EQ(Int32At(p, 86), 100 - 9 + 10);    // ore
  EXPECT_EQ(Int32At(p, 90), 100 - 12 + 6);    // exotics
  EXPECT_EQ(Int32At(p, 102), 7);              // electronics
  EXPECT_EQ(Int32At(p, 116), 10000 - 750 - 500);
  EXPECT_EQ(PStringAt(p, 61), "Terra");
}

}  // namespace
}  // namespace lobby_e2e
