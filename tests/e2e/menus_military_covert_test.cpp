// The covert menu of the built vanto: jamming another planet's messages from a
// game entered through the lobby, checked in the files it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using MenusCovert = LobbyRun;

constexpr size_t kMessageSize = 772;

std::string MessageBytes(std::string_view from, std::string_view to) {
  std::string m(kMessageSize, '\0');
  PutPString(m, 0, from);
  PutPString(m, 26, to);
  return m;
}

TEST_F(MenusCovert, JammingDeletesTheTargetsMessages) {
  std::string game = GameBytes("Andromeda", 2, 2);  // covert operations ignore protection
  ListPlayer(game, 0, "Tester", "Terra", "Boss");
  ListPlayer(game, 1, "Other", "Mars", "Foe");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Boss", 100000);
  terra[163] = static_cast<char>(255);  // militaryTech: the chance is held at 90
  std::string mars = PlanetBytes("Other", "Mars", "Foe", 10000);
  mars[169] = 1;  // newMessagesFlag
  dir.Write("GAME1.DAT", terra + mars);
  dir.Write("COMM1.DAT", MessageBytes("Terra", "Mars") + MessageBytes("Mars", "Terra"));

  Start();
  ToLobby("Tester");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("c");
  ASSERT_TRUE(Shows("Covert Menu"));
  Send("j");
  ASSERT_TRUE(Shows("Do you wish to Jam Transmissions: y/N"));
  Send("y");
  ASSERT_TRUE(Shows("Jam Menu"));
  ASSERT_TRUE(ShowsAt(ContentCol(31), ContentRow(5), "90%"));
  ASSERT_TRUE(ShowsAt(ContentCol(22), ContentRow(9), "Mars"));
  // A draw above 90 fails and leaves the screen waiting for the next try.
  int attempts = 0;
  bool jammed = false;
  while (!jammed && attempts < 10) {
    Send("t");
    ++attempts;
    jammed = vanto->WaitForText("Successful!", 1000);
  }
  ASSERT_TRUE(jammed);
  ASSERT_TRUE(ShowsAt(9, 5, "Biological Warfare"));  // back in the covert menu
  Send("m");
  ASSERT_TRUE(ShowsAt(10, 10, "C  Covert"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string messages = dir.Read("COMM1.DAT");
  ASSERT_EQ(messages.size(), 2 * kMessageSize);
  EXPECT_EQ(PStringAt(messages, 26), "DEL");
  EXPECT_EQ(PStringAt(messages, kMessageSize + 26), "Terra");
  const std::string planets = dir.Read("GAME1.DAT");
  ASSERT_EQ(planets.size(), 2 * kPlanetSize);
  EXPECT_EQ(Int32At(planets, 116), 100000 - 1000 * attempts);
  EXPECT_EQ(ByteAt(planets, kPlanetSize + 169), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

}  // namespace
}  // namespace lobby_e2e
