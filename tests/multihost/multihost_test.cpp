// The game directory shared by two hosts: the same directory of one shared
// volume, mounted at VANTO_HOST_A and at VANTO_HOST_B by two clients of the
// file system (scripts/multihost-test mounts them from two network
// namespaces). VANTO_LOCAL names a local directory for the cost figures.
// Without the two mounts every test skips. The figures print as "FIGURE ...".
//
// The link-cut test cuts host A from the network and back (the commands
// VANTO_CUT_A and VANTO_RESTORE_A); the mount-loss test kills the client of
// host A (VANTO_HOST_A_CLIENT_PID) and so runs alone, last:
// --gtest_filter=*MountLoss*. VANTO_ROUNDS sets the read-after-lock rounds
// (200), VANTO_LOAD_SECONDS the load test's time (20 s) and
// VANTO_LOAD_RETRY_MS how soon a refused caller tries again (250 ms).
//
// The ReplicatedDirectory tests run on a replicated volume (three bricks)
// mounted at VANTO_REPLICA_A and VANTO_REPLICA_B, with VANTO_BRICKS naming the
// bricks' directories and VANTO_BRICK the command that kills and starts their
// servers (scripts/multihost-test writes it); without them they skip.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/game_lock.h"
#include "e2e/lobby_support.h"
#include "e2e/vanturn_fixture.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "runtime/shared_files.h"
#include "support/pty_process.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void Figure(const std::string& what, double value, const char* unit) {
  std::printf("FIGURE %-48s %10.3f %s\n", what.c_str(), value, unit);
  std::fflush(stdout);
}

// One directory of the volume as each host sees it, fresh for each test.
class SharedDirectory : public ::testing::Test {
 protected:
  std::string a, b;  // the same directory through host A's and host B's mount

  void SetUp() override { Open("VANTO_HOST_A", "VANTO_HOST_B"); }
  // A fresh directory under the two mounts the variables name.
  void Open(const char* mountA, const char* mountB) {
    const std::string rootA = Env(mountA), rootB = Env(mountB);
    if (rootA.empty() || rootB.empty()) GTEST_SKIP() << mountA << " and " << mountB << " name no shared mounts";
    std::string tmpl = rootA + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << tmpl << ": " << std::strerror(errno);
    a = tmpl;
    b = rootB + "/" + std::filesystem::path(a).filename().string();
    ASSERT_TRUE(std::filesystem::is_directory(b)) << b << " not seen on host B";
  }
  void TearDown() override {
    std::error_code ec;
    if (!a.empty()) std::filesystem::remove_all(a, ec);
  }
};

