// Times one run of the built vanturn over a full registry: 15 games of 20
// planets, each game with queued attacks, an auction with a bid, and message,
// news and transaction files of many records (a third of the messages and news
// deleted, half the offers done or expired). Then the same with message files
// ten times as large, to show how the run grows with them.
//
// Usage: vanturn-run [records per file, default 3000]
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.h"

namespace {

constexpr int kGames = 15;
constexpr int kPlanets = 20;

template <class R>
void Append(std::string& out, const R& record) {
  uint8_t b[R::kSize];
  EncodeRecord(record, b);
  out.append(reinterpret_cast<char*>(b), sizeof b);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PlanetName(int game, int k) { return "Planet" + std::to_string(game) + "x" + std::to_string(k); }

void BuildGame(int game, int64_t messages, int64_t news, int64_t offers, std::string& registry) {
  GameRecord g;
  g.gameName = "Game " + std::to_string(game);
  g.startingCredits = 10000;
  g.protectionTurns = 20;
  g.turn = 25;
  g.lastTurnOfGame = 40;
  g.minPlayers = 2;
  g.playerCount = kPlanets;
  std::string planets;
  for (int k = 0; k < kPlanets; ++k) {
    PlanetRecord p;
    p.planetName = PlanetName(game, k);
    p.userName = "User " + std::to_string(k);
    p.leaderAlias = "Lord " + std::to_string(k);
    p.oil = p.ore = p.exotics = 500;
    p.food = 3000 + 100 * k;
    p.oilRigs = p.oreMines = p.exoticMines = p.foodPlants = 5;
    p.credits = 20000;
    p.population = 30000 + 1000 * k;
    p.popInRoute = 50 * k;
    p.loan = k % 3 == 0 ? 5000 : 0;
    p.diseasedPop = 100 * k;
    p.troops = 500;
    p.armyLevel = 30;
    p.abms = 3;
    p.atts = 2;
    p.contentment = 60;
    p.taxRate = 12;
    p.draftRate = 8;
    p.generalTech = p.militaryTech = p.medicalTech = static_cast<uint8_t>(20 + k);
    p.manufacturingTech = static_cast<uint8_t>(5 * k);
    p.majorResource = static_cast<uint8_t>(k % 3);
    Append(planets, p);
    g.planetNames[static_cast<size_t>(k)] = p.planetName.view();
    g.userNames[static_cast<size_t>(k)] = p.userName.view();
    g.aliases[static_cast<size_t>(k)] = p.leaderAlias.view();
  }
  Append(registry, g);
  WriteFile(PlayerFileName(game), planets);

  std::string attacks;
  for (int i = 0; i < 10; ++i) {
    AttackRecord a;
    a.kind = i % 2 ? 'T' : 'I';
    a.count = static_cast<int16_t>(i % 2 ? 400 : 2);
    a.targetName = PlanetName(game, i);
    a.attackerName = PlanetName(game, 19 - i);
    Append(attacks, a);
  }
  WriteFile(AttackFileName(game), attacks);

  AuctionRecord auction;
  auction.endTurn = 26;
  auction.highBid = 900;
  auction.highBidder = 4;
  auction.item = 8;
  auction.quantity = 3;
  std::string auctionBytes;
  Append(auctionBytes, auction);
  WriteFile(AuctionFileName(game), auctionBytes);

  std::string comm, newsBytes, trans;
  MessageRecord m;
  m.fromPlanet = PlanetName(game, 1);
  for (auto& line : m.lines) line = "A line of a message between two planets of the game.";
  for (int64_t i = 0; i < messages; ++i) {
    m.toPlanet = i % 3 == 0 ? std::string("DEL") : PlanetName(game, static_cast<int>(i % kPlanets));
    Append(comm, m);
  }
  NewsRecord n;
  for (auto& line : n.lines) line = "A line of a news item written by the game for one planet.";
  for (int64_t i = 0; i < news; ++i) {
    n.toPlanet = i % 3 == 0 ? std::string("DEL") : PlanetName(game, static_cast<int>(i % kPlanets));
    Append(newsBytes, n);
  }
  TransactionRecord t;
  t.fromPlanet = PlanetName(game, 2);
  t.toPlanet = PlanetName(game, 3);
  t.sendGoods.oil = 10;
  for (int64_t i = 0; i < offers; ++i) {
    t.validUntilTurn = static_cast<int16_t>(i % 2 ? 30 : 24);  // half expire at turn 26
    t.done = i % 5 == 0;
    Append(trans, t);
  }
  WriteFile(MessageFileName(game), comm);
  WriteFile(NewsFileName(game), newsBytes);
  WriteFile(TransactionFileName(game), trans);
}

struct Result {
  double seconds = 0;
  int exitCode = -1;
  uintmax_t bytes = 0;
};

Result RunOnce(int64_t messages, int64_t records) {
  char tmpl[] = "/tmp/vanturn-bench-XXXXXX";
  Result result;
  if (!mkdtemp(tmpl)) return result;
  const std::string dir = tmpl;
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::string registry;
  for (int game = 1; game <= kGames; ++game) BuildGame(game, messages, records, records, registry);
  WriteFile(kGamesFileName, registry);
  for (const auto& e : std::filesystem::directory_iterator(dir)) result.bytes += e.file_size();

  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    setenv("VANTURN_PAUSE_MS", "0", 1);
    setenv("VANTO_SEED", "1", 1);
    execl(VANTURN_BIN, VANTURN_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  // Every game must have advanced to turn 26 for the run to count.
  std::ifstream in(kGamesFileName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int game = 0; game < kGames; ++game) {
    GameRecord g;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + game * kGameRecordSize, g);
    if (g.turn != 26) result.exitCode = 200;
  }
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 3000;
  std::printf("vanturn over %d games x %d planets, %lld news items and offers per game, no pause\n", kGames,
              kPlanets, static_cast<long long>(records));
  double base = 0;
  for (int64_t factor : {1, 10}) {
    const int64_t messages = records * factor;
    Result r = RunOnce(messages, records);
    if (r.exitCode != 0) {
      std::printf("run failed (exit code %d)\n", r.exitCode);
      return 1;
    }
    if (factor == 1) base = r.seconds;
    std::printf("%8lld messages per game, %7.1f MB of data: %7.3f s  (x%.1f)\n", static_cast<long long>(messages),
                static_cast<double>(r.bytes) / 1e6, r.seconds, r.seconds / base);
  }
  return 0;
}
