// What the attack tests (rules and screens) share: the planet they start
// from, and the news items a planet was sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/messages.h"
#include "data/records.h"

// People, credits, five units of each resource, missiles and troops enough
// for every attack.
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

// The news items addressed to the planet, oldest first.
inline std::vector<NewsRecord> NewsItemsFor(const GameContext& ctx, std::string_view planet) {
  std::vector<NewsRecord> all;
  WalkNews(ctx, planet, [&](NewsRecord& r, int64_t) {
    all.push_back(r);
    return true;
  });
  return all;
}
