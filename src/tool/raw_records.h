// Records as stored bytes, for showing and checking files as they stand. Every
// read opens the file shared (read, deny none) for the one transfer, as the
// programs' own reads do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tool {

using RawRecord = std::vector<uint8_t>;

// Every whole record, one sequential scan; visit(record, index) returns false
// to stop. A missing file is an empty scan.
void ScanRaw(const std::string& name, size_t recordSize,
             const std::function<bool(const RawRecord&, int64_t)>& visit);
// Record `index`; false when the file does not hold it whole.
bool ReadRaw(const std::string& name, size_t recordSize, int64_t index, RawRecord& record);
// Writes records back at their indices under one exclusive open (only whole
// records the file holds) and, with `cutTail`, cuts a partial record at its
// end (as the file stands then: a record appended meanwhile stays).
void WriteRaw(const std::string& name, size_t recordSize, const std::vector<std::pair<int64_t, RawRecord>>& records,
              bool cutTail);

}  // namespace tool
