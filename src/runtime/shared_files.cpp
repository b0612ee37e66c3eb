#include "runtime/shared_files.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/later_close.h"
#include "runtime/exit.h"

namespace {

// Ten attempts; the waits between them grow, about a second in all, so that a
// file another node holds for a moment is waited out instead of failing.
constexpr int kOpenAttempts = 10;
constexpr int64_t kRetryWaitMs[kOpenAttempts - 1] = {20, 40, 60, 80, 100, 120, 140, 160, 180};

platform::FileLock LockFor(uint8_t mode) {
  const int access = mode & 7;
  switch ((mode >> 4) & 7) {
    case 4:  // deny none: readers share; a deny-none writer takes no lock
      return access == 1 ? platform::FileLock::None : platform::FileLock::Shared;
    default:  // deny all, deny write, deny read, compatibility
      return platform::FileLock::Exclusive;
  }
}

// How this process's opens and writes of shared files behave, set once at its
// start: the check before every write that the locks it writes under are
// still its own (set by the lock layer), and the turn processor's longer
// patience with a file another node holds. One per process, as its locks are.
struct SharedFileSettings {
  WriteGuard writeGuard = nullptr;
  int64_t extraPatienceMs = 0;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the process's settings, set at start-up
SharedFileSettings settings;

void GuardWrite() {
  if (settings.writeGuard) settings.writeGuard();
}

void GuardWrite(const SharedFile& file) {
  if (!file.privateCopy) GuardWrite();
}

void Check(int error, const std::string& fileName) {
  if (error != 0) IoErrorStop(error, fileName);
}

void ResetTransferState(SharedFile& file) {
  file.position = 0;
  file.knownSize = -1;
  file.readBuffer.clear();
  file.readPos = 0;
  file.readEof = false;
}

constexpr int64_t kPatientRetryWaitMs = 200;

int16_t OpenWithRetries(SharedFile& file, uint8_t mode, platform::OpenHow how) {
  if (file.privateCopy && how == platform::OpenHow::CreateEmpty) how = platform::OpenHow::CreateFresh;
  if (file.fd >= 0) {
    platform::CloseFile(file.fd);
    file.fd = -1;
  }
  ResetTransferState(file);
  int result = 0;
  for (int attempt = 1;; ++attempt) {
    platform::OpenOptions options;
    options.followLinks = file.followLinks;
    options.replaces = file.replaces;
    platform::OpenResult r = platform::OpenLocked(file.name, mode & 7, how, LockFor(mode), options);
    result = r.error;
    if (result == 0) {
      file.fd = r.fd;
      file.knownSize = r.size;
      return 0;
    }
    if (result != kShareConflict) break;
    if (attempt >= kOpenAttempts) {
      if ((attempt - kOpenAttempts) * kPatientRetryWaitMs >= settings.extraPatienceMs) break;
      platform::CurrentClock().SleepMs(kPatientRetryWaitMs);
      continue;
    }
    platform::CurrentClock().SleepMs(kRetryWaitMs[attempt - 1]);
  }
  return static_cast<int16_t>(result);
}

platform::OpenHow HowFor(uint8_t kind) {
  switch (kind) {
    case kOpenCreate: return platform::OpenHow::CreateEmpty;
    case kOpenAppend: return platform::OpenHow::Append;
    default: return platform::OpenHow::Existing;
  }
}

}  // namespace

void SetWriteGuard(WriteGuard guard) { settings.writeGuard = guard; }

void SetExtraOpenPatienceMs(int64_t ms) { settings.extraPatienceMs = ms < 0 ? 0 : ms; }

SharedFile::~SharedFile() {
  if (fd >= 0) platform::CloseFile(fd);
}

int16_t OpenShared(SharedFile& file, uint16_t recordSize, uint8_t mode, uint8_t kind) {
  file.text = false;
  file.recordSize = recordSize == 0 ? 1 : recordSize;
  // Record files know "existing", "create" and "create, keeping what is there".
  if (kind == kOpenCreateKeep) return OpenWithRetries(file, mode, platform::OpenHow::CreateKeep);
  return OpenWithRetries(file, mode, HowFor(kind == kOpenCreate ? kOpenCreate : kOpenExisting));
}

int16_t OpenSharedText(SharedFile& file, uint8_t mode, uint8_t kind) {
  file.text = true;
  file.recordSize = 1;
  return OpenWithRetries(file, mode, HowFor(kind));
}

void SeekRecord(SharedFile& file, int64_t record) {
  if (file.fd < 0) IoErrorStop(103, file.name);
  if (record < 0) IoErrorStop(156, file.name);  // seek before the start
  file.position = record;
}

void ReadRecord(SharedFile& file, void* record) { ReadRecords(file, record, 1); }

void WriteRecord(SharedFile& file, const void* record) { WriteRecords(file, record, 1); }

void ReadRecords(SharedFile& file, void* records, int64_t count) {
  if (count <= 0) return;
  const size_t bytes = static_cast<size_t>(count) * file.recordSize;
  Check(platform::ReadAt(file.fd, file.position * file.recordSize, records, bytes), file.name);
  file.position += count;
}

// After a failed write (a full disk, the file size limit) the file may end in
// part of a record: it is cut back to its last whole record, so that no file is
// ever left torn. The write's own error then stops the program.
void CutToWholeRecords(SharedFile& file) {
  int64_t size = 0;
  if (platform::FileSize(file.fd, size) != 0 || size % file.recordSize == 0) return;
  (void)platform::Truncate(file.fd, size - size % file.recordSize);
}

void WriteRecords(SharedFile& file, const void* records, int64_t count) {
  if (count <= 0) return;
  GuardWrite(file);
  const size_t bytes = static_cast<size_t>(count) * file.recordSize;
  const int64_t offset = file.position * file.recordSize;
  const int error = platform::WriteAt(file.fd, offset, records, bytes);
  if (error != 0) {
    CutToWholeRecords(file);
    IoErrorStop(error, file.name);
  }
  file.position += count;
  if (file.knownSize >= 0) file.knownSize = std::max(file.knownSize, offset + static_cast<int64_t>(bytes));
}

namespace {

// The open file's size in bytes (looked up once, then kept as it changes).
int64_t SizeInBytes(SharedFile& file) {
  if (file.fd < 0) IoErrorStop(103, file.name);
  if (file.knownSize < 0) Check(platform::FileSize(file.fd, file.knownSize), file.name);
  return file.knownSize;
}

}  // namespace

int64_t FileSizeRecords(SharedFile& file) { return SizeInBytes(file) / file.recordSize; }

bool EndsInPartialRecord(SharedFile& file) { return SizeInBytes(file) % file.recordSize != 0; }

void CommitToDisk(SharedFile& file) { Check(platform::SyncFile(file.fd), file.name); }

void StartCommit(SharedFile& file) { platform::StartWriteOut(file.fd); }

void StartCommitOfLast(SharedFile& file, int64_t count) {
  platform::StartWriteOut(file.fd, (file.position - count) * file.recordSize, count * file.recordSize);
}

void TruncateRecords(SharedFile& file, int64_t records) {
  GuardWrite(file);
  Check(platform::Truncate(file.fd, records * file.recordSize), file.name);
  file.knownSize = records * file.recordSize;
}

namespace {

// The next byte of a text file without taking it; false at its end (the end
// of the file or a Ctrl-Z, which marks the end of a DOS text file).
bool PeekText(SharedFile& file, char& c) {
  if (file.readPos >= file.readBuffer.size()) {
    if (file.readEof) return false;
    char chunk[4096];
    const int64_t n = platform::ReadSome(file.fd, file.position, chunk, sizeof chunk);
    if (n < 0) IoErrorStop(static_cast<int>(-n), file.name);
    file.position += n;
    file.readBuffer.assign(chunk, static_cast<size_t>(n));
    file.readPos = 0;
    if (n == 0) {
      file.readEof = true;
      return false;
    }
  }
  c = file.readBuffer[file.readPos];
  if (c == 0x1A) {
    file.readEof = true;
    file.readBuffer.clear();
    file.readPos = 0;
    return false;
  }
  return true;
}

}  // namespace

TextPiece ReadTextPiece(SharedFile& file, std::string& piece, size_t most) {
  if (file.fd < 0) IoErrorStop(103, file.name);
  piece.clear();
  char c = 0;
  for (;;) {
    if (!PeekText(file, c)) return piece.empty() ? TextPiece::kEnd : TextPiece::kLineDone;
    if (c == '\n') {
      ++file.readPos;
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      return TextPiece::kLineDone;
    }
    // Full: the rest of the line goes into the next piece (a CR at the end
    // of this one is not followed by the LF, which came first above).
    if (piece.size() >= most) return TextPiece::kPart;
    piece.push_back(c);
    ++file.readPos;
  }
}

bool ReadTextLine(SharedFile& file, std::string& line) {
  return ReadTextPiece(file, line, std::string::npos) != TextPiece::kEnd;
}

void WriteText(SharedFile& file, std::string_view text) {
  GuardWrite(file);
  file.knownSize = -1;
  Check(platform::WriteAll(file.fd, text.data(), text.size()), file.name);
}

void WriteTextLine(SharedFile& file, std::string_view text) {
  std::string s(text);
  s += "\r\n";
  WriteText(file, s);
}

void CloseShared(SharedFile& file) {
  int fd = file.fd;
  file.fd = -1;
  ResetTransferState(file);
  Check(platform::CloseFile(fd), file.name);
}

void CloseSharedLater(SharedFile& file) {
  if (file.fd < 0) IoErrorStop(103, file.name);
  const int fd = file.fd;
  file.fd = -1;
  ResetTransferState(file);
  platform::CloseLater(fd);
}

void EraseFile(const std::string& name) {
  GuardWrite();
  Check(platform::RemoveFile(name), name);
}

void RenameFile(const std::string& from, const std::string& to) {
  GuardWrite();
  Check(platform::RenameFile(from, to), from + " -> " + to);
}

namespace {
constexpr int kFileNotFound = 2;
}  // namespace

void EraseFileIfPresent(const std::string& name) {
  GuardWrite();
  if (const int error = platform::RemoveFile(name); error != kFileNotFound) Check(error, name);
}

void RenameFileIfPresent(const std::string& from, const std::string& to) {
  GuardWrite();
  if (const int error = platform::RenameFile(from, to); error != kFileNotFound) Check(error, from + " -> " + to);
}

bool FileExists(const std::string& name, bool followLinks) {
  SharedFile f(name);
  f.followLinks = followLinks;
  if (OpenShared(f, 1, kReadDenyNone, kOpenExisting) != 0) return false;
  platform::CloseFile(f.fd);
  f.fd = -1;
  return true;
}

bool PathIsValid(const std::string& name, bool followLinks) {
  if (FileExists(name, followLinks)) return true;
  const bool existed = platform::PathExists(name);
  SharedFile f(name);
  f.followLinks = followLinks;
  int16_t r = OpenShared(f, 1, kReadDenyNone, kOpenCreate);
  // A create that meets a file another program holds is result 163 here: the
  // path is valid, and that file is left alone.
  if (r == kShareConflict && existed) r = kShareViolation;
  if (r == kShareViolation) return true;
  if (r != 0) return false;
  platform::CloseFile(f.fd);
  f.fd = -1;
  if (!existed) platform::RemoveFile(name);
  return true;
}
