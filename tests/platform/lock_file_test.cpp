// Lock files across processes: a held lock keeps others out, a killed holder's
// lock is stale and taken over, and racing takers never both win.
#include "platform/lock_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "support/pty_process.h"

namespace {

using platform::LockFileHeld;
using platform::ReleaseLockFile;
using platform::TakeLockFile;

int64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A child that takes the lock, reports 'y' or 'n' through a pipe and then
// holds it until it is killed.
pid_t TakeInChild(const std::string& path, char& answer) {
  int p[2];
  if (pipe(p) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    const auto r = TakeLockFile(path);
    const char c = r.fd >= 0 ? 'y' : 'n';
    (void)!write(p[1], &c, 1);
    for (;;) pause();
  }
  close(p[1]);
  answer = 0;
  (void)!read(p[0], &answer, 1);
  close(p[0]);
  return pid;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class LockFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("GAME1.USE");
};

TEST_F(LockFileTest, TakeAndReleaseInOneProcess) {
  EXPECT_FALSE(LockFileHeld(path));
  const auto r = TakeLockFile(path);
  ASSERT_GE(r.fd, 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(FileSizeOf(path), 0);  // an empty file
  EXPECT_TRUE(LockFileHeld(path));
  // A second take, also from this process, is refused.
  EXPECT_TRUE(TakeLockFile(path).held);
  EXPECT_EQ(ReleaseLockFile(path, r.fd, r.id), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(LockFileHeld(path));
}

TEST_F(LockFileTest, HeldLockIsRefusedToAnotherProcess) {
  char answer;
  const pid_t holder = TakeInChild(path, answer);
  ASSERT_EQ(answer, 'y');
  const auto r = TakeLockFile(path);
  EXPECT_EQ(r.fd, -1);
  EXPECT_TRUE(r.held);
  EXPECT_EQ(r.error, 5);
  EXPECT_TRUE(LockFileHeld(path));
  EXPECT_TRUE(dir.Exists("GAME1.USE"));  // the refused taker left it alone
  Kill(holder);
}

TEST_F(LockFileTest, KilledHoldersLockIsStaleAndTakenOver) {
  char answer;
  const pid_t holder = TakeInChild(path, answer);
  ASSERT_EQ(answer, 'y');
  Kill(holder);
  EXPECT_TRUE(dir.Exists("GAME1.USE"));  // left behind
  EXPECT_FALSE(LockFileHeld(path));       // but nobody holds it
  std::ofstream(path) << "junk";           // whatever a crash left in it
  const auto r = TakeLockFile(path);
  ASSERT_GE(r.fd, 0);
  EXPECT_EQ(FileSizeOf(path), 0);
  // Now it is held again: another process is refused.
  const pid_t other = TakeInChild(path, answer);
  EXPECT_EQ(answer, 'n');
  Kill(other);
  EXPECT_EQ(ReleaseLockFile(path, r.fd, r.id), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

// A lock file in a directory that does not exist is an error naming the
// cause, at once, never "in use" (the take tries again only while the
// directory is there: a file unlinked by another client of a network file
// system between its look-up and the open fails with the same ENOENT).
TEST_F(LockFileTest, MissingDirectoryIsAnErrorNotInUse) {
  const auto r = TakeLockFile(dir.File("gone/GAME1.USE"));
  EXPECT_LT(r.fd, 0);
  EXPECT_FALSE(r.held);
  EXPECT_NE(r.cause.find("cannot be created: No such file or directory"), std::string::npos) << r.cause;
}

// An ordinary user meets lock files it may not write: left by a run as another
// user (taken over where the directory allows it), held by a live run of
// that user (in use), or neither writable nor replaceable (an error that says
// why, never "in use").
TEST_F(LockFileTest, FilesAnOrdinaryUserMayNotWrite) {
  if (const std::string why = OrdinaryUserProblem(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    unsigned dirMode;
    int fileMode;  // -1: no file
    bool heldByUs;
    char expect;   // t taken, h held, e error
    const char* cause;
  };
  const Case cases[] = {
      {"stale, directory writable", 0777, 0444, false, 't', ""},
      {"held by a live run", 0777, 0444, true, 'h', ""},
      {"stale, directory read-only", 0555, 0444, false, 'e', "cannot be opened for writing, nor replaced"},
      {"no file, directory read-only", 0555, -1, false, 'e', "cannot be created: Permission denied"},
      {"unreadable too", 0777, 0000, false, 'e', "cannot be opened for writing or for reading"},
  };
  SetMode(dir.path(), 0755);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sub = dir.File("case" + std::to_string(++n));
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    const std::string file = sub + "/GAME1.USE";
    platform::LockFileResult ours;
    if (c.heldByUs) {
      ours = TakeLockFile(file);
      ASSERT_GE(ours.fd, 0);
    } else if (c.fileMode >= 0) {
      std::ofstream(file) << "";
    }
    if (c.fileMode >= 0) SetMode(file, static_cast<unsigned>(c.fileMode));
    SetMode(sub, c.dirMode);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(p[0]);
      if (!BecomeOrdinaryUser()) _exit(9);
      const auto r = TakeLockFile(file);
      std::string report(1, r.fd >= 0 ? 't' : r.held ? 'h' : 'e');
      report += r.cause;
      if (r.fd >= 0 && !LockFileHeld(file)) report = "not held after the take";
      (void)!write(p[1], report.data(), report.size());
      _exit(0);
    }
    close(p[1]);
    char buf[256];
    const ssize_t got = read(p[0], buf, sizeof buf);
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not become an ordinary user";
    const std::string report(buf, got > 0 ? static_cast<size_t>(got) : 0);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], c.expect) << report;
    EXPECT_NE(report.find(c.cause), std::string::npos) << report;
    if (c.expect == 't') {
      // Replaced by a file of the taker's own, which its later runs can open.
      struct stat st {};
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, OrdinaryUserId());
      EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_FALSE(dir.Exists("case" + std::to_string(n) + "/GAME1.USE." + std::to_string(pid) + ".new"));
    if (c.heldByUs) ReleaseLockFile(file, ours.fd, ours.id);
    SetMode(sub, 0755);
  }
}

TEST_F(LockFileTest, RacingTakersNeverBothWin) {
  constexpr int kRounds = 30, kRacers = 5;
  for (int round = 0; round < kRounds; ++round) {
    int start[2], report[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(report), 0);
    std::vector<pid_t> racers;
    for (int i = 0; i < kRacers; ++i) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(start[1]);
        close(report[0]);
        char go;
        (void)!read(start[0], &go, 1);
        const char c = TakeLockFile(path).fd >= 0 ? 'y' : 'n';
        (void)!write(report[1], &c, 1);
        for (;;) pause();  // a winner holds on until the round is counted
      }
      racers.push_back(pid);
    }
    close(start[0]);
    close(report[1]);
    close(start[1]);
    int winners = 0;
    for (int i = 0; i < kRacers; ++i) {
      char c = 0;
      ASSERT_EQ(read(report[0], &c, 1), 1);
      winners += c == 'y';
    }
    close(report[0]);
    EXPECT_EQ(winners, 1) << "round " << round;
    for (pid_t pid : racers) Kill(pid);
    // Alternate between a fresh start and a stale file left by the killed winner.
    if (round % 2 == 0) unlink(path.c_str());
  }
}

