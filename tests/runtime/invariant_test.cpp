/*
 * Checks how a failed internal check or file error ends the program: exit code, console report and
 * exit handlers. A hook throws in place of ending the process, so a test can catch the stop and go
 * on to compare the exact text.
 */
#include "runtime/invariant.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/exit.h"

namespace {

struct Ended {
  int code;
};

class InvariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers are process-wide, so they are cleared before and after each test; one left
    // registered could refer to locals that are gone.
    ResetExitHandlers();
    SetEndProgramHook([](int code) { throw Ended{code}; });
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    ResetExitHandlers();
  }

  // Runs `body`, expecting the error stop; returns its console report.
  template <class Body>
  std::string Stopped(Body body, int expectedCode) {
    testing::internal::CaptureStdout();
    try {
      body();
      ADD_FAILURE() << "no stop";
    } catch (const Ended& e) {
      EXPECT_EQ(e.code, expectedCode);
    }
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(InvariantTest, HoldingCheckGoesOn) {
  Invariant(true, "nothing");
  EXPECT_FALSE(InIoErrorStop());
}

// A broken check runs the handlers in their error-stop form and names what broke.
TEST_F(InvariantTest, BrokenCheckStopsThroughTheErrorStop) {
  bool handlerRan = false, handlerSawStop = false;
  RegisterExitHandler([&] {
    handlerRan = true;
    // Noted inside the handler, because that is where code has to tell an error stop from a normal
    // exit.
    handlerSawStop = InIoErrorStop();
  });
  const std::string report =
      Stopped([] { Invariant(false, "a landing battle ran past its bound of rounds"); }, 207);
  EXPECT_TRUE(handlerRan);
  EXPECT_TRUE(handlerSawStop);
  EXPECT_EQ(report,
            "\r\nRuntime error 207: Internal check failed (a landing battle ran past its bound of rounds).\r\n");
}

TEST_F(InvariantTest, IoErrorStopNamesItsFile) {
  EXPECT_EQ(Stopped([] { IoErrorStop(101, "GAME1.DAT"); }, 101),
            "\r\nRuntime error 101: Disk write error (GAME1.DAT).\r\n");
  // Clears what the first stop left before the second one runs. Without a file name the report has
  // no brackets.
  ResetExitHandlers();
  EXPECT_EQ(Stopped([] { IoErrorStop(100); }, 100), "\r\nRuntime error 100: Disk read error.\r\n");
}

}  // namespace
