// The rules' game of tests/rules/rules_fixture.h with planets as founding
// leaves them, for the empire, auction and bank rules.
#pragma once

#include <string>
#include <vector>

#include "rules_fixture.h"

class EmpireRulesTest : public RulesTest {
 protected:
  // A game of its own for each case of a table: the player file starts empty.
  void MakeGame(const std::vector<PlanetRecord>& planets) {
    Remove(PlayerFileName(1));
    RulesTest::MakeGame(planets);
  }
  // Plays the planet of a slot as it is stored.
  void Play(int slot) { ctx.planet = Stored(slot); }
};

// A planet as founding leaves it, with the names given and no tech levels:
// its loan limit is 7400.
inline PlanetRecord Founded(const std::string& name, const std::string& alias, int16_t x = 10, int16_t y = 20) {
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