// Processes that take, check and release in a loop: whoever holds the lock is
// alone, also while others release (unlink, close) and retake the file.
TEST_F(LockFileTest, TakeReleaseLoopsAreMutuallyExclusive) {
  constexpr int kProcs = 4;
  const std::string owner = dir.File("OWNER");
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcs; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      using namespace std::chrono;
      // Each one goes on past the common time until it has held the lock once:
      // on a loaded machine a process can be outrun by the others for the
      // whole of it. The second limit only stops a process that never gets in.
      const auto deadline = steady_clock::now() + milliseconds(1500);
      const auto giveUp = steady_clock::now() + seconds(30);
      int taken = 0;
      while (steady_clock::now() < (taken > 0 ? deadline : giveUp)) {
        const auto r = TakeLockFile(path);
        if (r.fd < 0) {
          if (r.error != 5) _exit(3);
          usleep(50);
          continue;
        }
        ++taken;
        const std::string me = std::to_string(getpid());
        std::ofstream(owner, std::ios::trunc) << me;
        usleep(100);
        std::string now;
        std::ifstream(owner) >> now;
        if (now != me) _exit(2);  // someone else held it at the same time
        if (ReleaseLockFile(path, r.fd, r.id) != 0) _exit(4);
      }
      _exit(taken > 0 ? 0 : 5);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: two holders at once; 5: never took it";
  }
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

// The holder asks whether its lock is still its own: held, the lock dropped
// and taken by another open, the path replaced or removed, the descriptor gone.
TEST_F(LockFileTest, CheckLockFileHeld) {
  const std::string path = dir.File("GAME1.USE");
  struct Case {
    const char* what;
    int (*lose)(const std::string& path, int fd);  // returns a descriptor to close after, or -1
    int expected;
  } cases[] = {
      {"still held", [](const std::string&, int) { return -1; }, 0},
      {"dropped and taken by another",
       [](const std::string& p, int fd) {
         struct flock fl {};
         fl.l_whence = SEEK_SET;
         fl.l_type = F_UNLCK;
         fcntl(fd, F_OFD_SETLK, &fl);
         const int other = open(p.c_str(), O_RDWR | O_CLOEXEC);
         fl.l_type = F_WRLCK;
         EXPECT_EQ(fcntl(other, F_OFD_SETLK, &fl), 0);
         return other;
       },
       5},
      {"path replaced",
       [](const std::string& p, int) {
         std::ofstream(p + ".new").put('x');
         rename((p + ".new").c_str(), p.c_str());
         return -1;
       },
       5},
      {"path removed", [](const std::string& p, int) { return unlink(p.c_str()), -1; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = TakeLockFile(path);
    ASSERT_EQ(r.error, 0);
    const int other = c.lose(path, r.fd);
    EXPECT_EQ(platform::CheckLockFileHeld(path, r.fd, r.id), c.expected);
    if (other >= 0) close(other);
    close(r.fd);
    unlink(path.c_str());
  }
  EXPECT_EQ(platform::CheckLockFileHeld(path, 1000, platform::FileIdentity{}), 6);  // not an open descriptor
}

}  // namespace
