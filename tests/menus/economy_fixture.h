// A caller in game 1 of a fresh data directory: CurrentPlanet is listed in the
// game record and stored in GAME1.DAT, and the caller's keys arrive one at a
// time, each when the door waits for one (so that the menus' discarding of
// pending input never eats keys typed later). When the script runs out the
// door's time-out ends the run, which the test sees as EndedEarly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "data/planets.h"
#include "data/records.h"
#include "door/exit.h"
#include "door/keys.h"
#include "door/timer.h"
#include "menus/quick_status.h"
#include "platform/clock.h"
#include "screen_fixture.h"
#include "support/fake_clock.h"
#include "support/pty_process.h"

struct EndedEarly {
  int code;
};

class EconomyScreenTest : public RemoteScreenTest {
 protected:
  TempDir dir;
  std::string oldCwd;
  FakeClock clock;
  // A key, or (key 0) a look at the screen at that moment of the run.
  struct Step {
    char key;
    std::function<void()> look;
  };
  std::deque<Step> script;

  void SetUp() override {
    RemoteScreenTest::SetUp();
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResetKeyStreams();
    platform::SetClock(&clock);
    clock.AddInputProbe([this] {
      while (line.input.empty() && !script.empty()) {
        Step step = std::move(script.front());
        script.pop_front();
        if (step.look) {
          Update();
          step.look();
        } else {
          line.Type(std::string(1, step.key));
        }
      }
      return !line.input.empty();
    });
    InitTimer();
    SetEndProgramHook([](int code) { throw EndedEarly{code}; });
    CurrentGame = 1;
    CurrentGameRecord.playerCount = 1;
    CurrentGameRecord.planetNames[0] = "Terra";
    CurrentPlanet.planetName = "Terra";
    quickStatusDrawn = true;  // refreshes write only what changed
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    platform::SetClock(nullptr);
    ResetKeyStreams();
    (void)!chdir(oldCwd.c_str());
    RemoteScreenTest::TearDown();
  }
  // Stores CurrentPlanet as the game's only planet (after the test set its fields).
  void StorePlanet() {
    if (PlanetRecordCount() == 0)
      ASSERT_EQ(AppendPlanet(CurrentPlanet), 0);
    else
      ASSERT_TRUE(WritePlanetRecord(0, CurrentPlanet));
  }
  PlanetRecord Stored() {
    PlanetRecord p;
    ReadPlanetRecord(0, p);
    return p;
  }
  void Keys(std::string_view keys) {
    for (char c : keys) script.push_back({c, nullptr});
  }
  // Runs the look once the door waits for the next key after those scripted so far.
  void Then(std::function<void()> look) { script.push_back({0, std::move(look)}); }

  // Content panel and menu panel (x, y) on the screen.
  static int ContentCol(int x) { return x + 30; }
  static int ContentRow(int y) { return y + 3; }
  static int MenuCol(int x) { return x + 1; }
  static int MenuRow(int y) { return y + 2; }
  // Text at content panel (x, y).
  std::string Content(int x, int y, int len) const { return At(ContentCol(x), ContentRow(y), len); }
};
