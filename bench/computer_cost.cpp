// What computer empires add to a run of the turn processor: a game of K
// computer empires (K = 1, 5, 10, 19) is advanced NIGHTS nights twice from
// the same files and seeds, once as founded and once with every planet's mark
// taken away (the same planets, played by nobody, as callers who stay away).
// The difference over K and the nights is the time one empire's play adds to
// a night's run. The turn processor runs in this process (as in
// bench/balance), with its files on /dev/shm where the machine has it, so
// disk syncs do not drown the figure.
//
// Usage: computer-cost [NIGHTS (30)]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "in_process_turns.h"
#include "data/computer_mark.h"
#include "data/games.h"
#include "data/new_game.h"
#include "data/planets.h"
#include "rivals/computer_empire.h"
#include "runtime/random.h"
#include "turn/driver.h"

namespace fs = std::filesystem;

namespace {

GameContext GameOne() {
  GameContext ctx;
  ctx.game = 1;
  return ctx;
}

// A game of `empires` computer empires in the current directory.
void MakeGame(int empires) {
  SetRandomSeed(7);
  GameRecord game = NewGameRecord("Costs");
  game.minPlayers = 1;
  game.protectionTurns = 5;
  game.lastTurnOfGame = 999;
  (void)CreateGameRecordPlace(GameContext{}, game);
  for (int i = 0; i < empires; ++i) {
    GameContext ctx = GameOne();
    const ComputerMark mark = DrawComputerMark();
    (void)FoundComputerEmpire(ctx, mark.personality, mark.skill);
  }
}

void TakeMarksAway() {
  GameContext ctx = GameOne();
  ctx.record = ReadGame(ctx);
  for (int slot = 0; slot < PlanetsListed(ctx.record); ++slot) {
    PlanetRecord p = LoadPlanet(ctx, slot);
    SetMark(p, ComputerMark{});
    (void)WritePlanetRecord(ctx, slot, p);
  }
}

// Seconds for `nights` runs in `dir`, each seeded by its night.
double Nights(const fs::path& dir, int nights) {
  fs::current_path(dir);
  double seconds = 0;
  for (int n = 1; n <= nights; ++n) {
    SetRandomSeed(static_cast<uint32_t>(n));
    const auto start = std::chrono::steady_clock::now();
    (void)RunTurnProcessor({});  // in the current directory, as vanturn -d leaves it
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int nights = argc > 1 ? std::atoi(argv[1]) : 30;
  if (nights < 1) {
    std::fprintf(stderr, "Usage: computer-cost [NIGHTS]\n");
    return 64;
  }
  StartInProcessTurns();
  const fs::path base = ScratchFolder("computer-cost");
  std::printf("%d nights; milliseconds a night\n\n  empires  played  unplayed  added per empire\n", nights);
  for (int empires : {1, 5, 10, 19}) {
    const fs::path played = base / ("played" + std::to_string(empires));
    const fs::path unplayed = base / ("unplayed" + std::to_string(empires));
    fs::create_directories(played);
    fs::current_path(played);
    MakeGame(empires);
    fs::copy(played, unplayed);
    fs::current_path(unplayed);
    TakeMarksAway();
    const double a = Nights(played, nights) * 1000 / nights;
    const double b = Nights(unplayed, nights) * 1000 / nights;
    std::printf("  %7d  %6.2f  %8.2f  %16.3f\n", empires, a, b, (a - b) / empires);
  }
  fs::current_path(base.parent_path());
  fs::remove_all(base);
  return 0;
}
