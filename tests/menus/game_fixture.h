// A scripted caller inside a game: a fresh data directory as the current
// directory holding game 1 with the planets a test lists, a fake clock so that
// a script that runs out of keys ends at once (as a time-out), and the end of
// the program turned into an exception the test can catch.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "data/planets.h"
#include "data/records.h"
#include "door/keys.h"
#include "door/timer.h"
#include "platform/clock.h"
#include "screen_fixture.h"
#include "support/fake_clock.h"
#include "support/pty_process.h"

struct ProgramEnded {
  int code;
};

class GameScreenTest : public RemoteScreenTest {
 protected:
  TempDir dir;
  FakeClock clock;
  std::string oldCwd;
  std::string sentBytes;  // what the last Run sent

  void SetUp() override {
    RemoteScreenTest::SetUp();
    ResetKeyStreams();
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    platform::SetClock(&clock);
    clock.AddInputProbe([this] { return line.CharAvailable(); });
    InitTimer();
    SetEndProgramHook([](int code) { throw ProgramEnded{code}; });
    CurrentGame = 1;
    OtherPlanet = PlanetRecord{};
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    platform::SetClock(nullptr);
    ResetKeyStreams();
    (void)!chdir(oldCwd.c_str());
    RemoteScreenTest::TearDown();
  }

  // Lists the planets in game 1 and writes them to GAME1.DAT in that order;
  // the caller plays planet `current`.
  void MakeGame(const std::vector<PlanetRecord>& planets, int current = 0) {
    ::unlink(PlayerFileName(1).c_str());
    CurrentGameRecord = GameRecord{};
    CurrentGameRecord.turn = 3;
    CurrentGameRecord.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      CurrentGameRecord.planetNames[i] = planets[i].planetName.view();
      CurrentGameRecord.userNames[i] = planets[i].userName.view();
      CurrentGameRecord.aliases[i] = planets[i].leaderAlias.view();
      AppendPlanet(planets[i]);
    }
    CurrentPlanet = planets[static_cast<size_t>(current)];
  }
  PlanetRecord Stored(int slot) {
    PlanetRecord p;
    ReadPlanetRecord(slot, p);
    return p;
  }
  // Runs a screen with the keys typed one at a time, each when the door waits
  // for it (as a caller types them, so that discarded input loses nothing);
  // true when the screen returned by itself, false when it ran out of keys and
  // the door ended as it does after two silent minutes.
  template <class Screen>
  bool Run(Screen screenOperation, std::string_view keys) {
    const std::string script(keys);
    for (size_t i = 0; i < script.size(); ++i)
      clock.At(clock.now + 10 * static_cast<int64_t>(i + 1), [this, c = script[i]] { line.Type(std::string(1, c)); });
    try {
      screenOperation();
    } catch (const ProgramEnded&) {
      sentBytes = Update();
      return false;
    }
    sentBytes = Update();
    return true;
  }
};

// The stored bytes of a record.
inline std::string RecordBytes(const PlanetRecord& p) {
  std::string bytes(PlanetRecord::kSize, '\0');
  EncodeRecord(p, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// A planet as founding leaves it, with the names given.
inline PlanetRecord NewPlanet(const std::string& name, const std::string& alias) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = alias;
  p.userName = "User of " + name;
  p.oil = p.ore = p.exotics = 100;
  p.food = 200;
  p.techPoints = 50;
  p.oilRigs = p.oreMines = p.exoticMines = p.foodPlants = 1;
  p.credits = 10000;
  p.population = 5000;
  p.abms = 5;
  p.contentment = 50;
  p.taxRate = 5;
  p.locationX = 10;
  p.locationY = 20;
  p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 10;
  return p;
}

// Menu panel and content panel (x, y) on the screen.
inline int MenuCol(int x) { return x + 1; }
inline int MenuRow(int y) { return y + 2; }
inline int ContentCol(int x) { return x + 30; }
inline int ContentRow(int y) { return y + 3; }
