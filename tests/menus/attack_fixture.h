// A game in a fresh data directory for the attack menus: planets written to
// GAME1.DAT, the caller's keys scripted and the random draws pinned.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "data/attacks.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/record_file.h"
#include "door/random.h"
#include "door/shared_files.h"
#include "menus/attack_news.h"
#include "screen_fixture.h"
#include "support/pty_process.h"

namespace attack_menus {

// Content panel (x, y) on the screen.
inline int ContentCol(int x) { return x + 30; }
inline int ContentRow(int y) { return y + 3; }

struct Stopped {
  int code;
};

// A game in a fresh data directory with the caller's planet "Home" among
// others, and the caller's keys scripted.
class AttackMenuTest : public RemoteScreenTest {
 protected:
  TempDir dir;
  std::string oldCwd;
  std::vector<int32_t> draws;  // what Random gives, in order

  void SetUp() override {
    RemoteScreenTest::SetUp();
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    SetEndProgramHook([](int code) { throw Stopped{code}; });
    SetRandomHook([this](int32_t n) {
      if (draws.empty()) return n / 2;
      const int32_t v = draws.front();
      draws.erase(draws.begin());
      return v;
    });
    CurrentGame = 1;
    CurrentGameRecord.turn = 20;
    CurrentGameRecord.protectionTurns = 20;
    OtherPlanet = PlanetRecord{};
  }
  void TearDown() override {
    ReportFailedAttempts();  // none carried into the next test
    SetRandomHook(nullptr);
    SetEndProgramHook(nullptr);
    (void)!chdir(oldCwd.c_str());
    RemoteScreenTest::TearDown();
  }

  // Lists the planets in join order and writes their records; the one named
  // "Home" becomes CurrentPlanet.
  void MakeGame(std::vector<PlanetRecord> planets) {
    CurrentGameRecord.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      CurrentGameRecord.planetNames[i] = planets[i].planetName.view();
      AppendPlanet(planets[i]);
      if (planets[i].planetName == std::string_view("Home")) CurrentPlanet = planets[i];
    }
  }
  static PlanetRecord Planet(const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.population = 5000;
    p.credits = 10000;
    p.oil = p.ore = p.exotics = 5;
    p.ipbms = 10;
    p.troops = 100;
    return p;
  }
  PlanetRecord Stored(int slot) {
    PlanetRecord p;
    ReadPlanetRecord(slot, p);
    return p;
  }
  std::vector<AttackRecord> Attacks() {
    std::vector<AttackRecord> all;
    const std::string name = AttackFileName(CurrentGame);
    for (int64_t i = 0; i < record_file::Count<AttackRecord>(name); ++i) {
      AttackRecord a;
      record_file::ReadAt(name, i, a);
      all.push_back(a);
    }
    return all;
  }
  std::vector<NewsRecord> NewsFor(std::string_view planet) {
    std::vector<NewsRecord> all;
    WalkNews(planet, [&](NewsRecord& r, int64_t) {
      all.push_back(r);
      return true;
    });
    return all;
  }
  // Runs the menu over the scripted keys (which must end it with M).
  // Gives the bytes sent meanwhile.
  std::string RunMenu(void (*menu)(), std::string_view keys) {
    line.Type(keys);
    menu();
    std::string sent = Update();
    EXPECT_TRUE(line.input.empty()) << "keys left over";
    return sent;
  }
  std::string Content(int x, int y, int len) { return At(ContentCol(x), ContentRow(y), len); }
};

}  // namespace attack_menus
