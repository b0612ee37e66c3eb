/*
 * Founds a computer empire and draws the traits for one. Names come from two fixed tables, each
 * tried against the game's own name checks until one is allowed; the founding then goes through
 * FoundPlanet, and only a planet it accepts is marked and written back. The new planet passes
 * between these steps in ctx.planet.
 */
#include "rivals/computer_empire.h"

#include <array>
#include <string>

#include "data/games.h"
#include "data/planets.h"
#include "runtime/random.h"

namespace {

constexpr std::array<std::string_view, 16> kPlanetNames = {
    "Kessara", "Vorlanth", "Ixion Prime", "Talmeris", "Druvek", "Orthane", "Cyrrhus", "Bellatrine",
    "Nemora", "Quillon", "Saradex", "Umbriel", "Hadrak", "Zephyne", "Maltheon", "Corvanis"};
constexpr std::array<std::string_view, 16> kLeaderNames = {
    "Lord Vexar", "Queen Isolde", "Marshal Krenn", "Doge Tamsin", "Arch Mira", "Baron Ulk",
    "Regent Oryx", "Sable Thane", "Prefect Dunn", "Khan Borrik", "Lady Sereth", "Tribune Cass",
    "Warden Holt", "Consul Veyra", "Hetman Rusk", "Magus Pell"};

template <size_t N>
std::string DrawName(const std::array<std::string_view, N>& table, NameCheck (*check)(const GameRecord&, std::string_view),
                     const GameRecord& game) {
  // A random start, then once round the table: a draw of 14 tries entries 14, 15, 0, 1 and on to
  // 13.
  const auto first = static_cast<size_t>(Random(static_cast<int32_t>(N)));
  for (size_t i = 0; i < N; ++i) {
    const std::string_view name = table[(first + i) % N];
    if (check(game, name).outcome == NameOutcome::kAllowed) return std::string(name);
  }
  // Every name of the table is taken: the drawn one with a number that is not.
  for (int n = 2;; ++n) {
    // With "Druvek" drawn this tries "Druvek 2", then "Druvek 3". The cut bounds the length before
    // the number is added; no present name reaches it.
    std::string name = std::string(table[first]).substr(0, 17) + " " + std::to_string(n);
    if (check(game, name).outcome == NameOutcome::kAllowed) return name;
  }
}

}  // namespace

ComputerMark DrawComputerMark() {
  ComputerMark mark;
  mark.computer = true;
  mark.personality = static_cast<Personality>(Random(kPersonalities));
  // Random stays below its argument, so the + 1 lets the highest skill be drawn.
  mark.skill = static_cast<uint8_t>(Random(kHighestSkill + 1));
  return mark;
}

FoundingResult FoundComputerEmpire(GameContext& ctx, Personality personality, uint8_t skill) {
  const GameRecord latest = ReadGame(ctx);
  const std::string planet = DrawName(kPlanetNames, CheckPlanetName, latest);
  const std::string leader = DrawName(kLeaderNames, CheckAlias, latest);
  const FoundingResult founded = FoundPlanet(ctx, kComputerUserName, planet, leader);
  if (founded.outcome != FoundingOutcome::kFounded) return founded;
  ComputerMark mark;
  mark.computer = true;
  mark.personality = personality;
  // A skill above the highest is lowered to it, not refused.
  mark.skill = skill > kHighestSkill ? kHighestSkill : skill;
  // Changes only the copy in memory until the write below. Founded at turn 12, the planet gets
  // lastTurn 11, so PlayComputerEmpires does not skip it as already played.
  SetMark(ctx.planet, mark);
  // Not yet played at this turn: the night's run plays it first.
  ctx.planet.lastTurn = static_cast<int16_t>(ctx.record.turn - 1);
  (void)WritePlanetRecord(ctx, founded.slot, ctx.planet);
  return founded;
}
