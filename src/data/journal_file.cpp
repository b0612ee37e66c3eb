/*
 * Turns values into little-endian bytes and back, guards them with a trailing checksum, and moves
 * whole files between memory and disk. Readers get failures back as error numbers, while the
 * writing and directory steps hand an open or sync failure to IoErrorStop. A writer fills a string
 * with the Put functions, adds the checksum last, then calls WriteStagedFile and SyncAndClose
 * before any rename.
 */
#include "data/journal_file.h"

#include "platform/files.h"
#include "runtime/exit.h"

namespace journal_file {

namespace {
constexpr int16_t kFileNotFound = 2;
constexpr int16_t kPathNotFound = 3;
constexpr size_t kChecksumSize = 4;
}  // namespace

int OpenToRead(SharedFile& file, bool& exists) {
  exists = false;
  const int16_t opened = OpenShared(file, 1, kReadDenyNone, kOpenExisting);
  if (opened == kFileNotFound || opened == kPathNotFound) return 0;
  if (opened != 0) return opened;
  exists = true;
  return 0;
}

// An existing empty file gives 0 with `exists` true and `bytes` empty, so callers must tell it
// from a missing one by `exists`.
int ReadWholeFile(const std::string& name, std::string& bytes, bool& exists) {
  bytes.clear();
  SharedFile file(name);
  if (const int error = OpenToRead(file, exists); error != 0 || !exists) return error;
  int error = 0;
  if (file.knownSize > 0) {
    bytes.resize(static_cast<size_t>(file.knownSize));
    error = platform::ReadAt(file.fd, 0, bytes.data(), bytes.size());
  }
  platform::CloseFile(file.fd);
  file.fd = -1;
  return error;
}

void WriteStagedFile(SharedFile& file, const std::string& bytes) {
  file.privateCopy = true;  // until the journal's rename puts it in place
  if (const int16_t opened = OpenShared(file, 1, kWriteDenyAll, kOpenCreate)) IoErrorStop(opened, file.name);
  SeekRecord(file, 0);
  WriteRecords(file, bytes.data(), static_cast<int64_t>(bytes.size()));
  StartCommit(file);
}

void SyncAndClose(std::initializer_list<SharedFile*> files) {
  for (SharedFile* file : files)
    if (file->IsOpen()) CommitToDisk(*file);
  for (SharedFile* file : files)
    if (file->IsOpen()) CloseShared(*file);
}

void SyncDirectory(const std::string& name) {
  if (const int error = platform::SyncDirectoryOf(name)) IoErrorStop(error, name);
}

uint32_t Checksum(const uint8_t* bytes, size_t size) {
  uint32_t hash = 2166136261u;
  // The unsigned product wraps modulo 2^32, as the hash requires. Empty input returns the starting
  // value, 2166136261.
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

void PutChecksum(std::string& out) {
  // The sum is computed before Put32 appends it, so it never covers itself; anything appended
  // later makes ChecksumHolds fail.
  Put32(out, Checksum(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
}

bool ChecksumHolds(const std::string& bytes) {
  // Without this test the unsigned subtraction below would wrap to a huge length.
  if (bytes.size() < kChecksumSize) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t body = bytes.size() - kChecksumSize;
  return Get32(p + body) == Checksum(p, body);
}

void Put16(std::string& out, int16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(const uint8_t* p) {
  // Each byte is widened to unsigned first, since a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The cast restores the sign: -2 is stored as FE FF, read as 65534 and returned as -2.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace journal_file
