/*
 * Moves single records between memory and the planet and game files. The two templates do the work
 * for whichever record type they are given, and the named functions only choose the file. No file
 * stays open between calls, and CurrentGame is read at each planet call, so it must be set
 * beforehand.
 */
#include "turn/turn_files.h"

#include "door/shared_files.h"

namespace {

// Record::kSize sets both the buffer and the record length of the open file, so index counts in
// records, not bytes.
template <class Record>
void ReadAt(const std::string& name, int64_t index, Record& record) {
  SharedFile file(name);
  OpenShared(file, Record::kSize, kReadDenyNone, kOpenExisting);
  uint8_t bytes[Record::kSize];
  SeekRecord(file, index);
  ReadRecord(file, bytes);
  CloseShared(file);
  DecodeRecord(bytes, record);
}

template <class Record>
void WriteAt(const std::string& name, int64_t index, const Record& record) {
  SharedFile file(name);
  // Opens an existing file only; a write never creates one.
  OpenShared(file, Record::kSize, kWriteDenyAll, kOpenExisting);
  uint8_t bytes[Record::kSize];
  EncodeRecord(record, bytes);
  SeekRecord(file, index);
  WriteRecord(file, bytes);
  CloseShared(file);
}

}  // namespace

int64_t RecordCount(const std::string& name, size_t recordSize) {
  // Checked first because opening a file that does not exist would end the run.
  if (!FileExists(name)) return 0;
  SharedFile file(name);
  OpenShared(file, static_cast<uint16_t>(recordSize), kReadDenyNone, kOpenExisting);
  int64_t count = FileSizeRecords(file);
  CloseShared(file);
  return count;
}

void ReadPlanetAt(int index, PlanetRecord& planet) { ReadAt(PlayerFileName(CurrentGame), index, planet); }
void WritePlanetAt(int index, const PlanetRecord& planet) {
  WriteAt(PlayerFileName(CurrentGame), index, planet);
}
void ReadGameAt(int index, GameRecord& game) { ReadAt(kGamesFileName, index, game); }
void WriteGameAt(int index, const GameRecord& game) { WriteAt(kGamesFileName, index, game); }
