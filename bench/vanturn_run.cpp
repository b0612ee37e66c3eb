// Times runs of the built vanturn over a full registry: 15 games of 20
// planets, each game with queued attacks, an auction with a bid, and message,
// news and transaction files of many records (a third of the messages and news
// deleted, half the offers done or expired). Then the same with those files ten
// times as large, to show how the run grows with them.
//
// Each size is also copied file by file (128 KB reads and writes, like cat),
// with and without syncing each copy, and vanturn's time is reported against
// those copies with its peak resident memory; the disk waits of the games'
// commits are also timed alone (CommitWaits), the floor of that part. --syscalls runs it once more
// under strace -c -f and reports its file system calls, and once more with
// fsync and rename alone traced (-w: their wall time), which is the disk's
// share the copy lacks: it syncs nothing and frees no blocks.
//
// Usage: vanturn-run [--syscalls] [--runs N] [--build-only DIR] [--vanturn PROGRAM] [records per file, default 3000]
// (--vanturn measures another build of the turn processor.)
// (--build-only writes the registry into DIR and runs nothing.)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The program measured: the built vanturn, or another build (--vanturn).
std::string vanturnProgram = VANTURN_BIN;

struct Result {
  double seconds = 0;
  double copySeconds = 0;      // the same files copied through a 128 KB buffer
  double copySyncSeconds = 0;  // and each copy synced to the disk, as vanturn syncs what it replaces
  double commitWaitSeconds = 0;  // the disk waits of the games' commits alone (see CommitWaits)
  long peakKb = 0;             // vanturn's peak resident memory
  int exitCode = -1;
  uintmax_t bytes = 0;
  std::string syscalls;        // strace -c summary line, when asked for
  double syncSeconds = -1;     // wall time vanturn spent in fsync (strace -c -w), when asked for
  double renameSeconds = 0;    // and in rename (freeing the old file's blocks)
  double tracedSeconds = 0;    // the whole traced run
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Copies every file of `from` into `to` the way cat does: read and write 128 KB
// at a time; with `sync`, each copy is synced before it is closed.
double CopyFiles(const std::string& from, const std::string& to, bool sync) {
  std::filesystem::create_directory(to);
  std::vector<char> buffer(128 * 1024);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& e : std::filesystem::directory_iterator(from)) {
    if (!e.is_regular_file()) continue;
    const int in = open(e.path().c_str(), O_RDONLY);
    const int out = open((to + "/" + e.path().filename().string()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = read(in, buffer.data(), buffer.size())) > 0)
      if (write(out, buffer.data(), static_cast<size_t>(n)) != n) break;
    if (sync) fsync(out);
    close(in);
    close(out);
  }
  const double seconds = Since(start);
  std::filesystem::remove_all(to);
  return seconds;
}

// The disk waits the all-or-nothing advance cannot leave out, alone: per game
// four in a row (its new files synced, the journal's rename synced, the files
// it applies synced, the journal's removal synced), each here one small file
// written and synced, renamed, and the directory synced. Nothing is read or
// computed: it is the floor of the games' part of a run on this disk.
double CommitWaits(const std::string& dir, int games) {
  const std::string bytes(16 * 1024, 'x');
  const std::string temp = dir + "/WAIT.TMP", target = dir + "/WAIT.DAT";
  const auto start = std::chrono::steady_clock::now();
  for (int wait = 0; wait < 4 * games; ++wait) {
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) return -1;
    close(fd);
    if (rename(temp.c_str(), target.c_str()) != 0) return -1;
    const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (d < 0 || fsync(d) != 0) return -1;
    close(d);
  }
  const double seconds = Since(start);
  std::filesystem::remove(target);
  return seconds;
}

