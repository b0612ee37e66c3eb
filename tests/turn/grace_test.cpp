#include <gtest/gtest.h>

#include <cstdlib>

#include "turn/driver.h"

namespace {

// The callers' grace is held below the run's wait for a game in play, so a
// door always ends the visit before the run gives up on the game.
TEST(Grace, HeldBelowTheLockWait) {
  struct Case {
    int64_t grace, lockWait, taken;
  } cases[] = {
      {120, 300, 120}, {0, 300, 0},   {269, 300, 269}, {300, 300, 270},
      {999, 300, 270}, {120, 100, 70}, {40, 20, 0},    {3, 40, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(GraceSeconds(c.grace, c.lockWait), c.taken) << c.grace << " " << c.lockWait;
}

TEST(Grace, FromTheEnvironment) {
  ::setenv("VANTURN_LOCK_WAIT", "60", 1);
  ::unsetenv("VANTURN_GRACE");
  EXPECT_EQ(TurnRun().graceSeconds, 30);  // the default 120 is not below the wait
  ::setenv("VANTURN_GRACE", "5", 1);
  EXPECT_EQ(TurnRun().graceSeconds, 5);
  ::setenv("VANTURN_GRACE", "-5", 1);  // not a count: the default
  EXPECT_EQ(TurnRun().graceSeconds, 30);
  ::unsetenv("VANTURN_LOCK_WAIT");
  EXPECT_EQ(TurnRun().graceSeconds, 120);
  ::unsetenv("VANTURN_GRACE");
}

}  // namespace
