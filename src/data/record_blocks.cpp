/*
 * Moves fixed-size records between an open file and one buffer, a block at a time. The reader
 * refills when the next index leaves the loaded block; the writer flushes when one more record
 * would not fit. Both hold a reference to the SharedFile, which must outlive them.
 */
#include "data/record_blocks.h"

#include <algorithm>
#include <cstring>

RecordBlockReader::RecordBlockReader(SharedFile& file, int64_t first, int64_t end)
    : file_(file), next_(first), end_(end) {}

const uint8_t* RecordBlockReader::Next() {
  if (next_ >= end_) return nullptr;
  if (next_ >= blockFirst_ + blockCount_) {
    blockFirst_ = next_;
    // The last block is shorter: of 2000 planet records of 171 bytes, the first block takes 1533
    // and the second 467.
    blockCount_ = std::min(RecordsPerBlock(file_.recordSize), end_ - next_);
    buffer_.resize(static_cast<size_t>(blockCount_) * file_.recordSize);
    SeekRecord(file_, blockFirst_);
    ReadRecords(file_, buffer_.data(), blockCount_);
  }
  const size_t offset = static_cast<size_t>(next_ - blockFirst_) * file_.recordSize;
  ++next_;
  return buffer_.data() + offset;
}

RecordBlockWriter::RecordBlockWriter(SharedFile& file)
    : file_(file), buffer_(static_cast<size_t>(RecordsPerBlock(file.recordSize)) * file.recordSize) {}

void RecordBlockWriter::Put(const uint8_t* record) {
  if (used_ + file_.recordSize > buffer_.size()) Flush();
  std::memcpy(buffer_.data() + used_, record, file_.recordSize);
  used_ += file_.recordSize;
  ++written_;
}

void RecordBlockWriter::Flush() {
  const int64_t count = static_cast<int64_t>(used_ / file_.recordSize);
  if (count == 0) return;
  WriteRecords(file_, buffer_.data(), count);
  StartCommitOfLast(file_, count);
  used_ = 0;
}
