#include "platform/files.h"

#include "platform/file_owner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// errno to run-time error number: the one table of the I/O error stop.
struct ErrnoEntry {
  int err;
  int number;
};
constexpr ErrnoEntry kErrnoTable[] = {
    {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},
    {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},       {EPERM, 5},
    {EAGAIN, 5},   {EISDIR, 5},   {EROFS, 5},
    {EEXIST, 5},   {ETXTBSY, 5},  {EBADF, 6},        {ENOMEM, 8},
    {EXDEV, 17},   {ENOSPC, 101}, {EFBIG, 101},      {EDQUOT, 101},
    {EIO, 100},    {EINTR, 100},
};

struct NumberText {
  int number;
  const char* text;
};
constexpr NumberText kNumberTexts[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {17, "Not the same device"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {156, "Disk seek error"},
    {162, "Hardware failure"},
    {163, "Sharing violation"},
};

// Call it straight after the failing call: a later library call, even a close, may overwrite
// errno.
int LastError() { return ErrorNumberFromErrno(errno); }

// The tests' hooks into every file change: the crash tests fail or kill the
// process at its n-th change, wherever deep in a write that falls, and the
// many-file tests leave out the waits for the disk.
struct FileTestHooks {
  bool skipDiskWaits = false;
  int64_t changeCount = 0;  // the changes since the last InjectChangeFailure
  int64_t failAt = 0;       // the change that fails (0: none)
  int failError = 0;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): test hooks of the process's file layer
FileTestHooks testHooks;

// Counts one operation that changes a file; the injected failure's error when
// this is the one chosen to fail, else 0.
int ChangeFails() {
  ++testHooks.changeCount;
  if (testHooks.failAt <= 0 || testHooks.changeCount != testHooks.failAt) return 0;
  if (testHooks.failError == kKillAtChange) ::kill(::getpid(), SIGKILL);
  return testHooks.failError;
}

}  // namespace

void InjectChangeFailure(int64_t count, int error) {
  testHooks.changeCount = 0;
  testHooks.failAt = count;
  testHooks.failError = error;
}

int64_t ChangeOperations() { return testHooks.changeCount; }

void SkipDiskWaits(bool skip) { testHooks.skipDiskWaits = skip; }
bool DiskWaitsSkipped() { return testHooks.skipDiskWaits; }

// EDQUOT gives 101, for example; an errno that the table lacks gives 162.
int ErrorNumberFromErrno(int err) {
  for (const auto& e : kErrnoTable)
    if (e.err == err) return e.number;
  return 162;  // any other failure of the device
}

const char* ErrorNumberText(int number) {
  for (const auto& e : kNumberTexts)
    if (e.number == number) return e.text;
  return "I/O error";
}

namespace {

// Empties the file a read-only open found (`st`) through a second open of the
// path for writing, once that is known to name the same file.
int TruncateReadOnlyOpen(const std::string& path, const struct stat& st, int noFollow) {
  const int w = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | noFollow);
  if (w < 0) return LastError();
  struct stat ws {};
  int error = 0;
  if (fstat(w, &ws) != 0) error = LastError();
  else if (ws.st_dev != st.st_dev || ws.st_ino != st.st_ino) error = 5;  // the name moved meanwhile
  else if (ftruncate(w, 0) != 0) error = LastError();
  ::close(w);
  return error;
}

}  // namespace

// A file opened to be created keeps the directory's owner; one reached
// through a link the sysop made (a log) is his to look after.
void KeepOwnerOfCreated(int fd, const std::string& path, const OpenOptions& options) {
  if (options.followLinks) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISREG(link.st_mode)) return;
  }
  if (options.replaces.empty()) KeepDirectoryOwner(fd, path, nullptr);
  else KeepDirectoryOwner(fd, path, options.replaces);
}

OpenResult OpenLocked(const std::string& path, int access, OpenHow how, FileLock lock,
                      const OpenOptions& options) {
  const int noFollow = options.followLinks ? 0 : O_NOFOLLOW;
  int flags = O_CLOEXEC | noFollow;
  switch (access & 7) {
    case 0: flags |= O_RDONLY; break;
    case 1: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (how == OpenHow::CreateEmpty || how == OpenHow::CreateKeep) flags |= O_CREAT;
  if (how == OpenHow::Append) flags |= O_APPEND;
  if (how == OpenHow::CreateFresh) {
    // Removing the name first drops a link or a leftover; O_EXCL then makes
    // sure the file opened is the one just created, never one planted after.
    (void)::unlink(path.c_str());
    flags |= O_CREAT | O_EXCL;
  }
  OpenResult r;
  r.fd = ::open(path.c_str(), flags, 0666);
  if (r.fd < 0) {
    r.error = LastError();
    return r;
  }
  auto fail = [&r](int error) {
    ::close(r.fd);
    r.fd = -1;
    r.error = error;
    return r;
  };
  if (lock != FileLock::None) {
    // A write lock needs a descriptor open for writing; a read-only open that
    // asks to deny others takes the shared lock instead.
    // An exclusive lock on a read-only descriptor can only be a read lock, which
    // still keeps every writer out.
    short type = lock == FileLock::Exclusive && (access & 7) != 0 ? F_WRLCK : F_RDLCK;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(r.fd, F_OFD_SETLK, &fl) != 0) {
      const int err = errno;
      return fail((err == EAGAIN || err == EACCES) ? 5 : ErrorNumberFromErrno(err));
    }
  }
  // One look once the lock is held: a directory is refused, and the size it
  // gives stays true while the lock keeps every writer but us out.
  struct stat st {};
  if (fstat(r.fd, &st) != 0) return fail(LastError());
  if (S_ISDIR(st.st_mode)) return fail(5);
  r.size = st.st_size;
  if (flags & O_CREAT) KeepOwnerOfCreated(r.fd, path, options);
  // Emptying only after the lock is held: never truncate a file under a holder.
  if (how == OpenHow::CreateEmpty && st.st_size > 0) {
    const int error = (access & 7) == 0 ? TruncateReadOnlyOpen(path, st, noFollow)
                                        : (ftruncate(r.fd, 0) == 0 ? 0 : LastError());
    if (error != 0) return fail(error);
    r.size = 0;
  }
  return r;
}

