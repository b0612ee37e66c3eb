#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {
namespace {

// Each retry follows a release by another process; a bounded number of them
// keeps a path that keeps changing from looping for ever.
constexpr int kTakeAttempts = 100;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open on `fd`.
bool PathNamesDescriptor(const std::string& path, int fd) {
  struct stat byPath {}, byFd {};
  if (fstat(fd, &byFd) != 0) return false;
  if (::stat(path.c_str(), &byPath) != 0) return false;
  return SameFile(byPath, byFd);
}

struct flock WholeFile(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fl;
}

}  // namespace

LockFileResult TakeLockFile(const std::string& path) {
  LockFileResult r;
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      r.error = ErrorNumberFromErrno(errno);
      return r;
    }
    struct flock fl = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
      const int err = errno;
      ::close(fd);
      r.error = (err == EAGAIN || err == EACCES) ? 5 : ErrorNumberFromErrno(err);
      return r;
    }
    if (!PathNamesDescriptor(path, fd)) {
      // We locked a file its holder had just released and unlinked.
      ::close(fd);
      continue;
    }
    // A stale file taken over is emptied, in case something wrote into it.
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0 && ftruncate(fd, 0) != 0) {
      r.error = ErrorNumberFromErrno(errno);
      ::unlink(path.c_str());
      ::close(fd);
      return r;
    }
    r.fd = fd;
    return r;
  }
  r.error = 5;
  return r;
}

int ReleaseLockFile(const std::string& path, int fd) {
  if (fd < 0) return 103;
  int result = 0;
  // Only our own file is removed: a path that names another file now (the sysop
  // removed ours by hand and another node took the game) is left alone.
  if (PathNamesDescriptor(path, fd) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    result = ErrorNumberFromErrno(errno);
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

bool LockFileHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl = WholeFile(F_WRLCK);
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace platform
