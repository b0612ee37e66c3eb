#include "data/record_blocks.h"

#include "data_fixture.h"

namespace {

class RecordBlocksTest : public DataDirTest {
 protected:
  // Record i of `size` bytes: its index in every byte position, so a record
  // read from the wrong place or cut at a block's edge shows.
  static std::string Records(size_t size, int64_t first, int64_t end) {
    std::string bytes;
    for (int64_t i = first; i < end; ++i)
      for (size_t b = 0; b < size; ++b) bytes.push_back(static_cast<char>((i * 7 + static_cast<int64_t>(b)) & 0xFF));
    return bytes;
  }
};

struct BlockCase {
  size_t recordSize;
  int64_t count;
  int64_t first;
};

// Record sizes that do and do not divide a block; files of no records, one,
// exactly a block, a block and one, several blocks; reads from the start and
// from within.
const BlockCase kCases[] = {
    {1000, 0, 0},
    {1000, 1, 0},
    {1000, kRecordBlockBytes / 1000, 0},
    {1000, kRecordBlockBytes / 1000 + 1, 0},
    {1024, 3 * (kRecordBlockBytes / 1024), 0},
    {kMessageRecordSize, 4 * (kRecordBlockBytes / kMessageRecordSize) + 5, 0},
    {kMessageRecordSize, 4 * (kRecordBlockBytes / kMessageRecordSize) + 5, 300},
};

TEST_F(RecordBlocksTest, ReaderGivesEveryWholeRecordInOrder) {
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "record size " << c.recordSize << ", " << c.count << " records from "
                                    << c.first);
    // A partial record after the last whole one is not read.
    dir.Write("R.DAT", Records(c.recordSize, 0, c.count) + "tail");
    SharedFile file(dir.File("R.DAT"));
    ASSERT_EQ(OpenShared(file, static_cast<uint16_t>(c.recordSize), kReadDenyNone, kOpenExisting), 0);
    RecordBlockReader reader(file, c.first, FileSizeRecords(file));
    std::string got;
    int64_t expectedIndex = c.first;
    while (const uint8_t* record = reader.Next()) {
      EXPECT_EQ(reader.Index(), expectedIndex++);
      got.append(reinterpret_cast<const char*>(record), c.recordSize);
    }
    EXPECT_EQ(reader.Next(), nullptr);
    CloseShared(file);
    EXPECT_TRUE(got == Records(c.recordSize, c.first, c.count)) << "records differ";
  }
}

TEST_F(RecordBlocksTest, WriterAppendsFromThePositionAcrossBlocks) {
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "record size " << c.recordSize << ", " << c.count << " records");
    const std::string records = Records(c.recordSize, 0, c.count);
    // Records already in place before the position are kept.
    dir.Write("W.DAT", Records(c.recordSize, 0, c.first));
    SharedFile file(dir.File("W.DAT"));
    ASSERT_EQ(OpenShared(file, static_cast<uint16_t>(c.recordSize), kWriteDenyAll, kOpenExisting), 0);
    SeekRecord(file, c.first);
    RecordBlockWriter writer(file);
    for (int64_t i = c.first; i < c.count; ++i)
      writer.Put(reinterpret_cast<const uint8_t*>(records.data()) + static_cast<size_t>(i) * c.recordSize);
    writer.Flush();
    writer.Flush();  // a second flush writes nothing more
    EXPECT_EQ(writer.Written(), std::max<int64_t>(0, c.count - c.first));
    CloseShared(file);
    EXPECT_TRUE(dir.Read("W.DAT") == Records(c.recordSize, 0, std::max(c.count, c.first))) << "file differs";
  }
}

TEST_F(RecordBlocksTest, ShortReadStopsTheProgram) {
  // The file shrank below the records the reader was told about.
  dir.Write("S.DAT", Records(100, 0, 3));
  SharedFile file(dir.File("S.DAT"));
  ASSERT_EQ(OpenShared(file, 100, kReadDenyNone, kOpenExisting), 0);
  RecordBlockReader reader(file, 0, 5);
  try {
    reader.Next();
    FAIL() << "a short read went unnoticed";
  } catch (const ProgramStopped& stop) {
    EXPECT_EQ(stop.code, 100);  // read past the end
  }
}

}  // namespace
