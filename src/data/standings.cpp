/*
 * Scores planet records and ranks them. ReadStandings loads the planets the game's record lists
 * and hands them to RankPlanets, which scores, sorts and numbers them. Nothing is kept between
 * calls, so each one reads the records again; PlanetBoard stands apart and only parses a name.
 */
#include "data/standings.h"

#include <algorithm>

#include "data/planets.h"

namespace {

// Signed 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

std::string PlanetBoard(std::string_view userName) {
  if (userName.size() < 3 || userName[0] != '[') return {};
  const size_t close = userName.find(']');
  // For "[AB]x" close is 3 and the tag has 2 characters. The bounds refuse an empty tag, one that
  // is too long, and a name ending at the bracket.
  if (close == std::string_view::npos || close < 2 || close > kBoardTagMax + 1 || close + 1 >= userName.size())
    return {};
  const std::string_view tag = userName.substr(1, close - 1);
  for (char c : tag)
    if (c <= 0x20 || c > 0x7E || c == '[') return {};
  return std::string(tag);
}

int32_t PlanetScore(const PlanetRecord& p) {
  int64_t score = 0;
  // Fractions are dropped before multiplying: population 1999 at contentment 79 adds 19 * 7 = 133.
  const int32_t contentTenths = p.contentment / 10;
  score = Wrap(score + Wrap(int64_t{p.population / 100} * contentTenths));
  score = Wrap(score + 50 * int64_t{p.satellites});
  // A loan counts double and takes a quarter off the cash: credits 1000 with loan 500 give 7 - 10
  // = -3, without a loan 10.
  if (p.loan <= 0)
    score = Wrap(score + p.credits / 100);
  else
    score = Wrap(score + (p.credits - p.credits / 4) / 100 - 2 * int64_t{p.loan / 100});
  score = Wrap(score + Wrap(int64_t{p.popInRoute / 200} * contentTenths));
  score = Wrap(score + p.militaryTech + p.manufacturingTech + p.generalTech + p.medicalTech);
  score = Wrap(score + int64_t{p.oil} + p.ore + p.exotics + p.food);
  score = Wrap(score + 20 * (int64_t{p.oilRigs} + p.oreMines + p.exoticMines + p.foodPlants + p.scienceLabs));
  score = Wrap(score + 2 * int64_t{p.electronics});
  score = Wrap(score + 5 * int64_t{p.atts} + 5 * int64_t{p.abms} + 15 * int64_t{p.ipbms});
  return static_cast<int32_t>(score);
}

std::vector<Standing> RankPlanets(const std::vector<PlanetRecord>& planets) {
  std::vector<Standing> standings;
  standings.reserve(planets.size());
  for (size_t slot = 0; slot < planets.size(); ++slot)
    standings.push_back({0, static_cast<int>(slot), PlanetScore(planets[slot]), planets[slot]});
  // The slot was stored before sorting: scores 500, 700, 700 in slots 0, 1, 2 come out as slots 1,
  // 2, 0.
  std::stable_sort(standings.begin(), standings.end(),
                   [](const Standing& a, const Standing& b) { return a.score > b.score; });
  for (size_t i = 0; i < standings.size(); ++i) standings[i].rank = static_cast<int>(i) + 1;
  return standings;
}

std::vector<Standing> ReadStandings(const GameContext& ctx) {
  return RankPlanets(LoadPlanets(ctx, PlanetsListed(ctx.record)));
}
