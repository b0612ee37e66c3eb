// Lock files that survive crashes. A lock file is an empty file that exists
// while its holder works; the holder also keeps an open-file-description write
// lock on it, so a file left behind by a process that died (its lock went with
// it) is stale and the next taker takes it over.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Which file a descriptor or a path names (device and inode).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct LockFileResult {
  int fd = -1;        // the holder's descriptor, kept open while the lock is held
  FileIdentity id;    // the locked file's identity, for the checks while held
  bool held = false;  // a live holder has it (error is then 5)
  int error = 0;      // 0 taken; else a run-time error number
  std::string cause;  // what failed, for the sysop, when neither taken nor held
};

// One atomic step, never waiting: create or open the file, lock it without
// waiting, then check that the path still names the locked file (a holder that
// released it meanwhile unlinked it); if not, start again.
//
// A stale file this user may not write (left by a run under another user) is
// taken over when the directory allows it: opened for reading, found unheld
// under a read lock (which keeps its owner's nodes out meanwhile), then
// replaced by a new locked file renamed over it. Takers of the same stale file
// are kept apart by a flock on it, so only one replaces it.
LockFileResult TakeLockFile(const std::string& path);

// Releases a lock taken by TakeLockFile: unlinks the file (when the path still
// names it), then closes the descriptor. Unlinking first means nobody can take
// the old file between the two steps. Returns 0 or a run-time error number.
// `id` is the identity TakeLockFile returned.
int ReleaseLockFile(const std::string& path, int fd, const FileIdentity& id);

// Whether a live holder (in any process, or another open of this one) holds it.
bool LockFileHeld(const std::string& path);

// Whether the holder of `fd` (a lock taken by TakeLockFile) still holds the
// lock of `path`: its lock asked for again on the descriptor, and the path
// still naming that file. A client of a network file system cut off from its
// server long enough loses its locks there without being told; asking again
// finds it out (another holder has the lock or the file now, or the
// descriptor fails). 0 while held, 5 when the lock or the path is another
// holder's, else the run-time error number of the failure.
// Two calls: the lock asked for, the path looked up (`id` as TakeLockFile
// returned it).
int CheckLockFileHeld(const std::string& path, int fd, const FileIdentity& id);

}  // namespace platform
