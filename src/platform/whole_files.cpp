/*
 * Reads, replaces and removes files as a whole through POSIX calls, handing errno back as run-time
 * error numbers. The functions share no state. A replacement is built under a temporary name in
 * the same directory, since rename swaps files atomically only within one file system, and its
 * first error skips the remaining steps and is the one returned.
 */
#include "platform/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_owner.h"
#include "platform/files.h"

namespace platform {

int ReadWholeFile(const std::string& path, std::string& bytes) {
  // A failed open leaves this empty; a read that fails midway leaves the part already read.
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before close, which may change errno.
      const int error = ErrorNumberFromErrno(errno);
      ::close(fd);
      return error;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

int ReplaceWholeFile(const std::string& path, std::string_view bytes, DiskWait wait) {
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  // Made afresh: a file left by a run with our process number that died, or
  // a link planted in its place, is removed, and O_EXCL opens only the new one.
  (void)::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  KeepDirectoryOwner(fd, temp, path);
  int error = 0;
  size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno, so it gets a fixed number and ends the loop
    // instead of spinning.
    if (n <= 0) error = n < 0 ? ErrorNumberFromErrno(errno) : 101;
    else done += static_cast<size_t>(n);
  }
  if (error == 0 && wait == DiskWait::Before && !DiskWaitsSkipped() && ::fsync(fd) != 0) error = ErrorNumberFromErrno(errno);
  // Closed even after an error, but an earlier error is kept.
  if (::close(fd) != 0 && error == 0) error = ErrorNumberFromErrno(errno);
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = ErrorNumberFromErrno(errno);
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

int RemoveWholeFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return ErrorNumberFromErrno(errno);
}

}  // namespace platform
