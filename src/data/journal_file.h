// What the game's journals share (the turn's TURN<n>.JNL of data/staged_game,
// a caller's action's ACT<n>.JNL of data/game_action): files read whole
// without stopping the program, files written whole and synced before a
// rename makes them count, the directory synced, and the checksum and
// little-endian fields of their layouts.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "runtime/shared_files.h"

namespace journal_file {

// Opens a file to read it without stopping the program: 0, or the error
// number. A missing file is `exists` false and no error.
int OpenToRead(SharedFile& file, bool& exists);
// Reads a whole file without stopping the program: 0, or the error number.
// A missing file is `exists` false and no error.
int ReadWholeFile(const std::string& name, std::string& bytes, bool& exists);

// Writes `bytes` as the whole new content of `file` (its name set) and starts
// its write-out; it stays open for SyncAndClose. The file is this program's
// own until a rename puts it in place.
void WriteStagedFile(SharedFile& file, const std::string& bytes);
// Waits until each open file is on the disk, then closes it. Their write-outs
// were all started before: the waits overlap instead of queueing.
void SyncAndClose(std::initializer_list<SharedFile*> files);
// Waits until the directory entries of the file's directory are on the disk.
void SyncDirectory(const std::string& name);

// FNV-1a over the bytes: the last four bytes of every journal.
uint32_t Checksum(const uint8_t* bytes, size_t size);
// Appends the checksum of everything in `out` so far.
void PutChecksum(std::string& out);
// Whether the last four bytes of `bytes` are the checksum of the ones before.
bool ChecksumHolds(const std::string& bytes);

void Put16(std::string& out, int16_t v);
void Put32(std::string& out, uint32_t v);
int16_t Get16(const uint8_t* p);
uint32_t Get32(const uint8_t* p);

// A record's stored bytes appended to `out`.
template <class R>
void PutRecord(std::string& out, const R& record) {
  std::array<uint8_t, R::kSize> bytes{};
  EncodeRecord(record, bytes.data());
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace journal_file
