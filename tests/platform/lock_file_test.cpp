// Lock files across processes: a held lock keeps others out, a killed holder's
// lock is stale and taken over, and racing takers never both win.
#include "platform/lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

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
  EXPECT_EQ(TakeLockFile(path).error, 5);
  EXPECT_EQ(ReleaseLockFile(path, r.fd), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(LockFileHeld(path));
}

TEST_F(LockFileTest, HeldLockIsRefusedToAnotherProcess) {
  char answer;
  const pid_t holder = TakeInChild(path, answer);
  ASSERT_EQ(answer, 'y');
  const auto r = TakeLockFile(path);
  EXPECT_EQ(r.fd, -1);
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
  EXPECT_EQ(ReleaseLockFile(path, r.fd), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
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
        if (ReleaseLockFile(path, r.fd) != 0) _exit(4);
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

}  // namespace
