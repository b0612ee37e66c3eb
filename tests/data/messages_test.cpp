/*
 * Checks the message file COMM1.DAT and the news file NEWS1.DAT, both rows of fixed-size records
 * found by index. Four planets are founded before each test; messages are then delivered or
 * appended, read back through the walking functions, and compared with the raw bytes of the file.
 * A deleted record is only readdressed to a marker, so file sizes and the indices of other records
 * must never shift. The walks are also tried against records added while they run, files of
 * several blocks, missing files and damaged data.
 */
#include "data/messages.h"

#include <string>
#include <utility>
#include <vector>

#include "data/planets.h"
#include "data_fixture.h"

namespace {

class MailboxTest : public DataDirTest {
 protected:
  // The base class must go first, as it prepares the directory and ctx used here. Each planet
  // needs both its record in the player file and its name in the list under the same slot: Arrakis
  // 0, Caladan 1, Giedi 2, Kaitain 3.
  void SetUp() override {
    DataDirTest::SetUp();
    for (const char* name : {"Arrakis", "Caladan", "Giedi", "Kaitain"}) {
      const int slot = AppendPlanet(ctx, MakePlanet(name));
      ctx.record.planetNames[slot] = name;
      ++ctx.record.playerCount;
    }
    ctx.planet = MakePlanet("Arrakis");
  }
  MessageRecord Message(const std::string& from, const std::string& to, const std::string& text) {
    MessageRecord m;
    m.fromPlanet = from;
    m.toPlanet = to;
    m.lines[0] = text;
    return m;
  }
  NewsRecord News(const std::string& to, const std::string& text) {
    NewsRecord n;
    n.toPlanet = to;
    n.lines[0] = text;
    return n;
  }
  // Decodes the file directly instead of walking it, so deleted records and those of other planets
  // show up as well. A tail shorter than 772 bytes is left out.
  std::vector<MessageRecord> AllMessages() {
    std::vector<MessageRecord> all;
    const std::string bytes = Bytes("COMM1.DAT");
    for (size_t at = 0; at + 772 <= bytes.size(); at += 772) {
      MessageRecord m;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at, m);
      all.push_back(m);
    }
    return all;
  }
  // Reads the flags from the player file, in slot order, so they show what was saved and not what
  // is in memory. Overwrites ctx.other.
  std::vector<int> MessageFlags() {
    std::vector<int> flags;
    for (int k = 0; k < 4; ++k) {
      ctx.other = LoadPlanet(ctx, k);
      flags.push_back(ctx.other.newMessagesFlag);
    }
    return flags;
  }
  // Every record the reading walk hands over, as (index, first line).
  std::vector<std::pair<int64_t, std::string>> Walked(const std::string& planet) {
    std::vector<std::pair<int64_t, std::string>> seen;
    WalkMessages(ctx, planet, [&](MessageRecord& m, int64_t index) {
      seen.emplace_back(index, m.lines[0].str());
      return true;
    });
    return seen;
  }
};

TEST_F(MailboxTest, DeliverToOnePlanet) {
  MessageRecord m = Message("Arrakis", "Giedi", "hello");
  // The result lists the slots that got a copy; Giedi is slot 2.
  EXPECT_EQ(DeliverMessage(ctx, m), std::vector<int>{2});
  const auto all = AllMessages();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].toPlanet, "Giedi");
  EXPECT_EQ(all[0].lines[0], "hello");
  EXPECT_EQ(MessageFlags(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(MailboxTest, DeliverToAllButTheSender) {
  // Two ways to address everyone: the name "All", or the toAll flag, which overrides the single
  // planet named in toPlanet.
  for (const auto& [to, toAll] : {std::pair<std::string, int>{"All", 0}, {"Giedi", 1}}) {
    SCOPED_TRACE(to);
    // Starts the second case with an empty message file, so that three records are expected both
    // times.
    unlink(dir.File("COMM1.DAT").c_str());
    MessageRecord m = Message("Arrakis", to, "to everyone");
    m.toAll = static_cast<uint8_t>(toAll);
    // Slot 0 is missing because Arrakis is the sender.
    EXPECT_EQ(DeliverMessage(ctx, m), (std::vector<int>{1, 2, 3}));
    const auto all = AllMessages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].toPlanet, "Caladan");
    EXPECT_EQ(all[1].toPlanet, "Giedi");
    EXPECT_EQ(all[2].toPlanet, "Kaitain");
    for (const auto& copy : all) EXPECT_EQ(copy.lines[0], "to everyone");
    EXPECT_EQ(m.toPlanet, to);  // the caller's record is left as it was
    EXPECT_EQ(MessageFlags(), (std::vector<int>{0, 1, 1, 1}));
  }
}

