#include "data/game_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/game_action.h"
#include "data/planets.h"
#include "data_fixture.h"
#include "platform/files.h"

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
      const char c = TryTakeGameLock(ctx, game) ? 'y' : 'n';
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
  EXPECT_FALSE(GameInUse(ctx, 2));
  ASSERT_TRUE(TryTakeGameLock(ctx, 2));
  EXPECT_TRUE(HoldsGameLock(2));
  EXPECT_TRUE(GameInUse(ctx, 2));
  EXPECT_EQ(FileSize("GAME2.USE"), 0);
  EXPECT_FALSE(TryTakeGameLock(ctx, 2));  // held here already
  EXPECT_FALSE(GameInUse(ctx, 3));        // other games are free
  ReleaseGameLock(2);
  EXPECT_FALSE(HoldsGameLock(2));
  EXPECT_FALSE(dir.Exists("GAME2.USE"));
  ReleaseGameLock(2);  // not held: nothing happens
}

TEST_F(GameLockTest, AnotherNodeIsKeptOutUntilTheHolderIsGone) {
  char answer;
  const pid_t node = TakeInChild(1, answer);
  ASSERT_EQ(answer, 'y');
  EXPECT_TRUE(GameInUse(ctx, 1));
  EXPECT_FALSE(TryTakeGameLock(ctx, 1));
  Kill(node);  // carrier lost, the door killed: the file stays behind
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(GameInUse(ctx, 1));
  EXPECT_TRUE(TryTakeGameLock(ctx, 1));
  const pid_t late = TakeInChild(1, answer);
  EXPECT_EQ(answer, 'n');
  Kill(late);
}

// The turn mark tells callers the turn is being processed while the run
// holds it, and so does a committed turn waiting in its journal; the file a
// killed run leaves behind does not count; releasing the game drops the mark.
TEST_F(GameLockTest, TurnBeingProcessed) {
  EXPECT_FALSE(TurnBeingProcessed(ctx, 1));
  const pid_t run = fork();
  if (run == 0) {
    MarkTurnProcessing(ctx, 1);
    for (;;) pause();
  }
  for (int i = 0; i < 500 && !platform::LockFileHeld(dir.File(TurnMarkFileName(1))); ++i) usleep(2000);
  EXPECT_TRUE(TurnBeingProcessed(ctx, 1));
  EXPECT_FALSE(TurnBeingProcessed(ctx, 2));
  Kill(run);
  EXPECT_TRUE(dir.Exists("TURN1.USE"));
  EXPECT_FALSE(TurnBeingProcessed(ctx, 1));

  MarkTurnProcessing(ctx, 1);  // a stale file is taken over
  ASSERT_TRUE(TryTakeGameLock(ctx, 1));
  ReleaseGameLock(1);
  EXPECT_FALSE(dir.Exists("TURN1.USE"));

  dir.Write("TURN2.JNL", "a committed turn");
  EXPECT_TRUE(TurnBeingProcessed(ctx, 2));
}

TEST_F(GameLockTest, ReleaseAllOnTheWayOut) {
  ASSERT_TRUE(TryTakeGameLock(ctx, 1));
  ASSERT_TRUE(TryTakeGameLock(ctx, 12));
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

// A lock lost under its holder (on a network file system: the server dropped
// it while the holder's host was cut off) ends the holder at its next write,
// before the write, and leaves the lock file to whoever has it now.
TEST_F(GameLockTest, LostLockStopsTheNextWrite) {
  struct Case {
    const char* what;
    void (*lose)(const TempDir& dir);  // takes the lock of game 1 away from this process
  } cases[] = {
      {"lock dropped, then taken by another holder",
       [](const TempDir& dir) {
         // Drop this process's lock on its own descriptor, as the server did.
         for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
           std::error_code ec;
           const auto target = std::filesystem::read_symlink(e.path(), ec);
           if (ec || target.filename() != "GAME1.USE") continue;
           struct flock fl {};
           fl.l_type = F_UNLCK;
           fl.l_whence = SEEK_SET;
           (void)fcntl(std::stoi(e.path().filename().string()), F_OFD_SETLK, &fl);
         }
         static int other = -1;
         if (other >= 0) close(other);
         other = open(dir.File("GAME1.USE").c_str(), O_RDWR | O_CLOEXEC);
         struct flock fl {};
         fl.l_type = F_WRLCK;
         fl.l_whence = SEEK_SET;
         ASSERT_EQ(fcntl(other, F_OFD_SETLK, &fl), 0);
       }},
      {"lock file replaced by another holder's",
       [](const TempDir& dir) {
         std::ofstream(dir.File("GAME1.NEW")).put('x');
         ASSERT_EQ(rename(dir.File("GAME1.NEW").c_str(), dir.File("GAME1.USE").c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(TryTakeGameLock(ctx, 1));
    {
      SharedFile ok(dir.File("GAME1.DAT"));
      ASSERT_EQ(OpenShared(ok, 4, kReadWriteDenyAll, kOpenCreate), 0);
      WriteRecord(ok, "abcd");  // held: written
    }
    c.lose(dir);
    SharedFile file(dir.File("GAME1.DAT"));
    ASSERT_EQ(OpenShared(file, 4, kReadWriteDenyAll, kOpenExisting), 0);
    int code = 0;
    try {
      WriteRecord(file, "wxyz");
    } catch (const ProgramStopped& stopped) {
      code = stopped.code;
    }
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(HoldsGameLock(1));
    EXPECT_TRUE(dir.Exists("GAME1.USE"));  // not removed: it is the other holder's
    EXPECT_EQ(dir.Read("GAME1.DAT"), "abcd");
    SetWriteGuard(nullptr);
    ResetExitHandlers();  // the stop is over; the next case starts afresh
    std::filesystem::remove(dir.File("GAME1.USE"));
  }
}

}  // namespace

namespace {

// A door holding game 1 is killed right after it committed an action on two
// planets (its journal renamed into place, nothing of it carried out yet);
// the next program to take the lock finds both planets changed.
TEST_F(GameLockTest, TheNextTakerFinishesTheActionOfAKilledHolder) {
  ctx.record.playerCount = 2;
  ctx.record.planetNames[0] = "Terra";
  ctx.record.planetNames[1] = "Vega";
  AppendPlanet(ctx, MakePlanet("Terra", 1000));
  AppendPlanet(ctx, MakePlanet("Vega", 1000));
  const std::string before = Bytes(PlayerFileName(1));
  const pid_t door = fork();
  if (door == 0) {
    if (!TryTakeGameLock(ctx, 1)) _exit(1);
    platform::SkipDiskWaits(true);
    ActionScope action(ctx);
    SavePlanet(ctx, MakePlanet("Terra", 700));
    SavePlanet(ctx, MakePlanet("Vega", 1300));
    // Changes 1-4 commit the journal (written, synced, renamed, directory
    // synced); the door dies at the first write of a planet.
    platform::InjectChangeFailure(5, platform::kKillAtChange);
    action.Commit();
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_TRUE(dir.Exists(ActionJournalFileName(1)));
  EXPECT_EQ(Bytes(PlayerFileName(1)), before);
  ASSERT_TRUE(TryTakeGameLock(ctx, 1));
  EXPECT_FALSE(dir.Exists(ActionJournalFileName(1)));
  EXPECT_EQ(LoadPlanet(ctx, 0).credits, 700);
  EXPECT_EQ(LoadPlanet(ctx, 1).credits, 1300);
}

}  // namespace
