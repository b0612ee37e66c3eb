// The game directory shared by two hosts: the same directory of one shared
// volume, mounted at VANTO_HOST_A and at VANTO_HOST_B by two clients of the
// file system (scripts/multihost-test mounts them from two network
// namespaces). VANTO_LOCAL names a local directory for the cost figures.
// Without the two mounts every test skips. The figures print as "FIGURE ...".
//
// The link-cut test cuts host A from the network and back (the commands
// VANTO_CUT_A and VANTO_RESTORE_A); the mount-loss test kills the client of
// host A (VANTO_HOST_A_CLIENT_PID) and so runs alone, last:
// --gtest_filter=*MountLoss*
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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

  void SetUp() override {
    const std::string rootA = Env("VANTO_HOST_A"), rootB = Env("VANTO_HOST_B");
    if (rootA.empty() || rootB.empty()) GTEST_SKIP() << "VANTO_HOST_A and VANTO_HOST_B name no shared mounts";
    std::string tmpl = rootA + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << tmpl;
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
    ASSERT_EQ(held->error, 0);
    EXPECT_EQ(LockSeen(b + file), c.seenB);
    auto asked = TryLock(b + file, c.askB);
    EXPECT_EQ(asked->error == 0, c.granted) << strerror(asked->error);
    if (!c.granted) {
      EXPECT_TRUE(asked->error == EAGAIN || asked->error == EACCES) << strerror(asked->error);
    }
    asked.reset();
    held.reset();
    // Released on close: the other host has it at once.
    EXPECT_EQ(LockSeen(b + file), F_UNLCK);
    EXPECT_EQ(TryLock(b + file, F_WRLCK)->error, 0);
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
  // The game lock as the programs take it (relative to the game directory).
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    if (chdir(a.c_str()) != 0) _exit(1);
    (void)!write(ready[1], TryTakeGameLock(1) ? "y" : "n", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(b);
  EXPECT_TRUE(GameInUse(1));
  EXPECT_FALSE(TryTakeGameLock(1));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(b + "/" + GameLockFileName(1)));  // left behind, stale
  EXPECT_FALSE(GameInUse(1));
  EXPECT_TRUE(TryTakeGameLock(1));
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
  Door door(a);
  ASSERT_TRUE(door.ToLobby());
  door.pty().Send("e\r");
  ASSERT_TRUE(door.Shows("Main Menu"));

  VanturnRun run = RunVanturn(b, {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "Game 1 is in play on another node - waiting up to 1 seconds...\n"
                             "Game 1 is still in play - it is left for the next run.\n"))
      << text;
  {
    TempDir copy;
    std::filesystem::copy_file(b + "/" + kGamesFileName, copy.File(kGamesFileName));
    const auto games = Records<GameRecord>(copy.Read(kGamesFileName));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].turn, 5);
    EXPECT_EQ(games[1].turn, 6);
  }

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
  usleep(15 * 1000 * 1000);  // host A's client back on the network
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
