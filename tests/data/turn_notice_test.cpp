#include "data/turn_notice.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/game_lock.h"
#include "data/run_lock.h"
#include "data_fixture.h"
#include "platform/clock.h"
#include "platform/lock_file.h"

namespace {

TEST(TurnNotice, TextAndBack) {
  TurnNotice notice;
  notice.deadlines = {{1, 1767500000123}, {15, 42}};
  EXPECT_EQ(TurnNoticeText(notice), "game 1 until 1767500000123\ngame 15 until 42\n");
  EXPECT_EQ(ParseTurnNotice(TurnNoticeText(notice)).deadlines, notice.deadlines);
  // Lines that do not read so, and games outside the registry, are passed over.
  const TurnNotice odd = ParseTurnNotice("game 2 until 7\ngame x until 8\ngame 16 until 9\ngame 0 until 1\n"
                                         "hello\ngame 3 until\ngame 4 until 10");
  EXPECT_EQ(odd.deadlines, (std::map<int, int64_t>{{2, 7}, {4, 10}}));
}

class TurnNoticeTest : public DataDirTest {
 protected:
  pid_t run = -1;
  // A turn processor in another process, holding the run lock.
  void StartRun() {
    run = fork();
    if (run == 0) {
      TryTakeRunLock(ctx);
      for (;;) pause();
    }
    for (int i = 0; i < 500 && !platform::LockFileHeld(dir.File(kRunLockFileName)); ++i) usleep(2000);
    ASSERT_TRUE(RunLockHeld(ctx));
  }
  void TearDown() override {
    if (run > 0) {
      kill(run, SIGKILL);
      waitpid(run, nullptr, 0);
    }
    DataDirTest::TearDown();
  }
  void Write(std::map<int, int64_t> deadlines) {
    TurnNotice notice;
    notice.deadlines = std::move(deadlines);
    ASSERT_EQ(WriteTurnNotice(ctx, notice), 0);
  }
};

TEST_F(TurnNoticeTest, CountsOnlyWhileTheRunThatWroteItRuns) {
  const int64_t now = platform::CurrentClock().WallMs();
  Write({{1, now - 1000}, {2, now + 60000}});
  TurnNoticeReader reader;
  // Left by a run that is gone: nothing.
  EXPECT_EQ(reader.DeadlineOf(ctx, 1), -1);
  EXPECT_FALSE(TurnDeadlinePassed(ctx, 1));
  EXPECT_FALSE(TurnBeingProcessed(ctx, 1));

  StartRun();
  Write({{1, now - 1000}, {2, now + 60000}});  // the running one's
  EXPECT_EQ(reader.DeadlineOf(ctx, 1), now - 1000);
  EXPECT_EQ(reader.DeadlineOf(ctx, 2), now + 60000);
  EXPECT_EQ(reader.DeadlineOf(ctx, 3), -1);
  EXPECT_TRUE(TurnDeadlinePassed(ctx, 1));
  EXPECT_TRUE(TurnBeingProcessed(ctx, 1)) << "nobody enters a game whose deadline has passed";
  EXPECT_FALSE(TurnDeadlinePassed(ctx, 2)) << "before the deadline callers may enter";
  EXPECT_FALSE(TurnBeingProcessed(ctx, 2));

  // The run is done with game 1: it comes off the notice.
  Write({{2, now + 60000}});
  EXPECT_EQ(reader.DeadlineOf(ctx, 1), -1);
  EXPECT_FALSE(TurnBeingProcessed(ctx, 1));
  EXPECT_EQ(reader.DeadlineOf(ctx, 2), now + 60000);
  // Nothing left: the file goes.
  Write({});
  EXPECT_FALSE(dir.Exists(std::string(kTurnNoticeFileName)));
  EXPECT_EQ(reader.DeadlineOf(ctx, 2), -1);
  RemoveTurnNotice(ctx);  // and removing it again is nothing
}

}  // namespace
