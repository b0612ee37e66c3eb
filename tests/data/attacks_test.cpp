/*
 * Exercises a game's attack queue: records are appended to its file, handed one by one to a
 * callback in the order they were queued, and the file is erased afterwards. The fixture's ctx
 * plays game 1, so everything happens in ATTACK1.DAT of a fresh directory. Records enter through
 * AppendAttack or as raw bytes, and the count ReadAndClearAttacks returns has to agree with what
 * the callback saw.
 */
#include "data/attacks.h"

#include "data/record_blocks.h"

#include <vector>

#include "data_fixture.h"

namespace {

// The count is narrowed to 16 bits, so callers have to stay at or below 32767.
AttackRecord Attack(char kind, int count, const std::string& target) {
  AttackRecord a;
  a.kind = kind;
  a.count = static_cast<int16_t>(count);
  a.targetName = target;
  a.attackerName = "Arrakis";
  return a;
}

class AttackQueueTest : public DataDirTest {};

TEST_F(AttackQueueTest, QueueIsReadInOrderAndErased) {
  EXPECT_FALSE(AttackQueueExists(ctx));
  // The result is the zero-based index of the new record: 0, 1, 2 for three appends.
  EXPECT_EQ(AppendAttack(ctx, Attack('I', 5, "Giedi")), 0);
  EXPECT_EQ(AppendAttack(ctx, Attack('T', 300, "Giedi")), 1);
  EXPECT_EQ(AppendAttack(ctx, Attack('X', 1, "Caladan")), 2);  // unknown kinds are handed over too
  EXPECT_EQ(FileSize("ATTACK1.DAT"), 3 * 55);
  EXPECT_TRUE(AttackQueueExists(ctx));

  std::vector<std::string> seen;
  EXPECT_EQ(ReadAndClearAttacks(ctx, [&](const AttackRecord& a) {
              // The queue file is closed while an attack is resolved: another
              // program can take it for writing.
              SharedFile f(dir.File(AttackFileName(1)));
              // kOpenExisting also requires the file to be there still during each callback, so it
              // may be erased only after the last one.
              EXPECT_EQ(OpenShared(f, 55, kWriteDenyAll, kOpenExisting), 0);
              CloseShared(f);
              seen.push_back(std::string(1, a.kind) + std::to_string(a.count) + a.targetName.str());
            }),
            3);
  EXPECT_EQ(seen, (std::vector<std::string>{"I5Giedi", "T300Giedi", "X1Caladan"}));
  EXPECT_FALSE(dir.Exists("ATTACK1.DAT"));
}

TEST_F(AttackQueueTest, EmptyQueueAndPartialTail) {
  EXPECT_EQ(ReadAndClearAttacks(ctx, [](const AttackRecord&) { FAIL(); }), 0);  // no file: nothing

  dir.Write("ATTACK1.DAT", "");
  EXPECT_EQ(ReadAndClearAttacks(ctx, [](const AttackRecord&) { FAIL(); }), 0);
  EXPECT_FALSE(dir.Exists("ATTACK1.DAT"));  // zero records: simply erased

  AppendAttack(ctx, Attack('I', 1, "Giedi"));
  // 20 bytes are less than one 55-byte record, so this tail is neither resolved nor counted, and
  // it goes with the file.
  AppendBytes("ATTACK1.DAT", std::string(20, 'I'));
  int resolved = 0;
  EXPECT_EQ(ReadAndClearAttacks(ctx, [&](const AttackRecord&) { ++resolved; }), 1);
  EXPECT_EQ(resolved, 1);
  EXPECT_FALSE(dir.Exists("ATTACK1.DAT"));
}

TEST_F(AttackQueueTest, QueueLongerThanABlockIsReadWhole) {
  // Full blocks, and a last one that is not.
  const int count = 2 * static_cast<int>(kRecordBlockBytes / kAttackRecordSize) + 3;
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    uint8_t b[kAttackRecordSize];
    // The remainder keeps the count within 16 bits however many records a block holds, and still
    // shows a record out of order.
    EncodeRecord(Attack('I', i % 30000, "Giedi"), b);
    bytes.append(reinterpret_cast<char*>(b), sizeof b);
  }
  dir.Write("ATTACK1.DAT", bytes);
  int next = 0;
  EXPECT_EQ(ReadAndClearAttacks(ctx, [&](const AttackRecord& a) { EXPECT_EQ(a.count, next++ % 30000); }), count);
  EXPECT_EQ(next, count);
  EXPECT_FALSE(dir.Exists("ATTACK1.DAT"));
}

}  // namespace
