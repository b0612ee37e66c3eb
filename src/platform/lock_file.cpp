#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_owner.h"
#include "platform/files.h"

namespace platform {
namespace {

// Each retry follows a release by another process; a bounded number of them
// keeps a path that keeps changing from looping for ever.
constexpr int kTakeAttempts = 100;

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The identity of the file open on `fd`; false when it cannot be had.
bool DescriptorIdentity(int fd, FileIdentity& id, struct stat* st = nullptr) {
  struct stat s {};
  if (fstat(fd, &s) != 0) return false;
  id = IdentityOf(s);
  if (st) *st = s;
  return true;
}

// Whether `path` names the file `id`: 0 yes, 5 not (another file, a link or
// none), else the error number of the lookup.
int PathNames(const std::string& path, const FileIdentity& id) {
  struct stat byPath {};
  if (::lstat(path.c_str(), &byPath) != 0) return errno == ENOENT ? 5 : ErrorNumberFromErrno(errno);
  return IdentityOf(byPath) == id ? 0 : 5;
}

// Whether `path` still names the file open on `fd`.
bool PathNamesDescriptor(const std::string& path, int fd) {
  FileIdentity id;
  return DescriptorIdentity(fd, id) && PathNames(path, id) == 0;
}

struct flock WholeFile(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fl;
}

LockFileResult Held() {
  LockFileResult r;
  r.held = true;
  r.error = 5;
  return r;
}

LockFileResult Failed(int err, const char* what) {
  LockFileResult r;
  r.error = ErrorNumberFromErrno(err);
  r.cause = std::string(what) + ": " + std::strerror(err);
  return r;
}

// A symbolic link in the lock file's place: never opened, locked or emptied
// through (it could name any file), nor replaced (two takers replacing it at
// once could both think they hold the lock). The sysop removes it.
LockFileResult IsLink() {
  LockFileResult r;
  r.error = ErrorNumberFromErrno(ELOOP);
  r.cause = "is a symbolic link, not a lock file: remove it";
  return r;
}

bool LockRefused(int err) { return err == EAGAIN || err == EACCES; }

// The outcome of one take-over attempt: done (taken, held or failed), or to
// be started again because the path changed under us.
struct TakeOver {
  bool again = false;
  LockFileResult result;
};

TakeOver TakeOverUnwritable(const std::string& path) {
  TakeOver t;
  const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (old < 0) {
    if (errno == ENOENT) t.again = true;  // released meanwhile
    else if (errno == ELOOP) t.result = IsLink();
    else t.result = Failed(errno, "cannot be opened for writing or for reading");
    return t;
  }
  auto done = [&](LockFileResult r) {
    ::close(old);  // drops our read lock and flock on the old file
    t.result = std::move(r);
    return t;
  };
  if (flock(old, LOCK_EX | LOCK_NB) != 0) {
    // Another taker is replacing it this moment.
    if (errno == EWOULDBLOCK) return done(Held());
    return done(Failed(errno, "cannot be opened for writing or locked"));
  }
  struct flock fl = WholeFile(F_RDLCK);
  if (fcntl(old, F_OFD_SETLK, &fl) != 0) {
    if (LockRefused(errno)) return done(Held());
    return done(Failed(errno, "cannot be opened for writing or locked"));
  }
  if (!PathNamesDescriptor(path, old)) {
    ::close(old);
    t.again = true;
    return t;
  }
  // Nobody holds it: a new file of our own, locked before it gets the name.
  const std::string fresh = path + "." + std::to_string(::getpid()) + ".new";
  ::unlink(fresh.c_str());  // left by a run with our process number that died here
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return done(Failed(errno, "cannot be opened for writing, nor replaced"));
  KeepDirectoryOwner(fd, fresh, nullptr);
  struct flock wl = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &wl) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(fresh.c_str());
    ::close(fd);
    return done(Failed(err, "cannot be opened for writing, nor replaced"));
  }
  LockFileResult r;
  r.fd = fd;
  if (!DescriptorIdentity(fd, r.id)) {
    const int err = errno;
    ::close(fd);
    return done(Failed(err, "cannot be looked at"));
  }
  return done(r);
}

}  // namespace

LockFileResult TakeLockFile(const std::string& path) {
  LockFileResult r;
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      const int err = errno;
      if (err == ELOOP) return IsLink();
      if ((err == EACCES || err == EPERM) && PathExists(path)) {
        TakeOver t = TakeOverUnwritable(path);
        if (t.again) continue;
        return t.result;
      }
      // A network file system may refuse the create when another client made
      // the file between its look-up and its create (GlusterFS: EEXIST,
      // though the open asks for no O_EXCL): the file is there now. And the
      // open of a file another client unlinked after the look-up found it
      // fails (ENOENT) instead of creating it: it is gone now. Either way we
      // start again; ENOENT stops us only when the directory itself is missing.
      if (err == EEXIST || (err == ENOENT && PathExists(DirectoryOf(path)))) continue;
      return Failed(err, "cannot be created");
    }
    struct flock fl = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
      const int err = errno;
      ::close(fd);
      if (LockRefused(err)) return Held();
      // On a network file system the lock of a file its holder released and
      // unlinked between our open and our lock fails (GlusterFS: ENOENT)
      // where a local one succeeds; as for the unlinked file locked below,
      // we start again.
      if (err == ENOENT || err == ESTALE) continue;
      return Failed(err, "cannot be locked");
    }
    struct stat st {};
    if (!DescriptorIdentity(fd, r.id, &st) || PathNames(path, r.id) != 0) {
      // We locked a file its holder had just released and unlinked.
      ::close(fd);
      continue;
    }
    // A stale file taken over is emptied, in case something wrote into it.
    if (st.st_size > 0 && ftruncate(fd, 0) != 0) {
      r = Failed(errno, "cannot be emptied");
      ::unlink(path.c_str());
      ::close(fd);
      return r;
    }
    KeepDirectoryOwner(fd, path, nullptr);
    r.fd = fd;
    return r;
  }
  return Held();
}

int ReleaseLockFile(const std::string& path, int fd, const FileIdentity& id) {
  if (fd < 0) return 103;
  int result = 0;
  // Only our own file is removed: a path that names another file now (the sysop
  // removed ours by hand and another node took the game) is left alone.
  if (id != FileIdentity{} && PathNames(path, id) == 0 && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    result = ErrorNumberFromErrno(errno);
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

int CheckLockFileHeld(const std::string& path, int fd, const FileIdentity& id) {
  struct flock fl = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &fl) != 0) return LockRefused(errno) ? 5 : ErrorNumberFromErrno(errno);
  return PathNames(path, id);
}

bool LockFileHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock fl = WholeFile(F_WRLCK);
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace platform
