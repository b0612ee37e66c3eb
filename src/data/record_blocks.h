// Block transfers for a program that has a file to itself for a while (the
// turn processor under a game's lock): records are read and written many at a
// time through one buffer of about kRecordBlockBytes, so a file of any size
// costs a few hundred system calls and a fixed amount of memory.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/shared_files.h"

constexpr size_t kRecordBlockBytes = 256 * 1024;

// Whole records of `recordSize` bytes in one block (at least one).
constexpr int64_t RecordsPerBlock(size_t recordSize) {
  return recordSize >= kRecordBlockBytes ? 1 : static_cast<int64_t>(kRecordBlockBytes / recordSize);
}

// The whole records of an open file from `first` up to `end`, a block at a time.
class RecordBlockReader {
 public:
  RecordBlockReader(SharedFile& file, int64_t first, int64_t end);
  // The next record's bytes (recordSize of them, valid until the next call),
  // or nullptr after the last.
  const uint8_t* Next();
  // The index of the record Next returned last.
  int64_t Index() const { return next_ - 1; }

 private:
  SharedFile& file_;
  int64_t next_;     // index of the record Next returns next
  int64_t end_;
  int64_t blockFirst_ = 0;  // index of the buffer's first record
  int64_t blockCount_ = 0;
  std::vector<uint8_t> buffer_;
};

// Records appended to an open file from its position on, written a block at a
// time, each block's write-out to the disk started at once (the file is to be
// synced: the sync then waits for little). Flush writes what is buffered; it
// must run before the file is synced or closed (the destructor does not write:
// a transfer that failed stops the program before it).
class RecordBlockWriter {
 public:
  explicit RecordBlockWriter(SharedFile& file);
  void Put(const uint8_t* record);
  void Flush();
  int64_t Written() const { return written_; }

 private:
  SharedFile& file_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  int64_t written_ = 0;
};
