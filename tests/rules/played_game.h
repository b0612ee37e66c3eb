// A game being played for the rules' tests: a fresh data directory as the
// current directory holding game 1 with the planets a test lists, and the
// context the rules work on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/planets.h"
#include "support/pty_process.h"

class PlayedGame : public ::testing::Test {
 protected:
  TempDir dir;
  std::string oldCwd;
  GameContext& ctx = TransitionalContext();

  void SetUp() override {
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ctx = GameContext{};
    ctx.game = 1;
  }
  void TearDown() override {
    ctx = GameContext{};
    (void)!chdir(oldCwd.c_str());
  }

  // Lists the planets in game 1 and writes them to GAME1.DAT in that order;
  // the caller plays planet `current`.
  void MakeGame(const std::vector<PlanetRecord>& planets, int current = 0) {
    ::unlink(PlayerFileName(1).c_str());
    ctx.record = GameRecord{};
    ctx.record.turn = 3;
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      ctx.record.planetNames[i] = planets[i].planetName.view();
      ctx.record.aliases[i] = planets[i].leaderAlias.view();
      AppendPlanet(planets[i]);
    }
    ctx.planet = planets[static_cast<size_t>(current)];
  }
  PlanetRecord Stored(int slot) {
    PlanetRecord p;
    ReadPlanetRecord(slot, p);
    return p;
  }
  std::string FileBytes(const std::string& name) { return dir.Exists(name) ? dir.Read(name) : std::string(); }
};

// A planet as founding leaves it, with the names given and no tech levels:
// its loan limit is 7400.
inline PlanetRecord Planet(const std::string& name, const std::string& alias, int16_t x = 10, int16_t y = 20) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = alias;
  p.userName = "User of " + name;
  p.oilRigs = p.oreMines = p.exoticMines = p.foodPlants = 1;
  p.credits = 10000;
  p.population = 5000;
  p.contentment = 50;
  p.taxRate = 5;
  p.draftRate = 10;
  p.locationX = x;
  p.locationY = y;
  return p;
}
