// The military menu of the built vanto: a missile launch from a game entered
// through the lobby, checked in the files it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using MenusMilitary = LobbyRun;

// Menu panel (x, y) on the screen.
int MenuCol(int x) { return x + 1; }
int MenuRow(int y) { return y + 2; }

// Three of Terra's five IPBMs are launched at Mars. The screen is checked first, then the files:
// the launch must be queued in ATTACK1.DAT and announced in NEWS1.DAT, while Mars's own record
// gains only its news flag.
TEST_F(MenusMilitary, LaunchFromTheMenuQueuesTheAttackAndWarnsTheTarget) {
  std::string game = GameBytes("Andromeda", 20, 2);  // protection ends on turn 20
  ListPlayer(game, 0, "Tester", "Terra", "Boss");
  ListPlayer(game, 1, "Other", "Mars", "Foe");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Boss", 10000);
  PutInt16(terra, 150, 5);  // ipbms
  // Records lie in slot order, so Terra starts at offset 0 and Mars at kPlanetSize; the reads at
  // the end rely on this.
  dir.Write("GAME1.DAT", terra + PlanetBytes("Other", "Mars", "Foe", 10000));

  Start();
  ToLobby("Tester");
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("m");
  ASSERT_TRUE(Shows("Military Menu"));
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(4), " L  Launch IPBMs"));
  Send("l");
  ASSERT_TRUE(Shows("Do you wish to Launch IPBMs: y/N"));
  Send("y");
  ASSERT_TRUE(Shows("Launch Menu"));
  ASSERT_TRUE(ShowsAt(ContentCol(22), ContentRow(9), "Mars"));
  Send("l");
  ASSERT_TRUE(Shows("Launch How Many?"));
  // Each 6 adds one to the amount, so three of them give 3.
  Send("666");
  ASSERT_TRUE(ShowsAt(ContentCol(32), ContentRow(12), " 3"));
  Send("\r");
  ASSERT_TRUE(Shows("Your IPBMs were launched!"));
  ASSERT_TRUE(Shows("You will get the results next turn"));
  Send("a");
  ASSERT_TRUE(ShowsAt(MenuCol(8), MenuRow(3), "Bomb Population"));  // the menu again
  // Screen() reads at once without waiting, so the wait for the menu above must come first. Three
  // missiles at 100 credits each take 10000 down to 9700, and 5 - 3 leaves 2.
  EXPECT_EQ(Screen().Text(5, 16, 11), "Cash:  9700");
  EXPECT_EQ(Screen().Text(4, 21, 12), "IPBMs:     2");
  Send("m");
  ASSERT_TRUE(ShowsAt(MenuCol(4), MenuRow(5), "     M  Military"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string attacks = dir.Read("ATTACK1.DAT");
  // One record exactly: a type byte, a 16-bit count and two 26-byte names, 1 + 2 + 26 + 26 = 55.
  // The target's name comes before the sender's.
  ASSERT_EQ(attacks.size(), 55u);
  EXPECT_EQ(attacks[0], 'I');
  EXPECT_EQ(Int16At(attacks, 1), 3);
  EXPECT_EQ(PStringAt(attacks, 3), "Mars");
  EXPECT_EQ(PStringAt(attacks, 29), "Terra");

  const std::string news = dir.Read("NEWS1.DAT");
  ASSERT_EQ(news.size(), 1597u);
  EXPECT_EQ(PStringAt(news, 26), "Mars");
  // Text lines start at 82 and are 101 bytes apart; fifteen of them fill the record, 82 + 15 * 101
  // = 1597.
  EXPECT_EQ(PStringAt(news, 82 + 101 * 4), "have picked up 3 IPBMs headed for");
  // The colour sequence is stored as part of the line, so it has to be matched too.
  EXPECT_EQ(PStringAt(news, 82 + 101 * 10), "\x1b[1;33mTerra");

  const std::string planets = dir.Read("GAME1.DAT");
  ASSERT_EQ(planets.size(), 2 * kPlanetSize);
  EXPECT_EQ(Int32At(planets, 116), 9700);
  EXPECT_EQ(Int16At(planets, 150), 2);
  EXPECT_EQ(ByteAt(planets, kPlanetSize + 170), 1);  // Mars: news waiting
  EXPECT_EQ(Int16At(planets, kPlanetSize + 150), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

}  // namespace
}  // namespace lobby_e2e
