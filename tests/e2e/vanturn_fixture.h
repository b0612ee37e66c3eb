// Data directories for runs of the built vanturn, and a runner that starts it
// the way a sysop's nightly job does: standard output to a pipe (a log).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/ordinary_user.h"
#include "support/pty_process.h"

// Starts the built vanturn in a child process, collects its output through a pipe under a
// deadline, and translates between record structs and the bytes of the data files. A test usually
// builds GameFixture values, stores them with WriteGames, calls RunVanturn, and decodes the files
// it left with Records. Bytes and Records are inverse steps over fixed-size records, so tests can
// compare whole files or single fields. An exit code of -1 means that no pipe could be made and
// nothing ran.
struct VanturnRun {
  int exitCode = -1;
  std::string output;
  int64_t elapsedMs = 0;
};

// Runs vanturn in `directory` with the extra environment ("NAME=value"),
// as an ordinary user when asked (see support/ordinary_user.h; exit code 125
// when that failed). `beforeExec` runs in the child in `directory`, just before
// the program starts under the child's process number; `args` are its arguments.
inline VanturnRun RunVanturn(const std::string& directory, const std::vector<std::string>& env = {},
                             int timeoutMs = 60000, bool ordinaryUser = false,
                             const std::function<void()>& beforeExec = {},
                             const std::vector<std::string>& args = {}) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  const std::string program = ordinaryUser ? ProgramForOrdinaryUser(VANTURN_BIN) : VANTURN_BIN;
  int p[2];
  VanturnRun run;
  if (pipe(p) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    dup2(p[1], 1);
    // Both streams share one pipe, so messages on standard error appear in the output too, unless
    // beforeExec points descriptor 2 elsewhere.
    dup2(p[1], 2);
    close(p[1]);
    if (ordinaryUser && !BecomeOrdinaryUser()) _exit(125);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // Values inherited from the shell running the tests are dropped first, so that only `env` sets
    // these three.
    unsetenv("VANTURN_PAUSE_MS");
    unsetenv("VANTURN_LOCK_WAIT");
    unsetenv("VANTO_SEED");
    for (const auto& e : env) {
      size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (beforeExec) beforeExec();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // While the parent kept this write end open, read would never report end of file.
  close(p[1]);
  char buf[65536];
  for (;;) {
    pollfd fd{p[0], POLLIN, 0};
    // Recomputed on each pass from the common start, so a program that keeps printing cannot
    // extend its deadline.
    const int64_t left = timeoutMs - duration_cast<milliseconds>(steady_clock::now() - start).count();
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    ssize_t n = read(p[0], buf, sizeof buf);
    if (n <= 0) break;
    run.output.append(buf, static_cast<size_t>(n));
  }
  close(p[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed at the deadline reports 128 + 9 = 137, which tells it apart from an ordinary
  // exit.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.elapsedMs = duration_cast<milliseconds>(steady_clock::now() - start).count();
  return run;
}

template <class R>
std::string Bytes(const R& record) {
  uint8_t b[R::kSize];
  EncodeRecord(record, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

template <class R>
std::string Bytes(const std::vector<R>& records) {
  std::string s;
  for (const auto& r : records) s += Bytes(r);
  return s;
}

template <class R>
std::vector<R> Records(const std::string& bytes) {
  std::vector<R> out;
  // A trailing partial record is ignored, and empty input gives an empty vector, so tests check
  // the file size where that matters.
  for (size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize) {
    R r;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at, r);
    out.push_back(r);
  }
  return out;
}

// A game and its planets as a test writes them.
struct GameFixture {
  GameRecord game;
  std::vector<PlanetRecord> planets;

  GameFixture(const std::string& name, int16_t turn, int16_t minPlayers, int players) {
    game.gameName = name;
    game.startingCredits = 10000;
    game.protectionTurns = 20;
    game.turn = turn;
    game.lastTurnOfGame = 40;
    game.minPlayers = minPlayers;
    for (auto& u : game.userNames) u = std::string(20, '*');
    for (auto& p : game.planetNames) p = std::string(20, '*');
    // Names derive from the first three letters: "Andromeda" with 3 players gets Andplanet1 to
    // Andplanet3.
    for (int i = 0; i < players; ++i) AddPlanet(name.substr(0, 3) + "planet" + std::to_string(i + 1));
  }

  // Keeps planet k and slot k of the registry's name arrays in step. The returned reference may
  // dangle after the next call, since push_back can reallocate.
  PlanetRecord& AddPlanet(const std::string& planetName) {
    PlanetRecord p;
    p.planetName = planetName;
    p.leaderAlias = "Lord " + planetName;
    p.userName = "User " + planetName;
    p.oil = p.ore = p.exotics = 100;
    p.food = 2000;
    p.techPoints = 50;
    p.oilRigs = p.exoticMines = p.oreMines = p.foodPlants = 2;
    p.credits = 10000;
    // Planets start with 20000, 21000, 22000 and so on, so their results differ.
    p.population = 20000 + 1000 * static_cast<int32_t>(planets.size());
    p.abms = 5;
    p.contentment = 50;
    p.taxRate = 10;
    p.draftRate = 10;
    p.armyLevel = 20;
    p.troops = 300;
    p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 30;
    p.majorResource = static_cast<uint8_t>(planets.size() % 3);
    const size_t k = planets.size();
    // These are copies: a test that later renames a planet's user must change the game's slot as
    // well.
    game.userNames[k] = p.userName.view();
    game.planetNames[k] = p.planetName.view();
    game.aliases[k] = p.leaderAlias.view();
    planets.push_back(p);
    game.playerCount = static_cast<int16_t>(planets.size());
    return planets.back();
  }
};

// Writes GAMES.DAT and every GAME<n>.DAT of the games, in order.
inline void WriteGames(const TempDir& dir, const std::vector<GameFixture>& games, bool planetFiles = true) {
  std::string registry;
  for (size_t i = 0; i < games.size(); ++i) {
    registry += Bytes(games[i].game);
    // A game without planets gets no player file but still uses up its number, which is its
    // position plus one.
    if (planetFiles && !games[i].planets.empty())
      dir.Write(PlayerFileName(static_cast<int>(i + 1)), Bytes(games[i].planets));
  }
  dir.Write(kGamesFileName, registry);
}

// Bidders count from 1: bidder 2 is planets[1].
inline AuctionRecord Auction(int16_t endTurn, int16_t bidder, int32_t bid, int16_t item, int16_t quantity) {
  AuctionRecord a;
  a.endTurn = endTurn;
  a.highBidder = bidder;
  a.highBid = bid;
  a.item = item;
  a.quantity = quantity;
  return a;
}

inline MessageRecord Message(const std::string& to, const std::string& text) {
  MessageRecord m;
  m.fromPlanet = "Someone";
  m.toPlanet = to;
  m.sentTurn = 3;
  m.lines[0] = text;
  return m;
}

inline NewsRecord News(const std::string& to, const std::string& text) {
  NewsRecord n;
  n.toPlanet = to;
  n.lines[0] = text;
  return n;
}

// Once a game is on turn 8, compaction drops an offer valid until 7 and keeps one valid until 8; a
// nonzero `done` drops it regardless.
inline TransactionRecord Offer(int16_t validUntil, uint8_t done, int32_t credits) {
  TransactionRecord t;
  t.fromPlanet = "Alpha";
  t.toPlanet = "Beta";
  t.validUntilTurn = validUntil;
  t.done = done;
  t.sendGoods.credits = credits;
  return t;
}

inline AttackRecord Attack(char kind, int16_t count, const std::string& target, const std::string& attacker) {
  AttackRecord a;
  a.kind = kind;
  a.count = count;
  a.targetName = target;
  a.attackerName = attacker;
  return a;
}

// The text of the output without its ANSI sequences.
inline std::string PlainText(const std::string& output) {
  std::string s;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      // Skips ESC and the bracket, then runs to the final letter, which the loop's own increment
      // passes: "\x1b[1;37mA" leaves "A".
      i += 2;
      while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e)) ++i;
      continue;
    }
    if (output[i] != '\r') s += output[i];
  }
  return s;
}
