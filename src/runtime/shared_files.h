// Shared file access for both programs. Every file is opened through
// OpenShared or OpenSharedText with a DOS access and sharing value, retried while
// another program holds a conflicting lock, and closed after one transfer.
//
// Transfers (seek, read, write, close, delete, rename) never return an error:
// the first failure ends the program through the I/O error stop. A transfer on
// a file whose open failed stops the program in the same way (error 103).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Access and sharing values.
constexpr uint8_t kReadDenyNone = 0x40;
constexpr uint8_t kWriteDenyAll = 0x11;
constexpr uint8_t kWriteDenyWrite = 0x21;
constexpr uint8_t kReadWriteDenyAll = 0x12;

// Open kinds.
constexpr uint8_t kOpenExisting = 0;
constexpr uint8_t kOpenCreate = 1;
constexpr uint8_t kOpenAppend = 2;  // text files only
// Record files: create the file when it is missing, but never empty one that
// exists. Appends use it, so that two nodes creating a file at the same moment
// cannot wipe each other's first record.
constexpr uint8_t kOpenCreateKeep = 3;

// Result codes.
constexpr int16_t kShareConflict = 5;    // another program holds the file
constexpr int16_t kShareViolation = 163; // a create met a file another program holds

// A record or text file bound to a name.
struct SharedFile {
  std::string name;
  int fd = -1;
  uint16_t recordSize = 1;
  int64_t position = 0;  // next record (record files)
  bool text = false;
  // The size in bytes while it is open: taken once the open's lock is held
  // (no writer but this program can change it then), kept by our own record
  // writes and truncations; -1 when not known (after text writes).
  int64_t knownSize = -1;
  // A new file no other program uses until it is renamed into place (a file's
  // compacted copy, a staged file): its writes need no game-lock check, the
  // rename that puts it in place has one. A create makes it afresh: whatever
  // had its name before (a copy a crash left, a link) is removed first.
  bool privateCopy = false;
  // A link in its place is followed: set for the BBS's drop files and the
  // logs only. Every other file refuses a link (the open fails, error 3).
  bool followLinks = false;
  // The file a private copy is to replace, whose mode (and, for a run as
  // root, the directory's owner) the copy gets.
  std::string replaces;
  std::string readBuffer;  // text files: bytes read ahead
  size_t readPos = 0;
  bool readEof = false;

  SharedFile() = default;
  explicit SharedFile(std::string fileName) : name(std::move(fileName)) {}
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();  // closes quietly when a transfer was abandoned
  bool IsOpen() const { return fd >= 0; }
};

// A check run before every write of a record or text, truncation, erase and
// rename, which ends the program when the write must not happen (the game
// lock's: no write to a game's files once its lock is lost). None by default.
using WriteGuard = void (*)();
void SetWriteGuard(WriteGuard guard);

// After the ten attempts of an open that another program's lock refuses, go
// on trying every 200 ms for up to `ms` more (0, the default: give up after
// the ten). For a batch program that must not stop because callers keep a
// shared file busy (the registry read by every node's lobby, where a network
// file system makes each read long): its write lock waits for a gap.
void SetExtraOpenPatienceMs(int64_t ms);

int16_t OpenShared(SharedFile& file, uint16_t recordSize, uint8_t mode, uint8_t kind);
int16_t OpenSharedText(SharedFile& file, uint8_t mode, uint8_t kind);

// Record files.
void SeekRecord(SharedFile& file, int64_t record);
void ReadRecord(SharedFile& file, void* record);        // recordSize bytes, then advance
// recordSize bytes, then advance. A write that fails leaves the file cut back to
// its last whole record before the I/O error stop.
void WriteRecord(SharedFile& file, const void* record);
// `count` whole records in one transfer, then advance by `count` (block reads
// and writes of a file nothing else touches meanwhile); a failed write is cut
// back as WriteRecord's is.
void ReadRecords(SharedFile& file, void* records, int64_t count);
void WriteRecords(SharedFile& file, const void* records, int64_t count);
// Whole records in the file; a partial tail left by a damaged file is not counted.
int64_t FileSizeRecords(SharedFile& file);
// True when the file ends in part of a record (a damaged file).
bool EndsInPartialRecord(SharedFile& file);
// Cuts the file to `records` whole records.
void TruncateRecords(SharedFile& file, int64_t records);
// Waits until what was written is on the disk (before a file replaces another).
void CommitToDisk(SharedFile& file);
// Starts writing it to the disk without waiting (several files, then
// CommitToDisk of each).
void StartCommit(SharedFile& file);
// The same for the `count` records before the file's position (a block just
// written), so the disk works while the program goes on.
void StartCommitOfLast(SharedFile& file, int64_t count);

// Text files: lines end in CR LF (a lone LF is accepted too; Ctrl-Z ends the file).
bool ReadTextLine(SharedFile& file, std::string& line);  // false at the end of the file
// A line a piece at a time, for files whose lines may be of any length: up to
// `most` bytes of the current line into `piece`. kPart: the line goes on in
// the next piece; kLineDone: the line ends with this piece (its CR LF or LF
// not included); kEnd: nothing was left (after a kPart, the line ended with
// the file). A CR right before the LF is never cut off into a piece of its own.
enum class TextPiece { kPart, kLineDone, kEnd };
TextPiece ReadTextPiece(SharedFile& file, std::string& piece, size_t most);
void WriteText(SharedFile& file, std::string_view text);
void WriteTextLine(SharedFile& file, std::string_view text);  // text + CR LF

void CloseShared(SharedFile& file);
// Closes it off the program's path (platform::CloseLater): for the old file
// a rename has just replaced, whose blocks the close frees.
void CloseSharedLater(SharedFile& file);
void EraseFile(const std::string& name);
// The same where a missing file is no failure (nothing to erase or rename).
void EraseFileIfPresent(const std::string& name);
void RenameFileIfPresent(const std::string& from, const std::string& to);
// Replaces `to` with `from` in one atomic step.
void RenameFile(const std::string& from, const std::string& to);

// `followLinks` as the SharedFile field: a link in the name's place is
// otherwise no file (and no valid path).
bool FileExists(const std::string& name, bool followLinks = false);
bool PathIsValid(const std::string& name, bool followLinks = false);
