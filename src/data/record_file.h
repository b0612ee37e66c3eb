// Whole-record transfers on the data files, shared by the file modules. Each
// operation opens its file through OpenShared for the one transfer (one record,
// or one sequential scan) and closes it before it returns.
//
// Damaged files: only whole records count. A partial tail left after the last
// whole record is never read, and an append writes over it at the end of the
// last whole record, so records stay aligned.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/record_blocks.h"
#include "data/records.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"

namespace record_file {

// Opens for reading (read only, deny none). False when the file does not exist;
// any other failure (another program holding it past the retries) ends the
// program through the I/O error stop.
bool OpenForReading(SharedFile& file, size_t recordSize);
// Opens for writing (write only, deny all) with an open kind of OpenShared;
// a failure ends the program through the I/O error stop.
void OpenForWriting(SharedFile& file, size_t recordSize, uint8_t kind);

template <class R>
void Read(SharedFile& file, R& record) {
  std::array<uint8_t, R::kSize> bytes;
  ReadRecord(file, bytes.data());
  DecodeRecord(bytes.data(), record);
}

template <class R>
void Write(SharedFile& file, const R& record) {
  std::array<uint8_t, R::kSize> bytes{};
  EncodeRecord(record, bytes.data());
  WriteRecord(file, bytes.data());
}

// Whole records in the file; 0 when it does not exist.
template <class R>
int64_t Count(const std::string& name) {
  SharedFile file(name);
  if (!OpenForReading(file, R::kSize)) return 0;
  const int64_t count = FileSizeRecords(file);
  CloseShared(file);
  return count;
}

// Reads record `index`. The file must exist and hold the record; otherwise the
// program ends through the I/O error stop (a record in a partial tail is a
// short read).
template <class R>
void ReadAt(const std::string& name, int64_t index, R& record) {
  SharedFile file(name);
  if (!OpenForReading(file, R::kSize)) IoErrorStop(2, name);
  SeekRecord(file, index);
  Read(file, record);
  CloseShared(file);
}

// Reads record `index` when the file exists and holds it as a whole record.
template <class R>
bool TryReadAt(const std::string& name, int64_t index, R& record) {
  SharedFile file(name);
  if (!OpenForReading(file, R::kSize)) return false;
  const bool present = index >= 0 && index < FileSizeRecords(file);
  if (present) {
    SeekRecord(file, index);
    Read(file, record);
  }
  CloseShared(file);
  return present;
}

// Appends at the end of the last whole record, creating the file when it is
// missing. Returns the index written.
template <class R>
int64_t Append(const std::string& name, const R& record) {
  SharedFile file(name);
  OpenForWriting(file, R::kSize, kOpenCreateKeep);
  const int64_t index = FileSizeRecords(file);
  SeekRecord(file, index);
  Write(file, record);
  CloseShared(file);
  return index;
}

// Writes record `index` of an existing file. An index outside the whole records
// writes nothing (the record it named is gone, or never was) and gives false.
template <class R>
bool Rewrite(const std::string& name, int64_t index, const R& record) {
  SharedFile file(name);
  OpenForWriting(file, R::kSize, kOpenExisting);
  const bool present = index >= 0 && index < FileSizeRecords(file);
  if (present) {
    SeekRecord(file, index);
    Write(file, record);
  }
  CloseShared(file);
  return present;
}

// One sequential scan from the first record to the last whole one, under one
// shared open, read a block at a time. `visit(record, index)` returns false to
// stop early; it runs while the file is open, so it must not wait. A missing
// file is an empty scan.
template <class R, class Visit>
void Scan(const std::string& name, Visit&& visit) {
  SharedFile file(name);
  if (!OpenForReading(file, R::kSize)) return;
  RecordBlockReader reader(file, 0, FileSizeRecords(file));
  R record;
  while (const uint8_t* bytes = reader.Next()) {
    DecodeRecord(bytes, record);
    if (!visit(static_cast<const R&>(record), reader.Index())) break;
  }
  CloseShared(file);
}

// Records `first` up to `end` (as many of them as the file holds whole) into
// `records`, under one shared open, in one read or a few; false when the file
// does not exist.
template <class R>
bool ReadRange(const std::string& name, int64_t first, int64_t end, std::vector<R>& records) {
  records.clear();
  SharedFile file(name);
  if (!OpenForReading(file, R::kSize)) return false;
  RecordBlockReader reader(file, first, std::min(end, FileSizeRecords(file)));
  while (const uint8_t* bytes = reader.Next()) {
    records.emplace_back();
    DecodeRecord(bytes, records.back());
  }
  CloseShared(file);
  return true;
}

}  // namespace record_file
