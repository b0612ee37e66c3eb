// The balance harness: plays whole seasons with the computer empires' plans
// seated as players (builder, trader, warlord, spy, an absent player who stops
// after the second day, a late joiner who comes in at turn 5 with the full
// starting package and plays as a builder), through the rules and the turn
// processor itself, in this process, and reports per plan the share of
// seasons won and the mean rank, the conquests, the planets that ended without
// food, the credits left unspent, the resources that ran dry and how often the
// season's top bidder won it.
//
// The five first seats are rotated among the join order from season to
// season, and every season has its own seed (1000 + its number), so a run of
// the same seasons repeats. A plan's standing is its empire's: the scores of
// every planet it holds at the end; a plan that lost every planet scores 0.
//
// Usage: balance --seasons N --rules classic|balanced [--json] [--keep DIR]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "in_process_turns.h"
#include "data/auction.h"
#include "data/computer_mark.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/new_game.h"
#include "data/planets.h"
#include "data/season.h"
#include "data/standings.h"
#include "rivals/computer_empire.h"
#include "runtime/random.h"
#include "turn/driver.h"

namespace {

enum PlanId { kBuilder, kTrader, kWarlord, kSpy, kAbsent, kLate, kPlans };
constexpr std::array<const char*, kPlans> kPlanNames = {"builder", "trader", "warlord", "spy", "absent", "late"};
constexpr std::array<Personality, kPlans> kPlayedAs = {Personality::kBuilder, Personality::kTrader,
                                                       Personality::kWarlord, Personality::kSpy,
                                                       Personality::kBuilder, Personality::kBuilder};
constexpr int kSkill = kHighestSkill;
constexpr int kRotated = 5;        // the first five seats, rotated among the join order
constexpr int16_t kLateTurn = 5;   // the late joiner comes in at this turn
constexpr int16_t kAbsentAfter = 2;  // the absent player plays the first two days only
constexpr int32_t kDry = 10;       // a resource below this ran dry

struct SeasonResult {
  std::array<int, kPlans> rank{};
  std::array<int64_t, kPlans> bids{};  // the credits of the lots each plan won
  bool conquest = false;
  int planets = 0, starved = 0, dry = 0, dryAtMid = 0;
  int64_t unspent = 0;
};

struct Seat {
  PlanId plan;
  std::string planet, alias;
};

GameContext GameOne() {
  GameContext ctx;
  ctx.game = 1;
  return ctx;
}

void Found(std::vector<Seat>& seats, PlanId plan) {
  GameContext ctx = GameOne();
  const FoundingResult r = FoundComputerEmpire(ctx, kPlayedAs[plan], kSkill);
  if (r.outcome != FoundingOutcome::kFounded) {
    std::fprintf(stderr, "balance: a plan could not be seated\n");
    std::exit(1);
  }
  seats.push_back({plan, ctx.planet.planetName.str(), ctx.planet.leaderAlias.str()});
}

// The absent player stops calling: his planet is a caller's from now on,
// played by nobody.
void StopCalling(const Seat& absent) {
  GameContext ctx = GameOne();
  ctx.record = ReadGame(ctx);
  const int slot = FindPlanetSlot(ctx.record, absent.planet);
  PlanetRecord p = LoadPlanet(ctx, slot);
  SetMark(p, ComputerMark{});
  (void)WritePlanetRecord(ctx, slot, p);
}

int CountDry(const std::vector<PlanetRecord>& planets) {
  int dry = 0;
  for (const PlanetRecord& p : planets) dry += (p.oil < kDry || p.ore < kDry || p.exotics < kDry) ? 1 : 0;
  return dry;
}

SeasonResult PlaySeason(int season, GameRules rules) {
  SetRandomSeed(static_cast<uint32_t>(1000 + season));
  const GameContext registry;
  GameRecord game = NewGameRecord("Balance");
  SetRules(game, rules);
  game.minPlayers = kRotated;
  (void)CreateGameRecordPlace(registry, game);
  std::vector<Seat> seats;
  for (int i = 0; i < kRotated; ++i) Found(seats, static_cast<PlanId>((i + season) % kRotated));
  SeasonResult result;
  GameContext ctx = GameOne();
  for (int night = 0; night < 100; ++night) {
    ctx.record = ReadGame(ctx);
    if (GameEnded(ctx.record)) break;
    if (ctx.record.turn == kLateTurn && seats.size() == kRotated) Found(seats, kLate);
    if (ctx.record.turn == kAbsentAfter + 1 && night == kAbsentAfter)
      for (const Seat& s : seats)
        if (s.plan == kAbsent) StopCalling(s);
    if (ctx.record.turn == ctx.record.lastTurnOfGame / 2)
      result.dryAtMid = CountDry(LoadPlanets(ctx, PlanetsListed(ctx.record)));
    // The lot as it stands before the night: the night settles it.
    AuctionRecord lot;
    const bool hadLot = TryReadAuction(ctx, lot);
    (void)RunTurnProcessor({});  // in the current directory, as vanturn -d leaves it
    const GameRecord after = ReadGame(ctx);
    if (hadLot && after.turn >= lot.endTurn) {
      const int slot = AuctionWinnerSlot(lot, after);
      if (slot >= 0)
        for (const Seat& s : seats)
          if (s.planet == after.planetNames[static_cast<size_t>(slot)].view()) result.bids[s.plan] += lot.highBid;
    }
  }
  ctx.record = ReadGame(ctx);
  const std::vector<PlanetRecord> planets = LoadPlanets(ctx, PlanetsListed(ctx.record));
  std::array<int64_t, kPlans> score{};
  std::array<bool, kPlans> seated{};
  for (const Seat& s : seats) seated[s.plan] = true;
  for (const PlanetRecord& p : planets) {
    ++result.planets;
    result.starved += p.food <= 0 ? 1 : 0;
    result.unspent += p.credits;
    for (const Seat& s : seats) {
      if (s.planet == p.planetName.view() && s.alias != p.leaderAlias.view()) result.conquest = true;
      if (s.alias == p.leaderAlias.view()) score[s.plan] += PlanetScore(p);
    }
  }
  result.dry = CountDry(planets);
  // Ranks by the empires' scores; equal scores by the order of joining.
  std::vector<PlanId> order;
  for (const Seat& s : seats) order.push_back(s.plan);
  std::stable_sort(order.begin(), order.end(), [&](PlanId a, PlanId b) { return score[a] > score[b]; });
  for (size_t i = 0; i < order.size(); ++i) result.rank[order[i]] = static_cast<int>(i) + 1;
  for (int p = 0; p < kPlans; ++p)
    if (!seated[p]) result.rank[p] = static_cast<int>(kPlans);
  return result;
}

int Usage() {
  std::fprintf(stderr, "Usage: balance --seasons N --rules classic|balanced [--json] [--keep DIR]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  int seasons = 0;
  std::optional<GameRules> rules;
  bool asJson = false;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seasons" && i + 1 < argc) seasons = std::atoi(argv[++i]);
    else if (a == "--rules" && i + 1 < argc) rules = RulesNamed(argv[++i]);
    else if (a == "--json") asJson = true;
    else if (a == "--keep" && i + 1 < argc) keep = argv[++i];
    else return Usage();
  }
  if (seasons < 1 || !rules) return Usage();
  StartInProcessTurns();
  const std::filesystem::path base = keep.empty() ? ScratchFolder("balance") : std::filesystem::absolute(keep);
  std::array<int, kPlans> wins{};
  std::array<int64_t, kPlans> rankSum{};
  int conquests = 0, topBidderWon = 0, starved = 0, planets = 0, dry = 0, dryAtMid = 0;
  int64_t unspent = 0;
  for (int s = 0; s < seasons; ++s) {
    const std::filesystem::path dir = base / std::to_string(s + 1);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const SeasonResult r = PlaySeason(s, *rules);
    std::filesystem::current_path(base);
    if (keep.empty()) std::filesystem::remove_all(dir);
    int top = -1;
    for (int p = 0; p < kPlans; ++p) {
      rankSum[p] += r.rank[p];
      if (r.rank[p] == 1) ++wins[p];
      if (r.bids[p] > 0 && (top < 0 || r.bids[p] > r.bids[top])) top = p;
    }
    if (top >= 0 && r.rank[top] == 1) ++topBidderWon;
    conquests += r.conquest ? 1 : 0;
    starved += r.starved;
    planets += r.planets;
    dry += r.dry;
    dryAtMid += r.dryAtMid;
    unspent += r.unspent;
  }
  if (keep.empty()) std::filesystem::remove_all(base);
  const auto share = [](int64_t part, int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0.0; };
  if (asJson) {
    nlohmann::ordered_json plans = nlohmann::ordered_json::object();
    for (int p = 0; p < kPlans; ++p)
      plans[kPlanNames[p]] = {{"wins", wins[p]}, {"mean_rank", share(rankSum[p], seasons)}};
    const nlohmann::ordered_json out = {{"seasons", seasons},
                                {"rules", std::string(RulesName(*rules))},
                                {"plans", plans},
                                {"seasons_with_conquest", conquests},
                                {"starved_at_end", share(starved, planets)},
                                {"top_bidder_won", share(topBidderWon, seasons)},
                                {"credits_unspent_per_planet", share(unspent, planets)},
                                {"dry_at_end", share(dry, planets)},
                                {"dry_at_mid_season", share(dryAtMid, planets)}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  std::printf("%d seasons, %s rules\n\n  plan      wins   share  mean rank\n", seasons,
              std::string(RulesName(*rules)).c_str());
  for (int p = 0; p < kPlans; ++p)
    std::printf("  %-8s %5d  %5.1f %%  %9.2f\n", kPlanNames[p], wins[p], 100.0 * share(wins[p], seasons),
                share(rankSum[p], seasons));
  std::printf("\n  seasons with a conquest      %d (%.1f %%)\n", conquests, 100.0 * share(conquests, seasons));
  std::printf("  planets without food at end  %.1f %%\n", 100.0 * share(starved, planets));
  std::printf("  credits unspent per planet   %.0f\n", share(unspent, planets));
  std::printf("  planets run dry (oil, ore or exotics below %d): mid-season %.1f %%, end %.1f %%\n", kDry,
              100.0 * share(dryAtMid, planets), 100.0 * share(dry, planets));
  std::printf("  the top bidder won           %.1f %% of the seasons\n", 100.0 * share(topBidderWon, seasons));
  return 0;
}
