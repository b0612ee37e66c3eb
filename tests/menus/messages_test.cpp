#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "menus/messages_menu.h"
#include "menus/news_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/trade_menu.h"
#include "platform/terminal.h"
#include "trade_fixture.h"

namespace {

class MessagesTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    MakeGame({Planet("Terra"), Planet("Vega"), Planet("Rigel")});
  }
};

TEST_F(MessagesTest, TradeMenuItemsAndLeavingWithM) {
  line.Type("zqm");  // keys outside the menu are ignored
  TradeMenu(ctx);
  Update();
  EXPECT_EQ(Leftover(), "");
  EXPECT_EQ(Menu(1, 1, 28), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4 Trade Menu \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(screen.Background(10, 3), 4);
  EXPECT_EQ(Menu(4, 3, 24), " R  Read Messages       ");
  EXPECT_EQ(Menu(4, 4, 18), " W  Write Messages");
  EXPECT_EQ(Menu(4, 5, 21), " V  View Transactions");
  EXPECT_EQ(Menu(4, 6, 21), " S  Send Transactions");
  EXPECT_EQ(Menu(4, 7, 15), " N  Recent News");
  EXPECT_EQ(Menu(4, 8, 13), " M  Main Menu");
  EXPECT_EQ(screen.Foreground(6, 5), 6);  // the letter in bright cyan
  EXPECT_TRUE(screen.Bold(6, 5));
  EXPECT_EQ(screen.Foreground(9, 5), 7);
  // M also refreshes the quick status.
  EXPECT_EQ(Status(4, 1, 21), " Quick Empire Status ");
}

TEST_F(MessagesTest, ReadingWithNothingWaitingStoresTheClearedFlag) {
  ctx.planet.newMessagesFlag = 1;
  SavePlanet(ctx, ctx.planet);
  AppendMessageRecord(ctx, Message("Terra", "Vega", "not for you"));
  ReadMessages(ctx);
  Update();
  EXPECT_EQ(Content(10, 4, 29), "You have no messages waiting.");
  EXPECT_EQ(Content(11, 5, 26), "Try sending some messages!");
  EXPECT_EQ(ctx.planet.newMessagesFlag, 0);
  EXPECT_EQ(Stored(0).newMessagesFlag, 0);
  EXPECT_FALSE(screen.Blink(37, 3));
}

TEST_F(MessagesTest, ReaderDeletesHoldsAndShowsTheMessageAsStored) {
  ctx.planet.newMessagesFlag = 1;
  SavePlanet(ctx, ctx.planet);
  MessageRecord first = Message("Vega", "Terra", "Hello there");
  first.lines[14] = "\x1b[0;1;31mred last line";
  AppendMessageRecord(ctx, first);
  AppendMessageRecord(ctx, Message("Vega", "Rigel", "for Rigel"));
  AppendMessageRecord(ctx, Message("Rigel", "All", "to everyone"));
  AppendMessageRecord(ctx, Message("Rigel", "Terra", "second"));

  line.Type("dh");  // delete the first, hold the second
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  ReadMessages(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();
  // The last screen shown is the second message; the Trade menu is back.
  EXPECT_EQ(Content(12, 1, 22), "Planetary Transmission");
  EXPECT_EQ(Content(5, 2, 11), "From: Rigel");
  EXPECT_EQ(Content(35, 2, 11), "Sent Turn 2");
  EXPECT_EQ(Content(7, 3, 9), "To: Terra");
  EXPECT_EQ(Content(2, 5, 6), "second");
  EXPECT_EQ(screen.Foreground(35, 5), 1);  // "From" in red
  EXPECT_EQ(screen.Foreground(41, 5), 3);  // the sender in yellow
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");
  for (const char* choice : {"Delete Message", "Hold Message", "Reply to Message", "Quit Reading"})
    EXPECT_NE(bytes.find(choice), std::string::npos) << choice;
  // The tab is steady and the cleared flag is stored at once.
  EXPECT_EQ(At(37, 3, 8), "Messages");
  EXPECT_FALSE(screen.Blink(37, 3));
  EXPECT_EQ(Stored(0).newMessagesFlag, 0);
  EXPECT_EQ(ctx.planet.newMessagesFlag, 0);

  const auto all = Messages();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].toPlanet, "DEL");
  EXPECT_EQ(all[0].lines[0], "Hello there");
  EXPECT_EQ(all[1].toPlanet, "Rigel");
  EXPECT_EQ(all[2].toPlanet, "All");
  EXPECT_EQ(all[3].toPlanet, "Terra");  // held
}

