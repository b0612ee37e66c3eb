// The lobby's screens run in this process: a fresh data directory named by
// the context (the current directory is left alone), the caller on a fake
// line whose keys the door takes as it waits (a fake clock), the sysop's side
// discarded, and the program's end turned into RunEnded (the keys ran out and
// the time-out came).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include "door/door_session.h"
#include "door/serial.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/timer.h"
#include "support/fake_clock.h"
#include "support/fake_line.h"
#include "support/process_scope.h"
#include "support/pty_process.h"

namespace lobby_e2e {

struct RunEnded {
  int code;
};

class InProcessLobby : public ::testing::Test {
 protected:
  ProcessScope process;  // first: made before and gone after what the run touches
  TempDir dir;
  FakeLine line;
  FakeClock clock;
  DoorSession session;  // the caller's: a fresh one for each test
  GameContext ctx;      // the context the lobby runs on, as the game entry's own

  void SetUp() override {
    ctx.directory = dir.path();
    ctx.door = &session;
    platform::SetClock(&clock);
    clock.AddInputProbe([this] { return line.CharAvailable(); });
    InitTimer();
    Display.localMode = false;
    platform::LocalTerminal().SetDiscard(true);  // the sysop's side is not looked at
    SetRemoteLine(session, &line);
    SetEndProgramHook([](int code) { throw RunEnded{code}; });
  }
  void TearDown() override { SetRemoteLine(session, nullptr); }
};

}  // namespace lobby_e2e
