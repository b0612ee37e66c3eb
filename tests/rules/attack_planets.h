// The planet the attack tests start from: people, credits, five units of each
// resource, missiles and troops enough for every attack.
#pragma once

#include <string>

#include "data/records.h"

inline PlanetRecord AttackPlanet(const std::string& name) {
  PlanetRecord p;
  p.planetName = name;
  p.population = 5000;
  p.credits = 10000;
  p.oil = p.ore = p.exotics = 5;
  p.ipbms = 10;
  p.troops = 100;
  return p;
}