// Runs vanturn in the current directory; with `strace` set, under strace -c -f
// (with `waits`, timing fsync and rename alone, the other calls untraced)
// writing its summary to that file.
pid_t StartVanturn(const std::string& strace, bool waits = false) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    setenv("VANTURN_PAUSE_MS", "0", 1);
    setenv("VANTO_SEED", "1", 1);
    if (!strace.empty()) {
      if (waits)
        execlp("strace", "strace", "-f", "-c", "-w", "--seccomp-bpf", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
               "-o", strace.c_str(), vanturnProgram.c_str(), static_cast<char*>(nullptr));
      else
        execlp("strace", "strace", "-f", "-c", "-o", strace.c_str(), vanturnProgram.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    execl(vanturnProgram.c_str(), vanturnProgram.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// "N calls: read X, write Y, ..." from an strace -c summary (the calls column),
// and the seconds spent in fsync (the seconds column, wall time under -w).
std::string SummariseStrace(const std::string& file, double& syncSeconds, double& renameSeconds) {
  std::ifstream in(file);
  std::string line, total, parts;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 5 || f[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    const std::string& name = f.back();
    const std::string& calls = f[3];
    if (name == "total") total = calls;
    if (name == "fsync" || name == "fdatasync") syncSeconds = std::max(0.0, syncSeconds) + std::atof(f[1].c_str());
    if (name == "rename" || name == "renameat" || name == "renameat2") renameSeconds += std::atof(f[1].c_str());
    if (name == "read" || name == "write" || name == "pread64" || name == "pwrite64" || name == "openat" ||
        name == "fcntl" || name == "fsync" || name == "fdatasync" || name == "fstat" || name == "newfstatat")
      parts += (parts.empty() ? "" : ", ") + name + " " + calls;
  }
  return total.empty() ? "no strace summary" : total + " system calls (" + parts + ")";
}

// Lets the disk finish what earlier steps left it (written-back pages, the
// blocks of deleted copies), so one measurement does not pay for another.
void Settle() {
  sync();
  usleep(1500 * 1000);
}

bool EveryGameAdvanced() {
  std::ifstream in(kGamesFileName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < static_cast<size_t>(kGames) * kGameRecordSize) return false;
  for (int game = 0; game < kGames; ++game) {
    GameRecord g;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + game * kGameRecordSize, g);
    if (g.turn != 26) return false;
  }
  return true;
}

void BuildRegistry(int64_t messages, int64_t records) {
  std::string registry;
  for (int game = 1; game <= kGames; ++game) BuildGame(game, messages, records, records, registry);
  WriteFile(kGamesFileName, registry);
}

Result RunOnce(int64_t messages, int64_t records, bool countCalls) {
  char tmpl[] = "/tmp/vanturn-bench-XXXXXX";
  Result result;
  if (!mkdtemp(tmpl)) return result;
  const std::string dir = tmpl;
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  BuildRegistry(messages, records);
  for (const auto& e : std::filesystem::directory_iterator(dir)) result.bytes += e.file_size();
  // The copies read the files from the page cache, as vanturn does after them.
  Settle();
  result.copySeconds = CopyFiles(dir, dir + ".copy", false);
  Settle();
  result.copySyncSeconds = CopyFiles(dir, dir + ".copy", true);
  Settle();
  result.commitWaitSeconds = CommitWaits(dir, kGames);
  Settle();

  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = StartVanturn("");
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.seconds = Since(start);
  result.peakKb = usage.ru_maxrss;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Every game must have advanced to turn 26 for the run to count.
  if (result.exitCode == 0 && !EveryGameAdvanced()) result.exitCode = 200;

  if (countCalls && result.exitCode == 0) {
    auto traced = [&](bool waits) {
      for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
      BuildRegistry(messages, records);
      Settle();
      const std::string summary = dir + ".strace";
      const auto tracedStart = std::chrono::steady_clock::now();
      pid = StartVanturn(summary, waits);
      waitpid(pid, &status, 0);
      const double seconds = Since(tracedStart);
      double sync = -1, rename = 0;
      const std::string calls = SummariseStrace(summary, sync, rename);
      std::filesystem::remove(summary);
      if (!waits) {
        result.syscalls = calls;
        return;
      }
      result.tracedSeconds = seconds;
      result.syncSeconds = sync;
      result.renameSeconds = rename;
    };
    traced(false);
    traced(true);
  }
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t records = 3000;
  bool countCalls = false;
  int runs = 3;
  std::string buildOnly;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--syscalls")
      countCalls = true;
    else if (a == "--build-only" && i + 1 < argc)
      buildOnly = argv[++i];
    else if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--vanturn" && i + 1 < argc)
      vanturnProgram = std::filesystem::absolute(argv[++i]);
    else
      records = std::atoll(argv[i]);
  }
  if (!buildOnly.empty()) {
    // The registry alone, in an existing directory, for profiling a run by hand.
    std::filesystem::current_path(buildOnly);
    BuildRegistry(records, records);
    return 0;
  }
  std::printf("vanturn over %d games x %d planets, %lld messages, news items and offers per game, no pause\n",
              kGames, kPlanets, static_cast<long long>(records));
  std::printf("copy: the same files read and written 128 KB at a time (cat); copy+sync: each copy also synced\n");
  std::printf("each time the median of %d runs; peak memory the largest of them\n", runs);
  double base = 0;
  for (int64_t factor : {1, 10}) {
    const int64_t messages = records * factor;
    // Each figure is the median of `runs` runs (the copies and vanturn each
    // on a registry built afresh); the traced runs go with the last one.
    std::vector<Result> results;
    for (int run = 1; run <= runs; ++run) {
      results.push_back(RunOnce(messages, records * factor, countCalls && run == runs));
      if (results.back().exitCode != 0) {
        std::printf("run failed (exit code %d)\n", results.back().exitCode);
        return 1;
      }
    }
    Result r = results.back();
    auto median = [&results](double Result::*field) {
      std::vector<double> v;
      for (const Result& x : results) v.push_back(x.*field);
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    r.seconds = median(&Result::seconds);
    r.copySeconds = median(&Result::copySeconds);
    r.copySyncSeconds = median(&Result::copySyncSeconds);
    r.commitWaitSeconds = median(&Result::commitWaitSeconds);
    for (const Result& x : results) r.peakKb = std::max(r.peakKb, x.peakKb);
    if (factor == 1) base = r.seconds;
    std::printf("%8lld records per file, %7.1f MB of data: %7.3f s (x%.1f of 1x), copy %.3f s, copy+sync %.3f s: "
                "vanturn/copy %.2f (limit 1.5), vanturn/copy+sync %.2f, peak memory %ld KB\n",
                static_cast<long long>(messages), static_cast<double>(r.bytes) / 1e6, r.seconds, r.seconds / base,
                r.copySeconds, r.copySyncSeconds, r.seconds / r.copySeconds, r.seconds / r.copySyncSeconds,
                r.peakKb);
    std::printf("%36s the %d commit waits of the games alone (4 per game, nothing read): %.3f s, %.2f times the copy\n",
                "", 4 * kGames, r.commitWaitSeconds, r.commitWaitSeconds / r.copySeconds);
    if (!r.syscalls.empty()) std::printf("%36s %s\n", "", r.syscalls.c_str());
    if (r.syncSeconds >= 0) {
      const double rest = r.tracedSeconds - r.syncSeconds - r.renameSeconds;
      std::printf("%36s traced run %.3f s: %.3f s in fsync, %.3f s in rename (the old file's blocks freed); "
                  "the rest, %.3f s, is %.2f times the copy\n",
                  "", r.tracedSeconds, r.syncSeconds, r.renameSeconds, rest, rest / r.copySeconds);
    }
  }
  return 0;
}