// Asking for 100 bytes where 60 remain gives error 100, with those 60 already in the buffer.
int ReadAt(int fd, int64_t offset, void* buf, size_t len) {
  int64_t n = ReadSome(fd, offset, buf, len);
  if (n < 0) return static_cast<int>(-n);
  return static_cast<size_t>(n) == len ? 0 : 100;
}

int64_t ReadSome(int fd, int64_t offset, void* buf, size_t len) {
  if (fd < 0) return -103;
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < len) {
    // pread leaves the descriptor's own position alone and may return less than asked, hence the
    // loop.
    ssize_t n = ::pread(fd, p + done, len - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? -104 : -100;
    }
    // End of file is not an error: the count so far is returned, 0 when the offset is at or past
    // the end.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// On Linux pwrite ignores the offset on an O_APPEND descriptor; files opened to append belong to
// WriteAll.
int WriteAt(int fd, int64_t offset, const void* buf, size_t len) {
  if (fd < 0) return 103;
  // Checked before the first byte, so an injected failure leaves the file as it was. A negative
  // descriptor is refused earlier and not counted.
  if (const int injected = ChangeFails()) return injected;
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < len) {
    ssize_t n = ::pwrite(fd, p + done, len - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? 105 : 101;
    }
    if (n == 0) return 101;  // no progress: never retried for ever
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteAll(int fd, const void* buf, size_t len) {
  if (fd < 0) return 103;
  if (const int injected = ChangeFails()) return injected;
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < len) {
    ssize_t n = ::write(fd, p + done, len - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? 105 : 101;
    }
    if (n == 0) return 101;  // no progress: never retried for ever
    done += static_cast<size_t>(n);
  }
  return 0;
}

int FileSize(int fd, int64_t& size) {
  if (fd < 0) return 103;
  struct stat st {};
  if (fstat(fd, &st) != 0) return LastError();
  size = st.st_size;
  return 0;
}

int SyncFile(int fd) {
  if (fd < 0) return 103;
  if (const int injected = ChangeFails()) return injected;
  if (testHooks.skipDiskWaits) return 0;
  return ::fsync(fd) == 0 ? 0 : 101;
}

void StartWriteOut(int fd) { StartWriteOut(fd, 0, 0); }

void StartWriteOut(int fd, int64_t offset, int64_t length) {
  if (fd < 0 || testHooks.skipDiskWaits) return;
  ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);  // only a hint: SyncFile reports the errors
}

// A size beyond the present end extends the file with zero bytes.
int Truncate(int fd, int64_t size) {
  if (fd < 0) return 103;
  if (const int injected = ChangeFails()) return injected;
  return ftruncate(fd, size) == 0 ? 0 : 101;
}

int CloseFile(int fd) {
  if (fd < 0) return 103;
  // Not retried on EINTR: Linux has already released the descriptor, and its number may be in use
  // again.
  return ::close(fd) == 0 ? 0 : LastError();
}

int AppendToFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  OpenOptions log;
  log.followLinks = true;
  KeepOwnerOfCreated(fd, path, log);
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // One write or none: a second write for a short one could land after
  // another node's line.
  int result = n < 0 ? LastError() : static_cast<size_t>(n) == bytes.size() ? 0 : 101;
  if (::close(fd) != 0 && result == 0) result = LastError();
  return result;
}

int RemoveFile(const std::string& path) {
  if (const int injected = ChangeFails()) return injected;
  return ::unlink(path.c_str()) == 0 ? 0 : LastError();
}

// Both names must be on one file system; otherwise EXDEV gives 17.
int RenameFile(const std::string& from, const std::string& to) {
  if (const int injected = ChangeFails()) return injected;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int SyncDirectoryOf(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  if (const int injected = ChangeFails()) return injected;
  if (testHooks.skipDiskWaits) return 0;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const int result = ::fsync(fd) == 0 ? 0 : 101;
  ::close(fd);
  return result;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool OpenedFileIsPublicOrDirect(int fd, const std::string& path) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return false;
  if ((opened.st_mode & S_IROTH) != 0) return true;
  struct stat named {};
  return ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  FileStamp stamp;
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty file gives 0, so test for a negative result, not for zero.
int64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return LastError();
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
    KeepDirectoryOwner(fd, path, nullptr);
    ::close(fd);
  }
  return 0;
}

int ChangeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : LastError(); }

int CopyFileBytes(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return LastError();
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (out < 0) {
    const int error = LastError();
    ::close(in);
    return error;
  }
  KeepDirectoryOwner(out, to, nullptr);
  int error = 0;
  char buf[65536];
  for (int64_t at = 0; error == 0;) {
    const int64_t n = ReadSome(in, at, buf, sizeof buf);
    if (n < 0) error = static_cast<int>(-n);
    if (n <= 0) break;
    error = WriteAt(out, at, buf, static_cast<size_t>(n));
    at += n;
  }
  if (error == 0) error = SyncFile(out);
  ::close(in);
  if (::close(out) != 0 && error == 0) error = LastError();
  return error;
}

std::string CurrentDirectory() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) == nullptr) return ".";
  return buf;
}

// An unset variable and an empty one look the same to the caller.
std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace platform