struct Lock {
  int fd = -1;
  int error = 0;
  ~Lock() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens the file read-write and asks for an open-file-description lock of the
// whole file without waiting.
std::unique_ptr<Lock> TryLock(const std::string& path, short type) {
  auto l = std::make_unique<Lock>();
  l->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (l->fd < 0) {
    l->error = errno;
    return l;
  }
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  if (fcntl(l->fd, F_OFD_SETLK, &fl) != 0) l->error = errno;
  return l;
}

// The lock another open description holds on the file, as F_OFD_GETLK sees it
// for a write lock asked through a new open of the path.
short LockSeen(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  short seen = fcntl(fd, F_OFD_GETLK, &fl) == 0 ? fl.l_type : -1;
  ::close(fd);
  return seen;
}

// A child process that holds a write lock on the file until it is killed.
pid_t HoldInChild(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    auto l = TryLock(path, F_WRLCK);
    (void)!write(ready[1], l->error == 0 ? "y" : "n", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  if (c == 'y') return pid;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Tries the lock every 10 ms until it is had; the time it took, or -1.
double MsUntilLockable(const std::string& path, int timeoutMs) {
  const auto start = Clock::now();
  while (MsSince(start) < timeoutMs) {
    if (TryLock(path, F_WRLCK)->error == 0) return MsSince(start);
    usleep(10 * 1000);
  }
  return -1;
}

TEST_F(SharedDirectory, LocksOfOneHostHoldOnTheOther) {
  const std::string file = "/GAME1.USE";
  struct Case {
    const char* what;
    short holdA;  // the lock host A holds
    short askB;   // the lock host B asks for
    bool granted;
    short seenB;  // what F_OFD_GETLK shows on host B for a write lock
  } cases[] = {
      {"write held, write asked", F_WRLCK, F_WRLCK, false, F_WRLCK},
      {"write held, read asked", F_WRLCK, F_RDLCK, false, F_WRLCK},
      {"read held, write asked", F_RDLCK, F_WRLCK, false, F_RDLCK},
      {"read held, read asked", F_RDLCK, F_RDLCK, true, F_RDLCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto held = TryLock(a + file, c.holdA);
    // The release of the last case's lock on host B may still be on its way.
    for (int i = 0; held->error != 0 && i < 100; ++i) {
      usleep(10 * 1000);
      held = TryLock(a + file, c.holdA);
    }
    ASSERT_EQ(held->error, 0);
    EXPECT_EQ(LockSeen(b + file), c.seenB);
    auto asked = TryLock(b + file, c.askB);
    EXPECT_EQ(asked->error == 0, c.granted) << strerror(asked->error);
    if (!c.granted) {
      EXPECT_TRUE(asked->error == EAGAIN || asked->error == EACCES) << strerror(asked->error);
    }
    asked.reset();
    held.reset();
    // Released on close: the other host has it as soon as the release has
    // reached the server, which may be a moment after close returns (FUSE
    // sends it on its own).
    EXPECT_GE(MsUntilLockable(b + file, 1000), 0);
  }
}

TEST_F(SharedDirectory, KilledHoldersLockIsFreedAtOnce) {
  const std::string file = "/GAME1.USE";
  pid_t holder = HoldInChild(a + file);
  ASSERT_GT(holder, 0);
  EXPECT_NE(TryLock(b + file, F_WRLCK)->error, 0);
  const auto start = Clock::now();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  const double ms = MsUntilLockable(b + file, 5000);
  ASSERT_GE(ms, 0) << "host B never had the lock of a killed holder on host A";
  Figure("lock of a killed holder free on the other host", MsSince(start), "ms");
}

TEST_F(SharedDirectory, GameLockTakenOverAfterAKillOnTheOtherHost) {
  // The game lock as the programs take it: relative to the game directory, the
  // current one (each program's own chdir at its start).
  const GameContext here;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    if (chdir(a.c_str()) != 0) _exit(1);
    (void)!write(ready[1], TryTakeGameLock(here, 1) ? "y" : "n", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(b);
  EXPECT_TRUE(GameInUse(here, 1));
  EXPECT_FALSE(TryTakeGameLock(here, 1));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(b + "/" + GameLockFileName(1)));  // left behind, stale
  EXPECT_FALSE(GameInUse(here, 1));
  EXPECT_TRUE(TryTakeGameLock(here, 1));
  ReleaseGameLock(1);
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(std::filesystem::exists(a + "/" + GameLockFileName(1)));
}

// Writes under a write lock on one host, closes, then opens under a read lock
// on the other and reads: the bytes and the size of the last write, in every
// round, whichever host wrote. The size changes in some rounds and not in
// others (a cached size hides a stale read when it stays the same).
TEST_F(SharedDirectory, ReadsAfterLocksSeeTheLastWrite) {
  const int rounds = std::atoi(Env("VANTO_ROUNDS").c_str()) > 0 ? std::atoi(Env("VANTO_ROUNDS").c_str()) : 200;
  int stale = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string& writer = round % 2 ? a : b;
    const std::string& reader = round % 2 ? b : a;
    const size_t size = 300 + static_cast<size_t>(round % 3) * 97;
    std::string bytes(size, static_cast<char>('A' + round % 26));
    std::snprintf(bytes.data(), size, "round %d", round);
    // Through the programs' own opens, which wait out a lock held a moment
    // longer: a close's release of its lock reaches the server after close
    // returns.
    {
      SharedFile w(writer + "/GAME1.DAT");
      ASSERT_EQ(OpenShared(w, 1, kReadWriteDenyAll, kOpenCreate), 0);
      WriteRecords(w, bytes.data(), static_cast<int64_t>(bytes.size()));
      TruncateRecords(w, static_cast<int64_t>(size));
      CloseShared(w);
    }
    SharedFile r(reader + "/GAME1.DAT");
    ASSERT_EQ(OpenShared(r, 1, kReadDenyNone, kOpenExisting), 0);
    const int64_t seenSize = FileSizeRecords(r);
    std::string seen(size, '\0');
    const int64_t got = platform::ReadSome(r.fd, 0, seen.data(), seen.size());
    CloseShared(r);
    if (seenSize != static_cast<int64_t>(size) || got != static_cast<int64_t>(size) || seen != bytes) {
      ++stale;
      ADD_FAILURE() << "round " << round << ": size " << seenSize << " of " << size << ", read " << got
                    << " bytes, " << (seen == bytes ? "same" : "other") << " bytes";
      if (stale > 5) return;
    }
  }
  Figure("rounds of read after lock, stale", stale, "rounds");
}

// The cost of a lock call: take and release a write lock, on the volume and
// on a local directory.
TEST_F(SharedDirectory, LockCallCost) {
  const int n = 200;
  auto measure = [&](const std::string& dir) {
    int fd = ::open((dir + "/COST.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0);
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
      fl.l_type = F_UNLCK;
      EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    }
    const double ms = MsSince(start) / (2.0 * n);
    ::close(fd);
    return ms;
  };
  Figure("lock call on the volume", measure(a), "ms");
  const std::string local = Env("VANTO_LOCAL");
  if (!local.empty()) Figure("lock call on a local directory", measure(local), "ms");
}

// The first of the texts a door's pseudo-terminal has shown since `mark` (an
// offset in its output): its index, or -1 when none came within the time.
int FirstShownSince(PtyProcess& pty, size_t mark, std::initializer_list<std::string_view> texts, int timeoutMs) {
  int found = -1;
  pty.WaitFor(
      [&](const ScreenModel&) {
        const std::string since = PlainText(pty.output().substr(mark));
        size_t first = std::string::npos;
        int i = 0;
        for (std::string_view t : texts) {
          if (const size_t at = since.find(t); at < first) {
            first = at;
            found = i;
          }
          ++i;
        }
        return found >= 0;
      },
      timeoutMs);
  return found;
}

// A door on a host: the built vanto in local mode under a pseudo-terminal.
class Door {
 public:
  explicit Door(const std::string& directory) {
    PtyProcess::Options options;
    options.directory = directory;
    options.env = {"VANTO_SEED=4711"};
    pty_ = std::make_unique<PtyProcess>(VANTO_BIN, std::vector<std::string>{"/L"}, options);
  }
  ::testing::AssertionResult Shows(std::string_view text, int timeoutMs = 10000) {
    if (pty_->WaitForText(text, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on\n" << pty_->screen().Dump();
  }
  ::testing::AssertionResult ToLobby() {
    if (auto r = Shows("Enter Name:"); !r) return r;
    pty_->Send("Tester\r");
    if (auto r = Shows("Do you have ANSI? (Y/n)"); !r) return r;
    pty_->Send("\r");
    return Shows("Quit Vanto");
  }
  // Sends keys and waits for the text in what the door shows after them.
  ::testing::AssertionResult Answers(std::string_view keys, std::string_view text, int timeoutMs = 10000) {
    if (Answers(keys, {text}, timeoutMs) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" after \"" << keys << "\" on\n"
                                         << pty_->screen().Dump();
  }
  // The first of the texts the door shows after the keys: its index, or -1.
  int Answers(std::string_view keys, std::initializer_list<std::string_view> texts, int timeoutMs = 10000) {
    const size_t mark = pty_->output().size();
    pty_->Send(keys);
    return FirstShownSince(*pty_, mark, texts, timeoutMs);
  }
  PtyProcess& pty() { return *pty_; }

 private:
  std::unique_ptr<PtyProcess> pty_;
};

using lobby_e2e::WritePlayedGame;

// Writes the played game of the lobby tests into a directory of the volume.
void WritePlayedGameTo(const std::string& dir) {
  TempDir local;
  WritePlayedGame(local);
  for (const char* f : {"GAMES.DAT", "GAME1.DAT"}) std::filesystem::copy_file(local.File(f), dir + "/" + f);
}

TEST_F(SharedDirectory, DoorOnEachHostOneGame) {
  WritePlayedGameTo(a);
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  first.pty().Send("e\r");
  ASSERT_TRUE(first.Shows("Main Menu"));

  Door second(b);
  ASSERT_TRUE(second.ToLobby());
  second.pty().Send("e\r");
  ASSERT_TRUE(second.Shows("Sorry-Game in use on another Node"));

  // The first door killed in the game: its lock file is left, stale, and the
  // door on the other host enters.
  first.pty().Signal(SIGKILL);
  first.pty().WaitExit(5000);
  EXPECT_TRUE(std::filesystem::exists(b + "/" + GameLockFileName(1)));
  second.pty().Send("e\r");
  ASSERT_TRUE(second.Shows("Main Menu"));
  second.pty().Send("x");
  ASSERT_TRUE(second.Shows("Enter A Game"));
  second.pty().Send("q");
  EXPECT_EQ(second.pty().WaitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(a + "/" + GameLockFileName(1)));
}

TEST_F(SharedDirectory, VanturnOnOneHostWhileTheOtherPlays) {
  GameFixture busy("Busy", 5, 2, 2);
  GameFixture free("Free", 5, 2, 2);
  busy.game.userNames[0] = "Tester";
  busy.planets[0].userName = "Tester";
  {
    TempDir local;
    WriteGames(local, {busy, free});
    for (const auto& f : std::filesystem::directory_iterator(local.path()))
      std::filesystem::copy_file(f.path(), a + "/" + f.path().filename().string());
  }
  auto turns = [&] {
    TempDir copy;
    std::filesystem::copy_file(b + "/" + kGamesFileName, copy.File(kGamesFileName));
    std::vector<int> t;
    for (const GameRecord& g : Records<GameRecord>(copy.Read(kGamesFileName))) t.push_back(g.turn);
    return t;
  };
  Door door(a);
  ASSERT_TRUE(door.ToLobby());
  door.pty().Send("e\r");
  ASSERT_TRUE(door.Shows("Main Menu"));

  // The run on host B gives the caller on host A his grace through the
  // notice: his screen shows it, his visit ends, and the game advances.
  std::future<VanturnRun> turn = std::async(std::launch::async, [&] {
    return RunVanturn(b, {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=40", "VANTURN_GRACE=3"});
  });
  EXPECT_TRUE(door.Shows("The turn is about to be processed: you have"));
  EXPECT_TRUE(door.Shows("Please come back in a few minutes."));
  VanturnRun run = turn.get();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_LT(run.elapsedMs, 10000) << PlainText(run.output);
  EXPECT_EQ(turns(), (std::vector<int>{6, 6}));

  // A game whose holder does not let go (a door of an older version, a hung
  // one) is waited for, then left for the next run.
  const pid_t holder = HoldInChild(a + "/" + GameLockFileName(1));
  ASSERT_GT(holder, 0);
  run = RunVanturn(b, {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=1"});
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "Game 1 is in play on another node - waiting up to 1 seconds...\n"
                             "Game 1 is still in play - it is left for the next run.\n"))
      << text;
  EXPECT_EQ(turns(), (std::vector<int>{6, 7}));

  // The run lock of host A refuses a run on host B.
  platform::OpenResult held = platform::OpenLocked(a + "/VANTURN.LCK", 1, platform::OpenHow::CreateEmpty,
                                                   platform::FileLock::Exclusive);
  ASSERT_EQ(held.error, 0);
  VanturnRun second = RunVanturn(b, {"VANTURN_PAUSE_MS=0"});
  platform::CloseFile(held.fd);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(Contains(PlainText(second.output), "Vanturn is already running in this directory - this run stops."))
      << second.output;

  door.pty().Send("x");
  ASSERT_TRUE(door.Shows("Enter A Game"));
  door.pty().Send("q");
  EXPECT_EQ(door.pty().WaitExit(), 0);
}

// The time of one vanturn run and of entering a game and leaving it again
// (the door reads the game's files), on the volume and on a local directory.
TEST_F(SharedDirectory, CostsOnTheVolumeAgainstLocal) {
  const std::string local = Env("VANTO_LOCAL");
  if (local.empty()) GTEST_SKIP() << "VANTO_LOCAL names no local directory";
  std::vector<GameFixture> games;
  for (int g = 0; g < 5; ++g) games.emplace_back("Game" + std::to_string(g + 1), 5, 2, 10);
  games[0].game.userNames[0] = "Tester";
  games[0].planets[0].userName = "Tester";
  TempDir fixture;
  WriteGames(fixture, games);
  struct Place {
    const char* name;
    std::string dir;
  } places[] = {{"volume", a + "/cost"}, {"local", local + "/cost"}};
  for (const Place& p : places) {
    std::filesystem::remove_all(p.dir);
    std::filesystem::create_directory(p.dir);
    for (const auto& f : std::filesystem::directory_iterator(fixture.path()))
      std::filesystem::copy_file(f.path(), p.dir + "/" + f.path().filename().string());
    VanturnRun run = RunVanturn(p.dir, {"VANTURN_PAUSE_MS=0"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Figure(std::string("vanturn run, 5 games x 10 planets, ") + p.name, static_cast<double>(run.elapsedMs), "ms");

    Door door(p.dir);
    ASSERT_TRUE(door.ToLobby());
    const int n = 10;
    double enter = 0, leave = 0;
    for (int i = 0; i < n; ++i) {
      auto start = Clock::now();
      door.pty().Send("e\r");
      ASSERT_TRUE(door.Shows("Main Menu"));
      enter += MsSince(start);
      start = Clock::now();
      door.pty().Send("x");
      ASSERT_TRUE(door.Shows("Enter A Game"));
      leave += MsSince(start);
    }
    Figure(std::string("door: enter a game, key to screen, ") + p.name, enter / n, "ms");
    Figure(std::string("door: leave a game, key to screen, ") + p.name, leave / n, "ms");
    door.pty().Send("q");
    EXPECT_EQ(door.pty().WaitExit(), 0);
    std::filesystem::remove_all(p.dir);
  }
}

// A caller of the load test: one call of the built door (local mode under a
// pseudo-terminal) that enters games again and again until its time is up.
// Each visit raises the planet's tax rate by one, sends one message to the
// game's mailbox planet (which nobody plays) and one to the next caller's
// planet, and reads (and deletes) the messages waiting for its own. It keeps
// what it did for the checks afterwards; it runs on its own thread, so it
// reports a fault as text instead of through the test's assertions.
class LoadCaller {
 public:
  LoadCaller(int number, const std::string& directory, int games, int callers)
      : number_(number), games_(games), callers_(callers), visits_(static_cast<size_t>(games) + 1, 0) {
    PtyProcess::Options options;
    options.directory = directory;
    options.env = {"VANTO_SEED=" + std::to_string(4711 + number)};
    pty_ = std::make_unique<PtyProcess>(VANTO_BIN, std::vector<std::string>{"/L"}, options);
  }

  static std::string Name(int number) { return "Caller " + std::to_string(number); }
  static std::string Planet(int number) { return "Planet" + std::to_string(number); }
  // The tax rate a caller leaves after its visit-th visit to a game (the
  // fixture's 10 before the first).
  static int TaxRate(int visit) { return 10 + visit % 10; }
  static constexpr int kMostVisits = 25;  // to each game
  // The text of a message: who sent it, in which game, on which visit, to whom.
  static std::string Text(int from, int game, int visit, const std::string& to) {
    return "M" + std::to_string(from) + "g" + std::to_string(game) + "v" + std::to_string(visit) + "to" + to;
  }

  // Plays until the deadline, then quits; empty or the first fault.
  void Play(Clock::time_point deadline) {
    fault_ = Call(deadline);
    if (!fault_.empty()) {
      fault_ = Name(number_) + ": " + fault_ + "\n" + pty_->screen().Dump();
      return;
    }
    Send("q");
    exitCode_ = pty_->WaitExit(30000);
    if (exitCode_ != 0) fault_ = Name(number_) + " ended with exit code " + std::to_string(exitCode_);
  }

  const std::string& fault() const { return fault_; }
  int visits(int game) const { return visits_[static_cast<size_t>(game)]; }
  int refusals() const { return refusals_; }
  std::vector<std::string> sent(int game) const { return sent_.contains(game) ? sent_.at(game) : std::vector<std::string>{}; }
  std::vector<std::string> read(int game) const { return read_.contains(game) ? read_.at(game) : std::vector<std::string>{}; }
  std::vector<double> entering;  // key to the game's main menu, ms, one per visit

 private:
  void Send(std::string_view keys) {
    mark_ = pty_->output().size();
    pty_->Send(keys);
  }
  // The first of the texts shown since the last keys sent: its index, or -1
  // when none came in time.
  int Await(std::initializer_list<std::string_view> texts, int timeoutMs = 30000) {
    return FirstShownSince(*pty_, mark_, texts, timeoutMs);
  }
  bool Await(std::string_view text) { return Await({text}) == 0; }

  std::string Call(Clock::time_point deadline) {
    mark_ = 0;
    if (!Await("Enter Name:")) return "no name prompt";
    Send(Name(number_) + "\r");
    if (!Await("Do you have ANSI? (Y/n)")) return "no ANSI question";
    Send("\r");
    if (!Await("Quit Vanto")) return "no lobby";
    // Until the deadline, and past it until the first visit: a caller that met
    // a run's closed games at every try has still played once.
    const auto lastChance = deadline + std::chrono::seconds(60);
    auto playing = [&] {
      const auto now = Clock::now();
      return now < deadline || (now < lastChance && *std::max_element(visits_.begin(), visits_.end()) == 0);
    };
    for (int attempt = 0; playing(); ++attempt) {
      const int game = 1 + (number_ + attempt) % games_;
      if (visits_[static_cast<size_t>(game)] >= kMostVisits) {
        if (*std::min_element(visits_.begin() + 1, visits_.end()) >= kMostVisits) break;
        continue;
      }
      if (std::string fault = Visit(game); !fault.empty()) return "game " + std::to_string(game) + ": " + fault;
    }
    return {};
  }

  std::string Visit(int game) {
    Send("e");
    if (!Await("Select Which Game To Play")) return "no game choice";
    const auto start = Clock::now();
    Send(std::string(static_cast<size_t>(game - 1), '2') + "\r");
    int entry = Await({"Main Menu", "Sorry-Game in use on another Node", "The turn is being processed."});
    // The door waits on that line up to 5 s for the game, then enters or
    // says to come back.
    if (entry == 2) entry = Await({"Main Menu", "Please come back in a few minutes."}, 15000) == 0 ? 0 : 2;
    switch (entry) {
      case 0:
        break;
      case 1:
      case 2:
        ++refusals_;
        // A caller refused goes back to the list and picks the next game a
        // moment later (VANTO_LOAD_RETRY_MS, 250). 10 is a harsher load: the
        // doors keep the registry read-locked almost all the time and take and
        // release the game locks in quick succession on both hosts.
        usleep(static_cast<useconds_t>(retryMs_) * 1000);
        return {};
      default:
        return "no main menu and no refusal";
    }
    entering.push_back(MsSince(start));
    const int visit = ++visits_[static_cast<size_t>(game)];

    // The tax rate: the one this caller set on its last visit to the game
    // must show (whoever wrote the planet file since), then the next of 10
    // to 19, by the rate screen's keys 6 (up) and 4 (down).
    Send("e");
    if (!Await("Empire Menu")) return "no empire menu";
    Send("t");
    static const std::regex kRate("Current Tax Rate: *([0-9]+) %");
    std::smatch rate;
    std::string since;
    pty_->WaitFor(
        [&](const ScreenModel& screen) {
          if (PlainText(pty_->output().substr(mark_)).find("Change Tax Rate:") == std::string::npos) return false;
          const auto [col, row] = screen.Find("Current Tax Rate:");
          since = row > 0 ? screen.Row(row) : "";
          return std::regex_search(since, rate, kRate);
        },
        30000);
    if (rate.empty()) return "no tax rate";
    const int shown = std::stoi(rate[1].str()), last = TaxRate(visit - 1), next = TaxRate(visit);
    if (shown != last) return "the tax rate shows " + std::to_string(shown) + " %, last set to " + std::to_string(last);
    Send(next > shown ? std::string(static_cast<size_t>(next - shown), '6') + "\r"
                      : std::string(static_cast<size_t>(shown - next), '4') + "\r");
    Send("m");
    if (!Await("Main Menu")) return "no main menu after the empire menu";

    // Two messages: to the mailbox and to the next caller.
    const int neighbour = number_ % callers_ + 1;
    const std::pair<int, std::string> recipients[] = {{callers_ + 1, "Mailbox"}, {neighbour, Planet(neighbour)}};
    Send("t");
    if (!Await("Read Messages")) return "no trade menu";
    for (const auto& [slot, planet] : recipients) {
      Send("w");
      if (!Await("Send Message To Which Planet:")) return "no recipient choice";
      Send(std::string(static_cast<size_t>(slot - 1), '2') + "\r");  // the picker's cursor down
      if (!Await("Wordwrap Is Turned On")) return "no editor";
      const std::string text = Text(number_, game, visit, planet);
      Send(text + "\r\r");
      if (!Await("SAVE/EDIT MENU")) return "no save menu";
      Send("s");
      if (!Await("Read Messages")) return "no trade menu after saving";
      sent_[game].push_back(text);
    }

    // The waiting messages, each deleted once read.
    Send("r");
    for (;;) {
      const int shown = Await({"Hold Message", "You have no messages waiting.", "Read Messages"});
      if (shown < 0) return "no message and no end of the reading";
      if (shown > 0) break;
      const std::string since = PlainText(pty_->output().substr(mark_));
      std::smatch m;
      static const std::regex kText("M[0-9]+g[0-9]+v[0-9]+to[A-Za-z0-9]+");
      if (!std::regex_search(since, m, kText)) return "a message without a known text";
      read_[game].push_back(m.str());
      Send("d");
    }
    Send("m");
    if (!Await("Main Menu")) return "no main menu after the trade menu";
    Send("x");
    if (!Await("Enter A Game")) return "no lobby after leaving the game";
    return {};
  }

  int number_, games_, callers_;
  int retryMs_ = std::atoi(Env("VANTO_LOAD_RETRY_MS").c_str()) > 0 ? std::atoi(Env("VANTO_LOAD_RETRY_MS").c_str()) : 250;
  std::unique_ptr<PtyProcess> pty_;
  size_t mark_ = 0;
  std::vector<int> visits_;
  int refusals_ = 0;
  std::map<int, std::vector<std::string>> sent_, read_;
  std::string fault_;
  int exitCode_ = -1;
};

template <class R>
std::vector<R> RecordsOf(const std::string& path, std::string& fault) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() % R::kSize != 0)
    fault += path + " holds " + std::to_string(bytes.size()) + " bytes, not whole records\n";
  return Records<R>(bytes);
}

// Many callers at once on both hosts (directories a and b), in a few games,
// with vanturn running again and again on host B and `meanwhile` (given the
// load's length) on a thread of its own: afterwards every file holds whole
// records that the checker passes, no lock is left, every caller's tax rate
// counts its visits, and every message sent is in its file or was read once
// by its recipient. The figures are labelled `label`.
void PlayTheLoadAndCheck(const std::string& a, const std::string& b, const std::string& label,
                         const std::function<void(int seconds)>& meanwhile) {
  const int games = 3, callers = 8;
  const int seconds = std::atoi(Env("VANTO_LOAD_SECONDS").c_str()) > 0 ? std::atoi(Env("VANTO_LOAD_SECONDS").c_str()) : 20;
  {
    std::vector<GameFixture> fixtures;
    for (int g = 1; g <= games; ++g) {
      GameFixture f("Load" + std::string(1, static_cast<char>('A' + g - 1)) + "game", 5, 2, 0);
      f.game.lastTurnOfGame = 999;
      for (int c = 1; c <= callers + 1; ++c) {
        PlanetRecord& p = f.AddPlanet(c <= callers ? LoadCaller::Planet(c) : "Mailbox");
        p.userName = c <= callers ? LoadCaller::Name(c) : "Nobody";
        p.locationX = static_cast<int16_t>(5 * c);
        p.locationY = static_cast<int16_t>(3 * c);
        f.game.userNames[static_cast<size_t>(c - 1)] = p.userName.view();
      }
      fixtures.push_back(f);
    }
    TempDir local;
    WriteGames(local, fixtures);
    for (const auto& f : std::filesystem::directory_iterator(local.path()))
      std::filesystem::copy_file(f.path(), a + "/" + f.path().filename().string());
  }

  // Every door started before any thread, so each fork copies only this one.
  std::vector<std::unique_ptr<LoadCaller>> doors;
  for (int c = 1; c <= callers; ++c) doors.push_back(std::make_unique<LoadCaller>(c, c % 2 ? a : b, games, callers));
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  std::atomic<bool> playing{true};
  std::vector<VanturnRun> runs;
  std::thread turns([&] {
    // A grace far longer than a visit: the runs wait for each caller inside
    // to leave (the turn mark keeps the others out meanwhile) and no visit is
    // ended by a deadline. A run keeps a game it has done closed until its
    // compaction, so the runs leave the callers two seconds between them.
    while (playing) {
      runs.push_back(
          RunVanturn(b, {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=600", "VANTURN_GRACE=500"}, 120000));
      for (int i = 0; i < 20 && playing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::vector<std::thread> threads;
  for (auto& d : doors) threads.emplace_back([&d, deadline] { d->Play(deadline); });
  std::thread beside(meanwhile, seconds);
  for (auto& t : threads) t.join();
  playing = false;
  turns.join();
  beside.join();

  bool faults = false;
  for (auto& d : doors) {
    EXPECT_EQ(d->fault(), "");
    faults = faults || !d->fault().empty();
  }
  ASSERT_FALSE(faults) << "a caller's door went wrong (the doors are killed, the files left unchecked)";
  ASSERT_FALSE(runs.empty());
  for (const VanturnRun& run : runs) EXPECT_EQ(run.exitCode, 0) << run.output;

  // The checker over every file, from host B.
  VanturnRun check;
  {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(p[1], 1);
      dup2(p[1], 2);
      execl(VANTOOL_BIN, VANTOOL_BIN, "-d", b.c_str(), "check", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(p[1]);
    char buf[4096];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) check.output.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    check.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  EXPECT_EQ(check.exitCode, 0) << check.output;

  std::string fault;
  for (const auto& f : std::filesystem::directory_iterator(b)) {
    const std::string name = f.path().filename().string();
    if (name.ends_with(".USE") || name == kTempFileName) fault += name + " was left behind\n";
  }
  EXPECT_FALSE(platform::LockFileHeld(b + "/VANTURN.LCK"));
  const auto registry = RecordsOf<GameRecord>(b + "/" + kGamesFileName, fault);
  ASSERT_EQ(registry.size(), static_cast<size_t>(games));
  int visits = 0, refusals = 0, turnsDone = 0;
  for (int g = 1; g <= games; ++g) {
    SCOPED_TRACE("game " + std::to_string(g));
    const GameRecord& game = registry[static_cast<size_t>(g - 1)];
    turnsDone += game.turn - 5;
    EXPECT_LE(game.turn - 5, static_cast<int>(runs.size()));
    const auto planets = RecordsOf<PlanetRecord>(b + "/" + PlayerFileName(g), fault);
    ASSERT_EQ(planets.size(), static_cast<size_t>(callers + 1));
    EXPECT_EQ(game.playerCount, callers + 1);
    // Every message to a planet: still stored for it, or read by its caller, once.
    std::map<std::string, int> stored, read;
    for (const MessageRecord& m : RecordsOf<MessageRecord>(b + "/" + MessageFileName(g), fault))
      if (m.toPlanet.view() != "DEL") ++stored[std::string(m.lines[0].view())];
    for (auto& d : doors)
      for (const std::string& t : d->read(g)) ++read[t];
    for (int c = 1; c <= callers; ++c) {
      const LoadCaller& d = *doors[static_cast<size_t>(c - 1)];
      visits += d.visits(g);
      EXPECT_EQ(planets[static_cast<size_t>(c - 1)].taxRate, LoadCaller::TaxRate(d.visits(g))) << LoadCaller::Name(c);
      for (const std::string& t : d.sent(g)) {
        const bool toMailbox = t.ends_with("toMailbox");
        EXPECT_EQ(stored[t] + read[t], 1) << t << ": stored " << stored[t] << ", read " << read[t];
        if (toMailbox) {
          EXPECT_EQ(read[t], 0) << t;
        }
        stored.erase(t);
        read.erase(t);
      }
    }
    for (const auto& [t, n] : stored) fault += "a message nobody sent is stored: " + t + "\n";
    for (const auto& [t, n] : read) fault += "a message nobody sent was read: " + t + "\n";
  }
  int sent = 0, read = 0;
  for (auto& d : doors) {
    refusals += d->refusals();
    for (int g = 1; g <= games; ++g) {
      sent += static_cast<int>(d->sent(g).size());
      read += static_cast<int>(d->read(g).size());
    }
  }
  EXPECT_GT(read, 0) << "no caller read a message";
  EXPECT_EQ(fault, "");
  EXPECT_GT(turnsDone, 0) << "no vanturn run processed a game";
  for (auto& d : doors) EXPECT_GT(d->visits(1) + d->visits(2) + d->visits(3), 0);
  std::vector<double> entering;
  for (auto& d : doors) entering.insert(entering.end(), d->entering.begin(), d->entering.end());
  std::sort(entering.begin(), entering.end());
  Figure(label + ": visits by " + std::to_string(callers) + " callers in " + std::to_string(seconds) + " s", visits,
         "visits");
  Figure(label + ": entries refused (game in use)", refusals, "entries");
  Figure(label + ": messages sent", sent, "messages");
  Figure(label + ": messages read (and deleted)", read, "messages");
  Figure(label + ": vanturn runs", static_cast<double>(runs.size()), "runs");
  Figure(label + ": turns processed", turnsDone, "turns");
  if (!entering.empty()) {
    Figure(label + ": enter a game, key to screen, median", entering[entering.size() / 2], "ms");
    Figure(label + ": enter a game, key to screen, slowest", entering.back(), "ms");
  }
}

TEST_F(SharedDirectory, ManyCallersOnBothHostsLoseNothing) {
  PlayTheLoadAndCheck(a, b, "load", [](int) {});
}

// Host A cut from the network while its door plays, for longer than the
// volume keeps a silent client's locks: once the door on host B has entered
// the game, host A's door, its link back, stops with a clear error at its
// next step instead of playing on (it neither writes nor removes B's lock).
TEST_F(SharedDirectory, LinkCutNeverLetsTwoDoorsPlayOneGame) {
  const std::string cut = Env("VANTO_CUT_A"), restore = Env("VANTO_RESTORE_A");
  if (cut.empty() || restore.empty()) GTEST_SKIP() << "VANTO_CUT_A and VANTO_RESTORE_A name no commands";
  WritePlayedGameTo(a);
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  first.pty().Send("e\r");
  ASSERT_TRUE(first.Shows("Main Menu"));
  ASSERT_EQ(std::system(cut.c_str()), 0);
  const auto start = Clock::now();
  // The lock as host B sees it, asked every half second until the server
  // has given host A up.
  bool freed = false;
  while (!freed && MsSince(start) < 120000) {
    freed = !platform::LockFileHeld(b + "/" + GameLockFileName(1));
    if (!freed) usleep(500 * 1000);
  }
  Figure("link cut: game free on the other host after", MsSince(start), "ms");
  Door second(b);
  const bool entering = freed && second.ToLobby();
  if (entering) second.pty().Send("e\r");
  const bool entered = entering && second.Shows("Main Menu");
  ASSERT_EQ(std::system(restore.c_str()), 0);
  ASSERT_TRUE(entered) << second.pty().screen().Dump();
  // Host A's client back on the network: a read through its mount works again.
  const auto restored = Clock::now();
  bool back = false;
  while (!back && MsSince(restored) < 30000) {
    const int fd = ::open((a + "/GAMES.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    back = fd >= 0 && ::read(fd, &byte, 1) == 1;
    if (fd >= 0) ::close(fd);
    if (!back) usleep(200 * 1000);
  }
  Figure("link cut: host A's mount back after the link", MsSince(restored), "ms");
  first.pty().Send("x");
  const int code = first.pty().WaitExit(60000);
  const std::string report = PlainText(first.pty().output());
  EXPECT_NE(code, -1) << "the cut-off door did not end\n" << first.pty().screen().Dump();
  EXPECT_NE(code, 0) << report;
  EXPECT_NE(report.find("Runtime error"), std::string::npos) << report;
  const size_t at = report.rfind("Lock file");
  if (at != std::string::npos) std::printf("REPORT %s\n", report.substr(at, report.find('\n', at) - at).c_str());
  // The game is still the second door's, its lock file in place.
  EXPECT_TRUE(std::filesystem::exists(b + "/" + GameLockFileName(1)));
  second.pty().Send("x");
  ASSERT_TRUE(second.Shows("Enter A Game"));
  second.pty().Send("q");
  EXPECT_EQ(second.pty().WaitExit(), 0);
}

// The replicated volume of scripts/multihost-test (three bricks, replica 3,
// no arbiter) mounted at VANTO_REPLICA_A and VANTO_REPLICA_B; VANTO_BRICKS
// names the three bricks' directories and VANTO_BRICK the command that kills
// a brick's server, starts it again, tells whether the volume is healed and
// which files a brick holds POSIX locks on.
class ReplicatedDirectory : public SharedDirectory {
 protected:
  void SetUp() override {
    if (Env("VANTO_BRICK").empty() || Env("VANTO_BRICKS").empty())
      GTEST_SKIP() << "VANTO_BRICK and VANTO_BRICKS name no bricks of a replicated volume";
    Open("VANTO_REPLICA_A", "VANTO_REPLICA_B");
  }
  // A file of this test's directory as the volume names it ("/dir/GAME1.USE").
  std::string OnVolume(const std::string& name) const {
    return "/" + std::filesystem::path(a).filename().string() + "/" + name;
  }
};

struct CommandRun {
  int exitCode = -1;
  std::string output;
};

// VANTO_BRICK with the arguments.
CommandRun Brick(const std::string& args) {
  CommandRun r;
  FILE* f = popen((Env("VANTO_BRICK") + " " + args).c_str(), "r");
  if (!f) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.output.append(buf, n);
  const int status = pclose(f);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return r;
}

// Asks whether the volume is healed until it is: the time it took, or -1.
double MsUntilHealed(int timeoutMs) {
  const auto start = Clock::now();
  while (MsSince(start) < timeoutMs) {
    if (Brick("healed").exitCode == 0) return MsSince(start);
    usleep(200 * 1000);
  }
  return -1;
}

// The bricks' directories (VANTO_BRICKS, separated by colons).
std::vector<std::string> BrickDirectories() {
  std::vector<std::string> bricks;
  const std::string list = Env("VANTO_BRICKS");
  for (size_t from = 0; from <= list.size();) {
    const size_t to = std::min(list.find(':', from), list.size());
    bricks.push_back(list.substr(from, to - from));
    from = to + 1;
  }
  return bricks;
}

// The volume's identity of the file it names `path`, as a brick's state shows
// a file it knows by identity only ("<gfid:fa904308-61b7-...>").
std::string GfidName(const std::string& path) {
  unsigned char id[16];
  if (getxattr((BrickDirectories()[0] + path).c_str(), "trusted.gfid", id, sizeof id) != sizeof id) return "";
  std::string text = "<gfid:";
  for (int i = 0; i < 16; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", id[i]);
    text += hex;
    if (i == 3 || i == 5 || i == 7 || i == 9) text += '-';
  }
  return text + ">";
}

// Whether brick n (1 to 3) holds a POSIX lock on the file the volume names
// `path` (a brick started again names the files it reopened by their own
// identity or by their directory's).
bool BrickHoldsLock(int n, const std::string& path) {
  const CommandRun run = Brick("locks " + std::to_string(n));
  EXPECT_EQ(run.exitCode, 0) << "no state of brick " << n;
  const std::filesystem::path p(path);
  const std::string file = GfidName(path), directory = GfidName(p.parent_path());
  std::vector<std::string> names{path};
  if (!file.empty()) names.push_back(file);
  if (!directory.empty()) names.push_back(directory + "/" + p.filename().string());
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return Contains("\n" + run.output, "\n" + name + " "); });
}

// The bricks (1 to 3) that hold a POSIX lock on `path`, for the reports.
std::string BricksHolding(const std::string& path) {
  std::string held;
  for (int n = 1; n <= 3; ++n)
    if (BrickHoldsLock(n, path)) held += (held.empty() ? "" : ", ") + std::to_string(n);
  return held.empty() ? "none" : held;
}

// The files of the directory `name` on each brick: empty when the three hold
// the same files with the same bytes, else what differs.
std::string BricksDiffer(const std::string& name) {
  std::vector<std::map<std::string, std::string>> bricks;
  for (const std::string& brick : BrickDirectories()) {
    auto& files = bricks.emplace_back();
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(brick + "/" + name, ec)) {
      std::ifstream in(f.path(), std::ios::binary);
      files[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  std::string differ;
  for (size_t n = 1; n < bricks.size(); ++n) {
    std::set<std::string> names;
    for (const auto* files : {&bricks[0], &bricks[n]})
      for (const auto& [file, bytes] : *files) names.insert(file);
    for (const std::string& file : names) {
      const auto first = bricks[0].find(file), other = bricks[n].find(file);
      if (first == bricks[0].end() || other == bricks[n].end() || first->second != other->second)
        differ += file + " differs between bricks 1 and " + std::to_string(n + 1) + "\n";
    }
  }
  return differ;
}

// One brick's server killed while eight callers play on both hosts and
// vanturn runs on host B, and started again halfway through: the callers play
// on, nothing is lost (the load's checks), and the returned brick is healed to
// the same files as the other two.
TEST_F(ReplicatedDirectory, BrickLostAndBackWhileCallersPlayLosesNothing) {
  std::string fault;
  double healedMs = -1;
  PlayTheLoadAndCheck(a, b, "replica load", [&](int seconds) {
    const auto start = Clock::now();
    std::this_thread::sleep_until(start + std::chrono::milliseconds(seconds * 250));
    auto step = Clock::now();
    if (Brick("kill 3").exitCode != 0) {
      fault = "brick 3's server was not killed";
      return;
    }
    Figure("replica: brick 3's server killed, gone after", MsSince(step), "ms");
    std::this_thread::sleep_until(start + std::chrono::milliseconds(seconds * 500));
    step = Clock::now();
    if (Brick("start 3").exitCode != 0) {
      fault = "brick 3's server did not come back";
      return;
    }
    Figure("replica: brick 3 started, both hosts connected after", MsSince(step), "ms");
    healedMs = MsUntilHealed(120000);
    const double left = std::chrono::duration<double>(start + std::chrono::seconds(seconds) - Clock::now()).count();
    Figure("replica: callers still playing when healed", left > 0 ? left : 0, "s");
  });
  EXPECT_EQ(fault, "");
  ASSERT_GE(healedMs, 0) << "the volume was not healed within 120 s of brick 3's return";
  Figure("replica: brick 3 healed after its return", healedMs, "ms");
  // Once the callers are gone, the three bricks hold the same bytes.
  const std::string name = std::filesystem::path(a).filename().string();
  std::string differ = "not looked at";
  for (const auto start = Clock::now(); !differ.empty() && MsSince(start) < 30000; usleep(200 * 1000))
    differ = MsUntilHealed(30000) >= 0 ? BricksDiffer(name) : "not healed";
  EXPECT_EQ(differ, "");
}

// A game in play on host A while brick 3's server is lost and comes back:
// the door on host B is refused the game before, during and after. Whether
// the returned brick holds the game's lock again is the volume's affair,
// measured and reported ("REPORT"), as is the door's next write, which asks
// for its lock again.
TEST_F(ReplicatedDirectory, GameInPlayStaysRefusedAfterABrickReturns) {
  WritePlayedGameTo(a);
  const std::string lock = OnVolume(GameLockFileName(1));
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  ASSERT_TRUE(first.Answers("e\r", "Main Menu"));
  EXPECT_EQ(BricksHolding(lock), "1, 2, 3");
  Door second(b);
  ASSERT_TRUE(second.ToLobby());
  ASSERT_TRUE(second.Answers("e\r", "Sorry-Game in use on another Node"));

  ASSERT_EQ(Brick("kill 3").exitCode, 0);
  EXPECT_TRUE(second.Answers("e\r", "Sorry-Game in use on another Node"));
  ASSERT_EQ(Brick("start 3").exitCode, 0);
  const double healed = MsUntilHealed(60000);
  ASSERT_GE(healed, 0);
  Figure("replica: brick 3 healed after its return (a game in play)", healed, "ms");
  const std::string held = BricksHolding(lock);
  std::printf("REPORT replica: the game lock after brick 3's return is held on bricks %s\n", held.c_str());
  EXPECT_TRUE(Contains(held, "1, 2")) << held;
  EXPECT_TRUE(second.Answers("e\r", "Sorry-Game in use on another Node"));

  // A write of the door in play (its tax rate stored) asks for its lock again.
  ASSERT_TRUE(first.Answers("e", "Empire Menu"));
  ASSERT_TRUE(first.Answers("t", "Current Tax Rate:"));
  first.pty().Send("6\r");
  ASSERT_TRUE(first.Answers("m", "Main Menu"));
  std::printf("REPORT replica: the game lock after the door's next write is held on bricks %s\n",
              BricksHolding(lock).c_str());
  EXPECT_TRUE(second.Answers("e\r", "Sorry-Game in use on another Node"));

  ASSERT_TRUE(first.Answers("x", "Enter A Game"));
  EXPECT_TRUE(second.Answers("e\r", "Main Menu"));
  ASSERT_TRUE(second.Answers("x", "Enter A Game"));
  second.pty().Send("q");
  EXPECT_EQ(second.pty().WaitExit(), 0);
  first.pty().Send("q");
  EXPECT_EQ(first.pty().WaitExit(), 0);
}

// A brick's server that stops answering without closing its connections (a
// storage machine gone silent): the door's next write waits until the
// volume's clients give that brick up (network.ping-timeout), then goes on
// with the other two; the brick, killed and started again, is healed.
TEST_F(ReplicatedDirectory, SilentBrickHoldsTheDoorUpOnlyUntilGivenUp) {
  WritePlayedGameTo(a);
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  ASSERT_TRUE(first.Answers("e\r", "Main Menu"));
  ASSERT_TRUE(first.Answers("e", "Empire Menu"));
  ASSERT_EQ(Brick("stop 3").exitCode, 0);
  auto start = Clock::now();
  const bool rates = first.Answers("t", "Current Tax Rate:", 60000);
  Figure("replica: brick 3 silent, the next key (a screen read from the files) took", MsSince(start), "ms");
  start = Clock::now();
  const bool back = rates && first.Answers("6\rm", "Main Menu", 60000);
  Figure("replica: brick 3 silent, then keys that store the tax rate took", MsSince(start), "ms");
  ASSERT_EQ(Brick("kill 3").exitCode, 0);
  ASSERT_TRUE(back);
  ASSERT_EQ(Brick("start 3").exitCode, 0);
  const double healed = MsUntilHealed(60000);
  EXPECT_GE(healed, 0);
  Figure("replica: brick 3 healed after its return (silent before)", healed, "ms");
  ASSERT_TRUE(first.Answers("x", "Enter A Game"));
  first.pty().Send("q");
  EXPECT_EQ(first.pty().WaitExit(), 0);
}

// Each brick's server lost and back in turn while a door on host A sits in a
// game without writing. Where the volume leaves a returned brick without the
// game's lock, once every brick has been back the lock is held nowhere and the
// door on host B enters (reported); the door on host A then stops at its next
// write with the lost-lock stop, leaving the game to host B: two doors never
// both write one game.
TEST_F(ReplicatedDirectory, EveryBrickBackInTurnNeverLetsTwoDoorsWriteOneGame) {
  WritePlayedGameTo(a);
  const std::string lock = OnVolume(GameLockFileName(1));
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  ASSERT_TRUE(first.Answers("e\r", "Main Menu"));
  Door second(b);
  ASSERT_TRUE(second.ToLobby());
  int enteredAfter = 0;
  for (int n = 1; n <= 3 && enteredAfter == 0; ++n) {
    ASSERT_EQ(Brick("kill " + std::to_string(n)).exitCode, 0);
    ASSERT_EQ(Brick("start " + std::to_string(n)).exitCode, 0);
    ASSERT_GE(MsUntilHealed(60000), 0);
    const std::string held = BricksHolding(lock);
    std::printf("REPORT replica: brick %d back, the idle door's game lock is held on bricks %s\n", n, held.c_str());
    const int shown = second.Answers("e\r", {"Sorry-Game in use on another Node", "Main Menu"});
    ASSERT_GE(shown, 0) << second.pty().screen().Dump();
    if (shown == 1) enteredAfter = n;
    if (shown == 0) {
      EXPECT_NE(held, "none") << "refused with the lock held nowhere";
    }
  }
  const std::string outcome =
      enteredAfter ? "entered the game once bricks 1 to " + std::to_string(enteredAfter) + " had each been back"
                   : "was refused the game throughout";
  std::printf("REPORT replica: the door on host B %s\n", outcome.c_str());
  if (enteredAfter == 0) {
    ASSERT_TRUE(first.Answers("x", "Enter A Game"));
    first.pty().Send("q");
    EXPECT_EQ(first.pty().WaitExit(), 0);
    second.pty().Send("q");
    EXPECT_EQ(second.pty().WaitExit(), 0);
    return;
  }
  // Host A's door: its next write finds its lock gone and stops.
  first.pty().Send("x");
  const int code = first.pty().WaitExit(30000);
  const std::string report = PlainText(first.pty().output());
  EXPECT_NE(code, 0) << report;
  EXPECT_TRUE(Contains(report, "is no longer held: another node may play the game.")) << report;
  if (const size_t at = report.rfind("Runtime error"); at != std::string::npos)
    std::printf("REPORT replica: the idle door stopped: %s\n", report.substr(at, report.find('\n', at) - at).c_str());
  EXPECT_TRUE(std::filesystem::exists(b + "/" + GameLockFileName(1)));  // the second door's
  ASSERT_TRUE(second.Answers("x", "Enter A Game"));
  second.pty().Send("q");
  EXPECT_EQ(second.pty().WaitExit(), 0);
}

// Host A loses its mount (its client killed) while its door plays: the door
// stops with the I/O error stop, and the door on host B enters the game.
TEST_F(SharedDirectory, MountLossStopsTheDoor) {
  const pid_t client = static_cast<pid_t>(std::atoi(Env("VANTO_HOST_A_CLIENT_PID").c_str()));
  if (client <= 0) GTEST_SKIP() << "VANTO_HOST_A_CLIENT_PID names no client to kill";
  WritePlayedGameTo(a);
  Door first(a);
  ASSERT_TRUE(first.ToLobby());
  first.pty().Send("e\r");
  ASSERT_TRUE(first.Shows("Main Menu"));
  ASSERT_EQ(kill(client, SIGKILL), 0);
  a.clear();  // gone with the mount; host B removes the directory
  // Keys that read or write the game's files.
  first.pty().Send("x");
  first.pty().Send("q");
  const int code = first.pty().WaitExit(15000);
  EXPECT_NE(code, -1) << "the door on the lost mount did not end\n" << first.pty().screen().Dump();
  EXPECT_NE(code, 0);
  const std::string report = PlainText(first.pty().output());
  const size_t at = report.rfind("Runtime error");
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_EQ(code, std::atoi(report.c_str() + at + 14)) << report;  // the exit code is the error number
  const std::string line = report.substr(at, report.find('\n', at) - at);
  EXPECT_NE(line.find(" ("), std::string::npos) << "the report names no file: " << line;
  std::printf("REPORT %s\n", line.c_str());

  Door second(b);
  ASSERT_TRUE(second.ToLobby());
  second.pty().Send("e\r");
  ASSERT_TRUE(second.Shows("Main Menu", 30000));
  second.pty().Send("x");
  ASSERT_TRUE(second.Shows("Enter A Game"));
  second.pty().Send("q");
  EXPECT_EQ(second.pty().WaitExit(), 0);
  std::error_code ec;
  std::filesystem::remove_all(b, ec);
}

}  // namespace
