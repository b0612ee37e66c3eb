// The resources menu in a real run: vanto /L enters a game whose files the
// test wrote, raises a technology, buys a satellite and advertises, and the
// planet record in GAME1.DAT holds the result.
#include <gtest/gtest.h>

#include "lobby/record_bytes.h"
#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using EconomyResources = LobbyRun;

TEST_F(EconomyResources, TechnologySatelliteAndAdvertisingReachThePlanetFile) {
  std::string game = GameBytes("Andromeda", 3, 1);
  ListPlayer(game, 0, "Tester", "Terra", "Bossman");
  dir.Write("GAMES.DAT", game);
  std::string planet = PlanetBytes("Tester", "Terra", "Bossman", 20000);
  PutInt32(planet, 82, 50);    // oil
  PutInt32(planet, 86, 50);    // ore
  PutInt32(planet, 90, 50);    // exotics
  PutInt32(planet, 98, 4);     // techPoints
  planet[162] = 9;             // generalTech
  dir.Write("GAME1.DAT", planet);

  Start();
  ToLobby("Tester");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("r");
  ASSERT_TRUE(Shows("Resources Menu"));
  Send("a");
  ASSERT_TRUE(Shows("Raise which Technology"));
  Send("\r");
  ASSERT_TRUE(ShowsAt(ContentCol(16), ContentRow(2), "Tech Points:   3"));
  ASSERT_TRUE(ShowsAt(ContentCol(7), ContentRow(3), "General:  10"));
  Send("q");  // keys typed before the screen is left are discarded: wait for the menu
  ASSERT_TRUE(ShowsAt(5, 5, "[A]"));
  Send("b");
  ASSERT_TRUE(Shows("Purchase a Satelite? (Y/N)"));
  Send("y");
  ASSERT_TRUE(ShowsAt(ContentCol(20), ContentRow(19), "Done!"));
  ASSERT_TRUE(ShowsAt(10, 16, "  5000"));  // quick status cash
  Send("i");
  ASSERT_TRUE(Shows("spend on advertising, you should get 1250"));  // room 30000 - 5000, x 50 / 1000
  Send("66\r");
  ASSERT_TRUE(Shows("Are You Sure? (Y/N)"));
  Send("y");
  ASSERT_TRUE(ShowsAt(10, 16, "  4900"));
  Send("m");
  ASSERT_TRUE(Shows(" Main Menu "));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string p = dir.Read("GAME1.DAT");
  ASSERT_EQ(p.size(), kPlanetSize);
  EXPECT_EQ(ByteAt(p, 162), 10);           // generalTech
  EXPECT_EQ(Int32At(p, 98), 3);            // techPoints
  EXPECT_EQ(Int16At(p, 140), 1);           // satellites
  for (size_t off : {82, 86, 90}) EXPECT_EQ(Int32At(p, off), 40) << off;
  EXPECT_EQ(Int32At(p, 116), 20000 - 15000 - 100);
  EXPECT_EQ(Int32At(p, 124), 1250);        // popInRoute
  EXPECT_EQ(Int32At(p, 120), 5000);
}

}  // namespace
}  // namespace lobby_e2e