TEST_F(MessagesTest, EnterOnTheFirstRowDeletes) {
  AppendMessageRecord(ctx, Message("Vega", "Terra", "one"));
  AppendMessageRecord(ctx, Message("Vega", "Terra", "two"));
  line.Type("\r\r");
  ReadMessages(ctx);
  EXPECT_EQ(Leftover(), "");
  const auto all = Messages();
  EXPECT_EQ(all[0].toPlanet, "DEL");
  EXPECT_EQ(all[1].toPlanet, "DEL");
}

TEST_F(MessagesTest, QuitKeepsTheRest) {
  AppendMessageRecord(ctx, Message("Vega", "Terra", "one"));
  AppendMessageRecord(ctx, Message("Vega", "Terra", "two"));
  line.Type("Q");
  ReadMessages(ctx);
  Update();
  EXPECT_EQ(Content(2, 5, 3), "one");
  EXPECT_EQ(Messages()[0].toPlanet, "Terra");
  EXPECT_EQ(Messages()[1].toPlanet, "Terra");
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");
}

TEST_F(MessagesTest, BroadcastRecipientShownAsAllWorldLeaders) {
  MessageRecord m = Message("Vega", "All", "x");
  SelectContentPanel();
  ShowMessageHeader(m);
  Update();
  EXPECT_EQ(Content(7, 3, 21), "To: All World Leaders");
  ClearContentPanel(ctx);
  ShowMessageAddress(m, false);
  Update();
  EXPECT_EQ(Content(7, 3, 21), "To: All              ");
  EXPECT_EQ(m.toPlanet, "All");
}

TEST_F(MessagesTest, ReplyDeletesTheAnsweredMessageAndSendsBack) {
  ctx.record.turn = 7;
  AppendMessageRecord(ctx, Message("Vega", "Terra", "question"));
  line.Type("r");
  line.Type("answer\r\rs");
  line.Type("q");  // no more messages: the walk has ended, this key is left over
  ReadMessages(ctx);
  EXPECT_EQ(Leftover(), "q");
  const auto all = Messages();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].toPlanet, "DEL");
  EXPECT_EQ(all[1].fromPlanet, "Terra");
  EXPECT_EQ(all[1].toPlanet, "Vega");
  EXPECT_EQ(all[1].sentTurn, 7);
  EXPECT_EQ(all[1].toAll, 0);
  EXPECT_EQ(all[1].lines[0], "answer");
  EXPECT_EQ(all[1].lines[1], "");
  EXPECT_EQ(Stored(1).newMessagesFlag, 1);
  EXPECT_EQ(Stored(2).newMessagesFlag, 0);
}

TEST_F(MessagesTest, AbortedReplyHasStillDeletedTheMessage) {
  AppendMessageRecord(ctx, Message("Vega", "Terra", "question"));
  line.Type("r\ra");
  ReadMessages(ctx);
  EXPECT_EQ(Leftover(), "");
  const auto all = Messages();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].toPlanet, "DEL");
  EXPECT_EQ(Stored(1).newMessagesFlag, 0);
}

