// File access on Linux with DOS-style result codes. The sharing part of a DOS
// open mode becomes an open-file-description lock over the whole file, taken
// right after the open and held until the descriptor is closed.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class FileLock { None, Shared, Exclusive };

enum class OpenHow {
  Existing,       // open a file that must exist
  CreateEmpty,    // create when missing; emptied once the lock is held
  Append,         // open an existing file, positioned at its end
  CreateKeep,     // create when missing; an existing file keeps its contents
  CreateFresh,    // a temporary file: whatever has the name (a file left by a
                  // crash, a link) is removed, then a new file is created
};

struct OpenOptions {
  // A link in the file's place is followed (the BBS's drop files, the logs
  // the sysop may have linked elsewhere). Everything else refuses one: a
  // game directory's file opened through a link would change, lock or show
  // whatever file the link names.
  bool followLinks = false;
  // The file a new file (a temporary one) is to replace: its mode is kept
  // (platform/file_owner.h).
  std::string replaces;
};

struct OpenResult {
  int fd = -1;
  int error = 0;     // 0, or a run-time error number (5: another program holds it)
  int64_t size = 0;  // the file's size once the lock was taken (and it was emptied)
};

// access: 0 read only, 1 write only, 2 read and write (bits 0-2 of a DOS mode).
// A symbolic link in the file's place fails the open (error 3) unless the
// options say to follow it.
OpenResult OpenLocked(const std::string& path, int access, OpenHow how, FileLock lock,
                      const OpenOptions& options = {});

// Each returns 0 or a run-time error number. A short read is error 100.
int ReadAt(int fd, int64_t offset, void* buf, size_t len);
int WriteAt(int fd, int64_t offset, const void* buf, size_t len);
// Appends at the end of the file (for descriptors opened to append).
int WriteAll(int fd, const void* buf, size_t len);
// Reads up to len bytes at offset; returns the count read or -(error number).
int64_t ReadSome(int fd, int64_t offset, void* buf, size_t len);
int FileSize(int fd, int64_t& size);
int Truncate(int fd, int64_t size);
// Waits until the file's data is on the disk.
int SyncFile(int fd);
// Starts writing the file's data to the disk without waiting: several files
// started first and synced one after another then share the disk's work
// instead of waiting for it in turn. It changes nothing a reader sees.
void StartWriteOut(int fd);
// The same for `length` bytes from `offset` (what a block write just wrote).
void StartWriteOut(int fd, int64_t offset, int64_t length);
int CloseFile(int fd);
// Appends the bytes to the file (created when missing) with one write on an
// O_APPEND open: writers in several processes never tear each other's lines.
int AppendToFile(const std::string& path, const std::string& bytes);
int RemoveFile(const std::string& path);
// Replaces `to` by `from` in one atomic step.
int RenameFile(const std::string& from, const std::string& to);

// The directory a path names its file in ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// Waits until the directory entries of `path`'s directory (a rename, a new
// file) are on the disk.
int SyncDirectoryOf(const std::string& path);

// Tests of what a failed write leaves behind: the `count`-th operation that
// changes a file from now on (a write, truncation, sync, rename or removal)
// fails with `error` instead of running; 0 turns the injection off. The
// operations are counted whether or not one fails. With kKillAtChange as the
// error the process kills itself (SIGKILL) there instead: nothing after it
// runs, no exit handler either, as after kill -9 or a power cut.
inline constexpr int kKillAtChange = -9;
void InjectChangeFailure(int64_t count, int error);
// How many changing operations ran since the injection was last set.
int64_t ChangeOperations();
// Tests that run many whole runs on a scratch directory: syncs are counted
// (and can fail) as always but do not wait for the disk.
void SkipDiskWaits(bool skip);
bool DiskWaitsSkipped();

bool IsDirectory(const std::string& path);
// The size of a file by its name; -1 when it cannot be found.
int64_t FileSizeOf(const std::string& path);
int MakeDirectory(const std::string& path);  // EEXIST is error 5
int ChangeDirectory(const std::string& path);
// Copies a file's bytes to a new file `to` (which must not exist yet) and
// waits until the copy is on the disk.
int CopyFileBytes(const std::string& from, const std::string& to);
bool PathExists(const std::string& path);
// Whether a file opened with its link followed may be shown to anyone: it is
// readable by every account, or `path` names it directly (not through a link).
// A link planted by whoever may write the directory then shows nothing that
// account could not read itself, even to a program run as root.
bool OpenedFileIsPublicOrDirect(int fd, const std::string& path);
// What a look at a file's name finds (one stat): a file that is replaced by a
// rename, or written, gets another stamp. Cheap enough to take once a second.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);
std::string CurrentDirectory();
std::string GetEnv(const char* name);

// Maps an errno value to the run-time error numbers of the I/O error stop.
int ErrorNumberFromErrno(int err);
// The sysop-facing description of a run-time error number.
const char* ErrorNumberText(int number);

}  // namespace platform
