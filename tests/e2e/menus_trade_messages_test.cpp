// The Trade menu in the built door: read, answer and write messages, look at
// the news, and the files it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "lobby_support.h"

namespace {

using namespace lobby_e2e;

// Size of one COMM1.DAT record: an 82-byte head and fifteen text lines of 46 bytes, 82 + 15 * 46 =
// 772.
constexpr size_t kMessageSize = 772;

// Builds one message record with sender, recipient, turn sent and first text line at their stored
// offsets. All other bytes stay zero, so the remaining lines are empty.
std::string MessageBytes(std::string_view from, std::string_view to, int16_t turn, std::string_view line1) {
  std::string m(kMessageSize, '\0');
  PutPString(m, 0, from);
  PutPString(m, 26, to);
  PutInt16(m, 78, turn);
  PutPString(m, 82, line1);
  return m;
}

class TradeMessagesRun : public LobbyRun {};

TEST_F(TradeMessagesRun, ReadReplyWriteAndNews) {
  std::string game = GameBytes("Andromeda", 4, 2);
  ListPlayer(game, 0, "Tester", "Terra", "Bossman");
  ListPlayer(game, 1, "Other", "Vega", "Chief");
  dir.Write("GAMES.DAT", game);
  std::string terra = PlanetBytes("Tester", "Terra", "Bossman", 10000);
  // The flag is set by hand because the test writes COMM1.DAT itself; it makes Messages blink on
  // the main menu until the mail is read.
  terra[169] = 1;  // a message has arrived
  dir.Write("GAME1.DAT", terra + PlanetBytes("Other", "Vega", "Chief", 10000));
  dir.Write("COMM1.DAT", MessageBytes("Vega", "Terra", 3, "Shall we trade?"));

  Start();
  ToLobby();
  Send("e\r");
  ASSERT_TRUE(Shows("Main Menu"));
  EXPECT_TRUE(Screen().Blink(37, 3));  // Messages
  Send("t");
  ASSERT_TRUE(Shows("Trade Menu"));
  ASSERT_TRUE(ShowsAt(9, 5, "Read Messages"));

  // The waiting message, answered.
  Send("r");
  ASSERT_TRUE(Shows("Shall we trade?"));
  EXPECT_TRUE(Screen().Contains("From: Vega"));
  EXPECT_TRUE(Screen().Contains("Sent Turn 3"));
  EXPECT_FALSE(Screen().Blink(37, 3));
  // In the message viewer R replies, while the same key in the Trade menu opens the reader, so the
  // message must be on screen before it is sent.
  Send("r");
  ASSERT_TRUE(Shows("Wordwrap Is Turned On"));
  EXPECT_TRUE(Screen().Contains("To: Vega"));
  // The first return ends the line; the second, on an empty line, ends the text and brings up the
  // save menu.
  Send("Gladly.\r\r");
  ASSERT_TRUE(Shows("SAVE/EDIT MENU"));
  Send("s");
  ASSERT_TRUE(ShowsAt(9, 5, "Read Messages"));

  // A new message to planet 2.
  Send("w");
  ASSERT_TRUE(Shows("Send Message To Which Planet:"));
  // Planets are numbered from 1 here, so 2 is Vega in slot 1.
  Send("2\r");
  ASSERT_TRUE(Shows("Wordwrap Is Turned On"));
  // The final s answers the save menu, all in one send.
  Send("Second line follows\rand here it is\r\rs");
  ASSERT_TRUE(ShowsAt(9, 5, "Read Messages"));

  // Nothing left to read, no news.
  Send("r");
  ASSERT_TRUE(Shows("You have no messages waiting."));
  Send("n");
  ASSERT_TRUE(Shows("No new news!"));
  Send("m");
  ASSERT_TRUE(Shows("Main Menu"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  const std::string comm = dir.Read("COMM1.DAT");
  // The answered message keeps its place as record 0, marked by DEL in the recipient field, and
  // the two new ones are appended: the reply at 772, the second message at 1544.
  ASSERT_EQ(comm.size(), 3 * kMessageSize);
  EXPECT_EQ(PStringAt(comm, 26), "DEL");  // answered
  EXPECT_EQ(PStringAt(comm, kMessageSize + 0), "Terra");
  EXPECT_EQ(PStringAt(comm, kMessageSize + 26), "Vega");
  // New messages carry the game's current turn, 4, not the 3 of the message answered.
  EXPECT_EQ(Int16At(comm, kMessageSize + 78), 4);
  EXPECT_EQ(PStringAt(comm, kMessageSize + 82), "Gladly.");
  EXPECT_EQ(PStringAt(comm, 2 * kMessageSize + 26), "Vega");
  EXPECT_EQ(PStringAt(comm, 2 * kMessageSize + 82), "Second line follows");
  // The second text line sits 46 bytes after the first, at 82 + 46 = 128 within the record.
  EXPECT_EQ(PStringAt(comm, 2 * kMessageSize + 82 + 46), "and here it is");
  const std::string planets = dir.Read("GAME1.DAT");
  EXPECT_EQ(ByteAt(planets, 169), 0);               // Terra read its mail
  EXPECT_EQ(ByteAt(planets, kPlanetSize + 169), 1);  // Vega has mail
}

}  // namespace
