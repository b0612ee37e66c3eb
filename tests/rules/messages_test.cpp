/*
 * Checks writing, sending, answering and deleting messages against the message file and the
 * planets' flags on disk. A message is started and opened in memory, gets its text, and reaches
 * the file on sending as one record for each recipient, whose planet is then flagged. Deleting
 * marks a record in place, so the numbers of other records stay valid. A reply deletes the message
 * it answers before any answer is sent. News is deleted and marked as seen in the same way.
 */
#include "rules/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/messages.h"
#include "data/season.h"
#include "rules_fixture.h"

namespace {

// Terra, the caller's planet in ctx, is in slot 0, Vega in slot 1 and Rigel in slot 2.
class MessageRulesTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeGame({Planet("Terra"), Planet("Vega"), Planet("Rigel")});
  }
  std::vector<MessageRecord> Messages() { return Records<MessageRecord>(MessageFileName(1)); }
  static MessageRecord Message(const std::string& from, const std::string& to) {
    MessageRecord m;
    m.fromPlanet = from;
    m.toPlanet = to;
    // Earlier than the game's turn 3, so a test can see when a rule stamps the turn anew.
    m.sentTurn = 2;
    m.lines[0] = "Hello";
    return m;
  }
};

TEST_F(MessageRulesTest, ANewMessageGoesToAnotherPlanetOnly) {
  struct Case {
    const char* recipient;
    NewMessageOutcome outcome;
  };
  for (const Case c : {Case{"Vega", NewMessageOutcome::kReady}, Case{"Terra", NewMessageOutcome::kToItself},
                       Case{"All", NewMessageOutcome::kAborted}}) {
    const NewMessage m = StartMessage(ctx, c.recipient);
    EXPECT_EQ(m.outcome, c.outcome) << c.recipient;
    EXPECT_EQ(m.record.fromPlanet, "Terra");
    EXPECT_EQ(m.record.toPlanet, c.recipient);
    EXPECT_EQ(m.record.sentTurn, 3);
    EXPECT_EQ(m.record.toAll, 0);
  }
  EXPECT_FALSE(dir.Exists(MessageFileName(1)));
}

TEST_F(MessageRulesTest, SendingReachesOnePlanetOrEveryOtherOne) {
  struct Case {
    const char* to;
    uint8_t toAll;
    // In slot order, which is also the order of the records in the file. With toAll set, a message
    // to Rigel reaches Vega as well, but not the sender Terra.
    std::vector<std::string> recipients;
    int senderSlot = 0;
  };
  const Case cases[] = {
      {"Rigel", 0, {"Rigel"}},
      {"Rigel", 1, {"Vega", "Rigel"}},
      {"Nowhere", 0, {"Vega", "Rigel"}},  // a planet no longer listed: to everyone
      {"Terra", 0, {"Terra"}, 1},         // the planet in slot 0, from another slot
  };
  for (const Case& c : cases) {
    Remove(MessageFileName(1));
    // Flags raised by the previous case would pass for this one's. The sender is loaded into ctx
    // afterwards, so that copy has the cleared flag too.
    for (int slot = 0; slot < 3; ++slot) {
      PlanetRecord p = Stored(slot);
      p.newMessagesFlag = 0;
      Store(slot, p);
    }
    ctx.planet = Stored(c.senderSlot);
    MessageRecord m = StartMessage(ctx, c.to).record;
    OpenMessage(ctx, m);
    m.toAll = c.toAll;
    // The text has to come after OpenMessage(), which empties the lines.
    m.lines[0] = "Greetings";
    SendMessage(ctx, m);
    const auto sent = Messages();
    ASSERT_EQ(sent.size(), c.recipients.size()) << c.to;
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].toPlanet, c.recipients[i]) << c.to;
      EXPECT_EQ(sent[i].fromPlanet, ctx.planet.planetName);
      EXPECT_EQ(sent[i].lines[0], "Greetings");
    }
    for (int slot = 0; slot < 3; ++slot) {
      const PlanetRecord p = Stored(slot);
      const bool told = std::find(c.recipients.begin(), c.recipients.end(), p.planetName.view()) != c.recipients.end();
      EXPECT_EQ(p.newMessagesFlag, told ? 1 : 0) << c.to << " " << p.planetName.view();
    }
  }
}

TEST_F(MessageRulesTest, OpeningAndClearingEmptyEveryLine) {
  MessageRecord m = Message("Terra", "Vega");
  for (auto& line : m.lines) line = "text";
  OpenMessage(ctx, m);
  EXPECT_EQ(m.sentTurn, 3);
  for (const auto& line : m.lines) EXPECT_EQ(line, "");
  m.lines[14] = "last";
  ClearMessage(m);
  EXPECT_EQ(m.lines[14], "");
}

TEST_F(MessageRulesTest, AReplyDeletesTheMessageAndGoesBackToItsSender) {
  AppendMessageRecord(ctx, Message("Vega", "Rigel"));
  MessageRecord m = Message("Vega", "Terra");
  // The reply has to clear this, or it would be addressed to everyone instead of to Vega alone.
  m.toAll = 1;
  const int64_t index = AppendMessageRecord(ctx, m);
  ASSERT_EQ(StartReply(ctx, m, index), ReplyOutcome::kReady);
  EXPECT_EQ(m.fromPlanet, "Terra");
  EXPECT_EQ(m.toPlanet, "Vega");
  EXPECT_EQ(m.toAll, 0);
  // Deleted at once, whatever becomes of the reply; the other message stays.
  const auto stored = Messages();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].toPlanet, "Rigel");
  EXPECT_EQ(stored[1].toPlanet, "DEL");

  // An ended game sends nothing: the message answered is kept as it is.
  SetGameState(ctx.record, GameState::Ended);
  MessageRecord kept = Message("Rigel", "Terra");
  const int64_t keptIndex = AppendMessageRecord(ctx, kept);
  const std::string before = dir.Read(MessageFileName(1));
  EXPECT_EQ(StartReply(ctx, kept, keptIndex), ReplyOutcome::kGameEnded);
  EXPECT_EQ(dir.Read(MessageFileName(1)), before);
  // The refusal comes before sender and recipient are swapped, so the reader's copy is unchanged
  // as well.
  EXPECT_EQ(kept.toPlanet, "Terra");
}

TEST_F(MessageRulesTest, DeletingAndSeeingWhatWasRead) {
  MessageRecord m = Message("Vega", "Terra");
  const int64_t mi = AppendMessageRecord(ctx, m);
  NewsRecord n;
  n.toPlanet = "Terra";
  const int64_t ni = AppendNewsRecord(ctx, n);
  DeleteMessage(ctx, m, mi);
  DeleteNews(ctx, n, ni);
  EXPECT_EQ(Messages()[0].toPlanet, "DEL");
  EXPECT_EQ(Records<NewsRecord>(NewsFileName(1))[0].toPlanet, "DEL");
  EXPECT_EQ(m.toPlanet, "Terra");  // the reader's copy keeps its recipient
  EXPECT_EQ(n.toPlanet, "Terra");

  ctx.planet.newMessagesFlag = 1;
  ctx.planet.newNewsFlag = 1;
  // Both flags are stored first, so that each call can be seen to clear its own flag on disk;
  // MessagesSeen() must leave the news flag up.
  Store(0, ctx.planet);
  MessagesSeen(ctx);
  EXPECT_EQ(Stored(0).newMessagesFlag, 0);
  EXPECT_EQ(Stored(0).newNewsFlag, 1);
  NewsSeen(ctx);
  EXPECT_EQ(Stored(0).newNewsFlag, 0);
}

}  // namespace
