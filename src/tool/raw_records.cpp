/*
 * Moves fixed-size records between shared files and byte buffers, without interpreting their
 * fields. Each call opens the file, does its transfer and closes it again, so no handle or lock
 * outlasts a call.
 */
#include "tool/raw_records.h"

#include "data/record_file.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"

namespace tool {

void ScanRaw(const std::string& name, size_t recordSize,
             const std::function<bool(const RawRecord&, int64_t)>& visit) {
  SharedFile file(name);
  if (!record_file::OpenForReading(file, recordSize)) return;
  const int64_t count = FileSizeRecords(file);
  RawRecord record(recordSize);
  for (int64_t i = 0; i < count; ++i) {
    ReadRecord(file, record.data());
    if (!visit(record, i)) break;
  }
  CloseShared(file);
}

bool ReadRaw(const std::string& name, size_t recordSize, int64_t index, RawRecord& record) {
  SharedFile file(name);
  if (!record_file::OpenForReading(file, recordSize)) return false;
  const bool present = index >= 0 && index < FileSizeRecords(file);
  // When the record is absent, the caller's buffer keeps its old contents.
  if (present) {
    record.assign(recordSize, 0);
    SeekRecord(file, index);
    ReadRecord(file, record.data());
  }
  CloseShared(file);
  return present;
}

void WriteRaw(const std::string& name, size_t recordSize, const std::vector<std::pair<int64_t, RawRecord>>& records,
              bool cutTail) {
  SharedFile file(name);
  const int16_t result = OpenShared(file, static_cast<uint16_t>(recordSize), kWriteDenyAll, kOpenExisting);
  // Unlike the reads, which treat a failed open as no data, a write that cannot open its file
  // stops the program.
  if (result != 0) IoErrorStop(result, name);
  const int64_t count = FileSizeRecords(file);
  for (const auto& [index, bytes] : records) {
    if (index < 0 || index >= count || bytes.size() != recordSize) continue;
    SeekRecord(file, index);
    WriteRecord(file, bytes.data());
  }
  // The count covers whole records only, so cutting there drops just the partial tail.
  if (cutTail) TruncateRecords(file, count);
  CommitToDisk(file);
  CloseShared(file);
}

}  // namespace tool
