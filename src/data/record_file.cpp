/*
 * Opens a data file for one transfer and sorts the outcomes, so that callers handle a missing file
 * on reading and no other failure.
 */
#include "data/record_file.h"

namespace record_file {

namespace {
constexpr int16_t kFileNotFound = 2;
constexpr int16_t kPathNotFound = 3;
}  // namespace

bool OpenForReading(SharedFile& file, size_t recordSize) {
  const int16_t result =
      OpenShared(file, static_cast<uint16_t>(recordSize), kReadDenyNone, kOpenExisting);
  if (result == 0) return true;
  // A missing directory counts as a missing file, so counts and scans there find nothing instead
  // of stopping the program.
  if (result == kFileNotFound || result == kPathNotFound) return false;
  IoErrorStop(result, file.name);
}

void OpenForWriting(SharedFile& file, size_t recordSize, uint8_t kind) {
  const int16_t result = OpenShared(file, static_cast<uint16_t>(recordSize), kWriteDenyAll, kind);
  if (result != 0) IoErrorStop(result, file.name);
}

}  // namespace record_file
