#include "data/game_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_fixture.h"

namespace {

class GameLockTest : public DataDirTest {
 protected:
  void TearDown() override {
    ReleaseGameLocks();
    DataDirTest::TearDown();
  }
  // A child that takes the lock of the game, answers 'y' or 'n' and then
  // holds on until it is killed.
  pid_t TakeInChild(int game, char& answer) {
    int p[2];
    if (pipe(p) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(p[0]);
      const char c = TryTakeGameLock(game) ? 'y' : 'n';
      (void)!write(p[1], &c, 1);
      for (;;) pause();
    }
    close(p[1]);
    answer = 0;
    (void)!read(p[0], &answer, 1);
    close(p[0]);
    return pid;
  }
  static void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(GameLockTest, TakeHoldAndRelease) {
  EXPECT_FALSE(GameInUse(2));
  ASSERT_TRUE(TryTakeGameLock(2));
  EXPECT_TRUE(HoldsGameLock(2));
  EXPECT_TRUE(GameInUse(2));
  EXPECT_EQ(FileSize("GAME2.USE"), 0);
  EXPECT_FALSE(TryTakeGameLock(2));  // held here already
  EXPECT_FALSE(GameInUse(3));        // other games are free
  ReleaseGameLock(2);
  EXPECT_FALSE(HoldsGameLock(2));
  EXPECT_FALSE(dir.Exists("GAME2.USE"));
  ReleaseGameLock(2);  // not held: nothing happens
}

TEST_F(GameLockTest, AnotherNodeIsKeptOutUntilTheHolderIsGone) {
  char answer;
  const pid_t node = TakeInChild(1, answer);
  ASSERT_EQ(answer, 'y');
  EXPECT_TRUE(GameInUse(1));
  EXPECT_FALSE(TryTakeGameLock(1));
  Kill(node);  // carrier lost, the door killed: the file stays behind
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(GameInUse(1));
  EXPECT_TRUE(TryTakeGameLock(1));
  const pid_t late = TakeInChild(1, answer);
  EXPECT_EQ(answer, 'n');
  Kill(late);
}

// The turn mark tells callers the turn is being processed while the run
// holds it, and so does a committed turn waiting in its journal; the file a
// killed run leaves behind does not count; releasing the game drops the mark.
TEST_F(GameLockTest, TurnBeingProcessed) {
  EXPECT_FALSE(TurnBeingProcessed(1));
  const pid_t run = fork();
  if (run == 0) {
    MarkTurnProcessing(1);
    for (;;) pause();
  }
  for (int i = 0; i < 500 && !platform::LockFileHeld(TurnMarkFileName(1)); ++i) usleep(2000);
  EXPECT_TRUE(TurnBeingProcessed(1));
  EXPECT_FALSE(TurnBeingProcessed(2));
  Kill(run);
  EXPECT_TRUE(dir.Exists("TURN1.USE"));
  EXPECT_FALSE(TurnBeingProcessed(1));

  MarkTurnProcessing(1);  // a stale file is taken over
  ASSERT_TRUE(TryTakeGameLock(1));
  ReleaseGameLock(1);
  EXPECT_FALSE(dir.Exists("TURN1.USE"));

  dir.Write("TURN2.JNL", "a committed turn");
  EXPECT_TRUE(TurnBeingProcessed(2));
}

TEST_F(GameLockTest, ReleaseAllOnTheWayOut) {
  ASSERT_TRUE(TryTakeGameLock(1));
  ASSERT_TRUE(TryTakeGameLock(12));
  EXPECT_TRUE(dir.Exists("GAME12.USE"));
  RegisterExitHandler(ReleaseGameLocks);
  try {
    EndProgram(0);
  } catch (const ProgramStopped&) {
  }
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(dir.Exists("GAME12.USE"));
  EXPECT_FALSE(HoldsGameLock(1));
}

}  // namespace