TEST_F(MailboxTest, MarkingDeletedKeepsIndicesAndTheCallersCopy) {
  for (const char* text : {"one", "two", "three"}) AppendMessageRecord(ctx, Message("Caladan", "Arrakis", text));
  const int64_t size = FileSize("COMM1.DAT");
  MessageRecord second;
  int64_t secondIndex = -1;
  WalkMessages(ctx, "Arrakis", [&](MessageRecord& m, int64_t index) {
    if (m.lines[0] == "two") {
      second = m;
      secondIndex = index;
      // Returning false ends the walk; the index found here is what the deletion below needs.
      return false;
    }
    return true;
  });
  ASSERT_EQ(secondIndex, 1);
  MarkMessageDeleted(ctx, second, secondIndex);
  EXPECT_EQ(second.toPlanet, "Arrakis");  // the caller can still reply
  EXPECT_EQ(FileSize("COMM1.DAT"), size);
  const auto all = AllMessages();
  // Only the addressee is replaced in the file; the text of the record stays readable.
  EXPECT_EQ(all[1].toPlanet, kDeletedMarker);
  EXPECT_EQ(all[1].lines[0], "two");
  // "three" keeps index 2, so an index noted before a deletion still points to the same record.
  EXPECT_EQ(Walked("Arrakis"), (std::vector<std::pair<int64_t, std::string>>{{0, "one"}, {2, "three"}}));

  // The same for news.
  for (const char* text : {"n1", "n2"}) AppendNewsRecord(ctx, News("Arrakis", text));
  NewsRecord first = News("Arrakis", "n1");
  MarkNewsDeleted(ctx, first, 0);
  EXPECT_EQ(first.toPlanet, "Arrakis");
  std::vector<int64_t> newsSeen;
  WalkNews(ctx, "Arrakis", [&](NewsRecord&, int64_t index) {
    newsSeen.push_back(index);
    return true;
  });
  EXPECT_EQ(newsSeen, std::vector<int64_t>{1});
  // Two records have indices 0 and 1, so 2 is just past the end. A rewrite must refuse it instead
  // of making the file longer.
  EXPECT_FALSE(RewriteNewsRecord(ctx, first, 2));  // past the end: nothing written
  EXPECT_EQ(FileSize("NEWS1.DAT"), 2 * 1597);
}

TEST_F(MailboxTest, WalkDoesNotVisitRecordsAppendedDuringIt) {
  AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "old 1"));
  AppendMessageRecord(ctx, Message("Caladan", "Giedi", "not ours"));
  AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "old 2"));
  std::vector<std::string> seen;
  WalkMessages(ctx, "Arrakis", [&](MessageRecord& m, int64_t) {
    seen.push_back(m.lines[0].str());
    // Each new record is addressed to the planet being walked. Without an end fixed at the start,
    // the walk would meet its own additions and go on for ever.
    AppendMessageRecord(ctx, Message("Giedi", "Arrakis", "new"));  // another node writes
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"old 1", "old 2"}));
  // Three records from before plus one for each of the two visits.
  EXPECT_EQ(FileSize("COMM1.DAT"), 5 * 772);
}

