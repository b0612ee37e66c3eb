// The end of a run inside a game, driven through a scripted caller: the exit
// handler stores the planet and frees the game; the I/O error stop only frees it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <stdexcept>

#include "data/records.h"
#include "door/door_session.h"
#include "door/input.h"
#include "door/serial.h"
#include "lobby/game_entry.h"
#include "lobby/join_game.h"
#include "lobby/record_bytes.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "support/fake_line.h"
#include "support/process_scope.h"
#include "support/pty_process.h"

namespace {

using namespace lobby_e2e;

struct RunEnded : std::runtime_error {
  explicit RunEnded(int c) : std::runtime_error("end"), code(c) {}
  int code;
};

// A caller who types the queued keys and then, once they have run out and the
// moment has come, does whatever the test asks (drop the carrier, trigger a
// failed transfer).
class ScriptedCaller : public FakeLine {
 public:
  std::function<bool()> ready;
  std::function<void()> whenDone;
  bool CharAvailable() override {
    if (input.empty() && whenDone && ready()) {
      auto act = std::move(whenDone);
      whenDone = nullptr;
      act();
    }
    return FakeLine::CharAvailable();
  }
};

class EndOfRunTest : public ::testing::Test {
 protected:
  ProcessScope process;  // first: made before and gone after what the run touches
  TempDir dir;
  ScriptedCaller line;
  DoorSession session;  // the caller's: a fresh one for each test
  GameContext ctx;      // the context the lobby runs on, as the game entry's own

  void SetUp() override {
    ctx.directory = dir.path();
    ctx.door = &session;
    Display.localMode = false;
    session.caller.userName = "Tester";
    SetRemoteLine(session, &line);
    SetEndProgramHook([](int code) { throw RunEnded(code); });
    std::string game = GameBytes("Andromeda", 3, 1);
    ListPlayer(game, 0, "Tester", "Terra", "Bossman");
    dir.Write("GAMES.DAT", game);
    dir.Write("GAME1.DAT", PlanetBytes("Tester", "Terra", "Bossman", 10000));
  }
  void TearDown() override { SetRemoteLine(session, nullptr); }
  // Enters game 1 and runs until the run ends; returns the exit code.
  int PlayUntilTheEnd(std::function<void()> end) {
    line.Type("\r");  // the first game of the list
    // Playing: the game is locked (the main menu waits for a key).
    line.ready = [this] { return dir.Exists("GAME1.USE"); };
    line.whenDone = [this, end] {
      // Change the stored planet behind the door's back, then end the run.
      std::string planet = dir.Read("GAME1.DAT");
      PutInt32(planet, 116, 1);
      dir.Write("GAME1.DAT", planet);
      end();
    };
    try {
      JoinGame(ctx);
    } catch (const RunEnded& e) {
      return e.code;
    }
    ADD_FAILURE() << "JoinGame returned";
    return -1;
  }
};

TEST_F(EndOfRunTest, CarrierLossStoresThePlanetAndFreesTheGame) {
  EXPECT_EQ(PlayUntilTheEnd([this] { line.carrier = false; }), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  const std::string planet = dir.Read("GAME1.DAT");
  EXPECT_EQ(Int32At(planet, 116), 10000);
  EXPECT_EQ(Int16At(planet, 144), 3);
}

TEST_F(EndOfRunTest, SysopExitStoresThePlanetAndFreesTheGame) {
  EXPECT_EQ(PlayUntilTheEnd([this] { SysopKey(session, 0x44); }), 0);  // F10
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 10000);
}

TEST_F(EndOfRunTest, IoErrorStopFreesTheGameAndWritesNothing) {
  EXPECT_EQ(PlayUntilTheEnd([] { IoErrorStop(101); }), 101);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 1);
}

TEST_F(EndOfRunTest, AStoreThatFailsStillFreesTheGame) {
  const int code = PlayUntilTheEnd([this] {
    // The player file cannot be written any more.
    ASSERT_EQ(std::remove(dir.File("GAME1.DAT").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File("GAME1.DAT").c_str(), 0755), 0);
    line.carrier = false;
  });
  EXPECT_NE(code, 0);  // the I/O error stop's number
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

TEST_F(EndOfRunTest, LeavingTheGameNormallyEndsTheHandlersWork) {
  line.Type("\rx");
  JoinGame(ctx);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  std::string planet = dir.Read("GAME1.DAT");
  PutInt32(planet, 116, 1);
  dir.Write("GAME1.DAT", planet);
  // A later end of the run outside a game stores nothing.
  EXPECT_THROW(EndProgram(0), RunEnded);
  EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 1);
}

}  // namespace