TEST_F(MessagesTest, WriteWithWordWrapDeliversToTheChosenPlanet) {
  const std::string first = "The quick brown fox jumps over the lazy dog a";  // 45 characters
  ASSERT_EQ(first.size(), 45u);
  line.Type("2\r");  // planet 2
  line.Type(first + "nd runs\r\r");  // the word "and" wraps onto line 2
  line.Type("s");
  WriteMessage(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();
  const auto all = Messages();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].fromPlanet, "Terra");
  EXPECT_EQ(all[0].toPlanet, "Vega");
  EXPECT_EQ(all[0].sentTurn, 3);
  EXPECT_EQ(all[0].lines[0], "The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(all[0].lines[1], "and runs");
  for (int i = 2; i < 15; ++i) EXPECT_EQ(all[0].lines[i], "") << i;
  EXPECT_EQ(Stored(1).newMessagesFlag, 1);
  // The editor's screen and the menu it came back to.
  EXPECT_EQ(Content(2, 5, 43), "The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(Content(2, 6, 8), "and runs");
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");
  EXPECT_EQ(Status(1, 3, 28), std::string(28, ' '));
  EXPECT_FALSE(session.screen.quickStatusDrawn);
}

// Arrows and the other cursor keys move menus, never type into a line: a
// message stores only the typed letters.
TEST_F(MessagesTest, CursorKeysTypeNothingIntoAMessage) {
  struct {
    std::string typed, stored;
  } cases[] = {
      {"Hello\x1b[D\x1b[DX", "HelloX"},                   // two Left arrows ("Hello44X" before)
      {"Up\x1b[ADown\x1b[BRight\x1b[C", "UpDownRight"},
      {"App\x1bODmode\x1bOA", "Appmode"},                // application cursor mode
      {"\x1b[H\x1b[FHome\x1b[5~\x1b[6~End", "HomeEnd"},  // Home, End, PgUp, PgDn
      {"84 62", "84 62"},                                 // typed digits stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ::unlink(dir.File(MessageFileName(ctx.game)).c_str());
    line.Type("2\r");
    line.Type(c.typed + "\r\r");
    line.Type("s");
    WriteMessage(ctx);
    const auto all = Messages();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].lines[0], c.stored);
  }
}