// A mailbox of several blocks: every record addressed to the planet is handed
// over once with its own index, and deleting each as it is shown marks exactly
// those records, across the blocks' edges.
TEST_F(MailboxTest, WalkOverSeveralBlocksDeletesEachShownRecord) {
  constexpr int kMessages = 1000;  // about three blocks of 772-byte records
  std::vector<int64_t> expected;
  for (int i = 0; i < kMessages; ++i) {
    // Every third message is ours, starting with 1. Adding 338 and 339 makes 337 to 340 a run of
    // four neighbours; in all 335 of the 1000 are ours.
    const bool ours = i % 3 == 1 || i == 338 || i == 339;
    AppendMessageRecord(ctx, Message("Caladan", ours ? "Arrakis" : "Giedi", std::to_string(i)));
    if (ours) expected.push_back(i);
  }
  std::vector<int64_t> seen;
  WalkMessages(ctx, "Arrakis", [&](MessageRecord& m, int64_t index) {
    // The text of each record is its own index, so a record handed over with the wrong index is
    // noticed at once.
    EXPECT_EQ(m.lines[0].str(), std::to_string(index));
    seen.push_back(index);
    MarkMessageDeleted(ctx, m, index);
    return true;
  });
  EXPECT_EQ(seen, expected);
  const auto all = AllMessages();
  ASSERT_EQ(all.size(), static_cast<size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) {
    // Must stay the same rule as in the loop that wrote the messages. Checking the others for
    // "Giedi" shows that no neighbour was overwritten.
    const bool ours = i % 3 == 1 || i == 338 || i == 339;
    EXPECT_EQ(all[static_cast<size_t>(i)].toPlanet, ours ? kDeletedMarker : "Giedi") << i;
  }
  EXPECT_TRUE(Walked("Arrakis").empty());
}

TEST_F(MailboxTest, WalkStopsWhenAsked) {
  for (int i = 0; i < 3; ++i) AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "m"));
  int shown = 0;
  // The first call returns true (1 < 2), the second false, so the third record is never shown.
  WalkMessages(ctx, "Arrakis", [&](MessageRecord&, int64_t) { return ++shown < 2; });
  EXPECT_EQ(shown, 2);
}

TEST_F(MailboxTest, PresenceScanAndMissingFiles) {
  EXPECT_FALSE(MessagesWaiting(ctx, "Arrakis"));
  EXPECT_FALSE(NewsWaiting(ctx, "Arrakis"));
  EXPECT_TRUE(Walked("Arrakis").empty());
  EXPECT_FALSE(dir.Exists("COMM1.DAT"));  // reading creates nothing
  EXPECT_FALSE(dir.Exists("NEWS1.DAT"));

  AppendNewsRecord(ctx, News("Giedi", "x"));
  EXPECT_TRUE(NewsWaiting(ctx, "Giedi"));
  // Planet names are compared with regard to case.
  EXPECT_FALSE(NewsWaiting(ctx, "giedi"));
  AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "x"));
  EXPECT_TRUE(MessagesWaiting(ctx, "Arrakis"));
  MessageRecord m = Message("Caladan", "Arrakis", "x");
  MarkMessageDeleted(ctx, m, 0);
  EXPECT_FALSE(MessagesWaiting(ctx, "Arrakis"));
}

TEST_F(MailboxTest, PartialTailAndDamagedLengthBytes) {
  AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "whole"));
  // A torn record at the end, then a record whose length bytes are damaged.
  AppendBytes("COMM1.DAT", std::string(300, '\xff'));
  EXPECT_EQ(Walked("Arrakis").size(), 1u);
  AppendMessageRecord(ctx, Message("Caladan", "Arrakis", "next"));
  // The next append starts at the last whole record's end and so replaces the torn 300 bytes;
  // appending after them would put every later record out of step.
  EXPECT_EQ(FileSize("COMM1.DAT"), 2 * 772);

  // Filling the record with 'A' makes every length byte 65, more than a line of 45 can hold, so
  // the lines must be cut as well.
  std::string damaged(772, 'A');
  damaged[26] = '\xff';  // toPlanet length 255: cut to 25
  AppendBytes("COMM1.DAT", damaged);
  std::vector<size_t> lengths;
  WalkMessages(ctx, std::string(25, 'A'), [&](MessageRecord& m, int64_t) {
    lengths.push_back(m.toPlanet.size());
    for (const auto& line : m.lines) lengths.push_back(line.size());
    return true;
  });
  // One length for toPlanet and 15 for the lines; the two whole records are addressed to Arrakis
  // and add nothing.
  ASSERT_EQ(lengths.size(), 16u);
  EXPECT_EQ(lengths[0], 25u);
  for (size_t i = 1; i < 16; ++i) EXPECT_LE(lengths[i], 45u);
}

}  // namespace