TEST_F(MessagesTest, EditorHelpAndSaveEditMenu) {
  line.Type("22\r\ra");  // planet 3, an empty line 1, Abort
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  WriteMessage(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();
  for (const char* help : {"Line    of ", "15", "ENTER", " on a Blank Line", "to Edit/Save", "Wordwrap Is Turned On"})
    EXPECT_NE(bytes.find(help), std::string::npos) << help;
  EXPECT_EQ(Content(7, 3, 9), "To: Rigel");
  EXPECT_EQ(Status(1, 3, 28), std::string(28, ' '));  // the help is blanked on leaving
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");  // Abort redraws the Trade menu
}

TEST_F(MessagesTest, SaveEditMenuItems) {
  line.Type("2\r\rxa");  // x is ignored by the menu
  WriteMessage(ctx);
  EXPECT_EQ(Leftover(), "");
  // Abort redrew the Trade menu over it: look at the bytes that drew it.
  const std::string bytes = Update();
  EXPECT_NE(bytes.find("SAVE/EDIT MENU"), std::string::npos);
  for (const char* item : {"Save Message", "Return to Editor", "Clear Message", "Abort Message"})
    EXPECT_NE(bytes.find(item), std::string::npos) << item;
}

TEST_F(MessagesTest, OwnPlanetAndAbortSendNothing) {
  line.Type("\r");  // the cursor starts on planet 1: Terra itself
  WriteMessage(ctx);
  Update();
  EXPECT_EQ(Content(5, 2, 35), "You can not send yourself messages!");
  line.Type("2a");
  WriteMessage(ctx);
  Update();
  EXPECT_EQ(Leftover(), "");
  EXPECT_FALSE(dir.Exists(MessageFileName(1)));
  // The brackets of the picker are gone.
  EXPECT_EQ(Content(12, 9, 1), " ");
  EXPECT_EQ(Content(15, 9, 1), " ");
}

TEST_F(MessagesTest, RecipientPickerHeading) {
  line.Type("a");
  EXPECT_EQ(PickRecipient(ctx), "All");
  Update();
  EXPECT_EQ(Content(10, 4, 29), "Send Message To Which Planet:");
  EXPECT_EQ(Content(21, 5, 10), "(A) Aborts");
  EXPECT_EQ(Content(13, 9, 8), " 2  Vega");
}

TEST_F(MessagesTest, RecipientPickerWithTwoColumns) {
  std::vector<PlanetRecord> planets;
  for (int i = 1; i <= 12; ++i) planets.push_back(Planet("P" + std::to_string(i)));
  std::remove(dir.File(PlayerFileName(1)).c_str());
  MakeGame(planets);
  struct Case {
    const char* keys;
    const char* name;
  };
  for (const Case& c : {Case{"8\r", "P12"}, Case{"222222222\r", "P10"}, Case{"2222222222\r", "P11"},
                        Case{"22222222222\r", "P12"}, Case{"222222222222\r", "P1"}}) {
    line.Type(c.keys);
    EXPECT_EQ(PickRecipient(ctx), c.name) << c.keys;
  }
}

// Typing into the editor: each case is the keys typed after choosing planet 2
// (ending with S in the SAVE/EDIT menu) and the lines delivered.
TEST_F(MessagesTest, EditorLines) {
  struct Case {
    std::string keys;
    std::vector<std::string> lines;
  };
  std::string fifteen;
  std::vector<std::string> fifteenLines;
  for (int i = 1; i <= 15; ++i) {
    fifteen += "line " + std::to_string(i) + "\r";
    fifteenLines.push_back("line " + std::to_string(i));
  }
  std::vector<std::string> reopened = fifteenLines;
  reopened[14] = "line 15 more";
  const std::string full(45, 'x');
  const Case cases[] = {
      // ENTER on an empty line 1: all 15 lines empty.
      {"\rs", {}},
      // Backspace on an empty line 1 does nothing.
      {"\bab\r\rs", {"ab"}},
      // Backspace on an empty line 2 re-opens line 1 with its text.
      {"one\r\bX\r\rs", {"oneX"}},
      // Back from line 3 to line 2, then its text edited.
      {"a\rb\r\b\bc\r\rs", {"a", "c"}},
      // Fifteen lines end the input; R re-opens line 15 with its text.
      {fifteen + "r more\rs", reopened},
      // After a blank line R resumes on the next line; the blank line stays.
      {"a\r\rrb\r\rs", {"a", "", "b"}},
      // C empties everything and starts again on line 1; the cursor is back on Save.
      {"a\rb\r\r22\rz\r\r\r", {"z"}},
      // A full word cannot wrap: the bell, the character is dropped.
      {full + "y\r\rs", {full}},
      // A blank typed on a full line ends it.
      {std::string(44, 'x') + "z w\r\rs", {std::string(44, 'x') + "z", "w"}},
  };
  // Line 15 never wraps: the characters past 45 are dropped (with the bell).
  std::string k14;
  for (int i = 0; i < 14; ++i) k14 += "k\r";
  std::vector<std::string> lastFull(14, "k");
  lastFull.push_back(full);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({k14 + full + "extra\rs", lastFull});
  // The last line neither wraps nor loses what it holds: a word wrapped from
  // line 14 starts it, typing past its end is dropped, and its ENTER ends
  // the input (the keys after it go to the SAVE/EDIT menu).
  const std::string wrapped14 = std::string(40, 'a') + " bcdef";  // "bcdef" wraps onto line 15
  const std::string rest15 = " gh ij kl mn op qr st uv wx yz 01 23 456";  // line 15 full: 45
  std::string k13;
  for (int i = 0; i < 13; ++i) k13 += "k\r";
  std::vector<std::string> lastWithBlanks(13, "k");
  lastWithBlanks.push_back(std::string(40, 'a'));
  lastWithBlanks.push_back("bcdef" + rest15);
  ASSERT_EQ(lastWithBlanks.back().size(), 45u);
  all.push_back({k13 + wrapped14 + rest15 + "zz y\rs", lastWithBlanks});
  for (const Case& c : all) {
    std::remove(dir.File(MessageFileName(1)).c_str());
    line.Type("2\r" + c.keys);
    try {
      WriteMessage(ctx);
    } catch (const DoorEnded&) {
      ADD_FAILURE() << "ran out of keys: " << c.keys;
      continue;
    }
    EXPECT_EQ(Leftover(), "") << c.keys;
    line.input.clear();
    const auto sent = Messages();
    ASSERT_EQ(sent.size(), 1u) << c.keys;
    for (int i = 0; i < 15; ++i) {
      const std::string want = i < static_cast<int>(c.lines.size()) ? c.lines[i] : "";
      EXPECT_EQ(sent[0].lines[i], want) << c.keys << " line " << i + 1;
    }
  }
}

TEST_F(MessagesTest, NewsReaderDeletesKeepsAndQuits) {
  ctx.planet.newNewsFlag = 1;
  SavePlanet(ctx, ctx.planet);
  AppendNewsRecord(ctx, News("Terra", "first item"));
  AppendNewsRecord(ctx, News("Vega", "other"));
  AppendNewsRecord(ctx, News("Terra", "second item"));
  AppendNewsRecord(ctx, News("Terra", "third item"));
  line.Type("dnq");
  RecentNews(ctx);
  EXPECT_EQ(Leftover(), "");
  Update();
  EXPECT_EQ(Content(19, 3, 14), "Planetary News");
  EXPECT_EQ(Content(2, 5, 10), "third item");
  EXPECT_EQ(Content(2, 6, 2), "  ");
  EXPECT_EQ(Menu(4, 3, 17), " R  Read Messages");  // redrawn after the walk
  EXPECT_EQ(Stored(0).newNewsFlag, 0);
  EXPECT_FALSE(screen.Blink(69, 3));
  const auto all = News();
  EXPECT_EQ(all[0].toPlanet, "DEL");
  EXPECT_EQ(all[1].toPlanet, "Vega");
  EXPECT_EQ(all[2].toPlanet, "Terra");
  EXPECT_EQ(all[3].toPlanet, "Terra");
}

TEST_F(MessagesTest, NewsScreenMenu) {
  AppendNewsRecord(ctx, News("Terra", "item"));
  std::string bytes;
  line.onSend = [&](std::string_view b) { bytes += b; };
  line.Type("\r");  // ENTER on the first row: Delete
  RecentNews(ctx);
  Update();
  EXPECT_NE(bytes.find("News Menu"), std::string::npos);
  EXPECT_EQ(News()[0].toPlanet, "DEL");
}

TEST_F(MessagesTest, NoNewsStoresTheClearedFlag) {
  ctx.planet.newNewsFlag = 1;
  SavePlanet(ctx, ctx.planet);
  RecentNews(ctx);
  Update();
  EXPECT_EQ(Content(18, 4, 12), "No new news!");
  EXPECT_EQ(ctx.planet.newNewsFlag, 0);
  EXPECT_EQ(Stored(0).newNewsFlag, 0);
  EXPECT_FALSE(screen.Blink(69, 3));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
}

TEST_F(MessagesTest, ReadingAnotherPlanetsMailChangesNothing) {
  AppendMessageRecord(ctx, Message("Terra", "Vega", "one"));
  AppendMessageRecord(ctx, Message("Rigel", "Terra", "mine"));
  AppendMessageRecord(ctx, Message("Rigel", "Vega", "two"));
  const std::string before = dir.Read(MessageFileName(1));
  std::vector<std::string> seen;
  std::vector<int64_t> at;
  ReadMailOf(ctx, "Vega", [&](MessageRecord& m, int64_t i) {
    seen.emplace_back(m.lines[0].view());
    at.push_back(i);
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(at, (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(dir.Read(MessageFileName(1)), before);
}

}  // namespace

namespace {

// Every visit of the SAVE/EDIT menu shows its cursor in the menu panel, never
// inside the message: after R, after C and in the reply editor alike.
TEST_F(MessagesTest, SaveEditMenuCursorStaysInTheMenuOnEveryVisit) {
  // Each script ends in the time-out, whose report goes to the sysop's screen.
  std::string sysopScreen;
  platform::LocalTerminal().CaptureTo(&sysopScreen);
  struct Case {
    std::string keys;     // after choosing the recipient
    std::string line1;    // message line 1 as it stands on the screen
  } cases[] = {
      {"first line\r\rra\r\r", "first line"},  // back from R: line 1 untouched
      {"first line\r\r22\rfirst line\r\r", "first line"},  // after C
  };
  for (const Case& c : cases) {
    line.Type("22\r" + c.keys);
    try {
      WriteMessage(ctx);
    } catch (const DoorEnded&) {
    }
    Update();
    EXPECT_EQ(Content(2, 5, 12), c.line1 + "  ") << c.keys;
    EXPECT_EQ(Menu(6, 5, 3), "[S]") << c.keys;
  }
  // The reply editor's second visit.
  AppendMessageRecord(ctx, Message("Vega", "Terra", "hello"));
  line.Type("r" "my reply\r\rra\r\r");
  try {
    ReadMessages(ctx);
  } catch (const DoorEnded&) {
  }
  Update();
  EXPECT_EQ(Content(2, 5, 10), "my reply  ");
  EXPECT_EQ(Menu(6, 5, 3), "[S]");
  platform::LocalTerminal().CaptureTo(nullptr);
}

}  // namespace
