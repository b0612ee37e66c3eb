// The built programs as an ordinary user, the way a BBS package runs them:
// a drop directory the door may only read, lock files left by runs as another
// user, lock files nobody can take. The tests run as root here and in CI, so
// each program is started as the user nobody (support/ordinary_user.h).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "line_support.h"
#include "lobby_support.h"
#include "support/ordinary_user.h"
#include "vanturn_fixture.h"

namespace lobby_e2e {
namespace {

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(directory)) names.insert(e.path().filename().string());
  return names;
}

// A stdio door (/V) started as an ordinary user in the data directory, its
// caller on a socket, its standard error on a pipe.
class OrdinaryUser : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<DoorProcess> door;
  std::unique_ptr<CallerEnd> caller;
  int errRead = -1;

  void SetUp() override {
    if (const std::string why = OrdinaryUserProblem(); !why.empty()) GTEST_SKIP() << why;
    SetMode(dir.path(), 0777);
  }
  void TearDown() override {
    door.reset();
    caller.reset();
    if (errRead >= 0) close(errRead);
    SetMode(dir.path(), 0755);  // so the directory can be removed
  }
  void Start(const std::vector<std::string>& args) {
    int pair[2], err[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(pipe(err), 0);
    CloseOnExec(pair[0]);
    CloseOnExec(err[0]);
    DoorProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    options.stdinFd = options.stdoutFd = pair[1];
    options.stderrFd = err[1];
    options.ordinaryUser = true;
    door = std::make_unique<DoorProcess>(args, options);
    close(pair[1]);
    close(err[1]);
    errRead = err[0];
    caller = std::make_unique<CallerEnd>(pair[0], false);
  }
  // A caller named on the command line (/9) answers the ANSI question and
  // reaches the lobby.
  void ReachLobby(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(Start({"/9", "/V", "/N:" + name}));
    ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
    caller->Send("y");
    ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  }
  // From the lobby into the first game listed and back out to the lobby.
  void PlayFirstGameAndLeave() {
    caller->Send("e\r");
    ASSERT_TRUE(Shows(*caller, "Main Menu"));
    caller->Send("x");
    ASSERT_TRUE(Shows(*caller, "Enter A Game"));
  }
};

// DOOR32.SYS as packages write it, upper case, where the table says
// Door32.Sys: found, and nothing made in the BBS's directory to look for it.
TEST_F(OrdinaryUser, DropFileInAnyCaseInADirectoryTheDoorMayOnlyRead) {
  for (unsigned mode : {0555u, 0777u}) {
    SCOPED_TRACE(mode);
    const std::string drop = dir.File(mode == 0555u ? "readonly" : "writable");
    ASSERT_EQ(mkdir(drop.c_str(), 0755), 0);
    std::ofstream(drop + "/DOOR32.SYS", std::ios::binary) << Door32(0, 0);
    SetMode(drop + "/DOOR32.SYS", 0444);
    SetMode(drop, mode);
    const long long before = ModifiedNs(drop);
    Start({"/T:" + drop, "/V"});
    ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
    caller->Close();
    EXPECT_EQ(door->WaitExit(), 0);
    EXPECT_EQ(Names(drop), std::set<std::string>{"DOOR32.SYS"});
    EXPECT_EQ(ModifiedNs(drop), before);  // no file was created and removed there
    SetMode(drop, 0755);
  }
}

// The game's lock file left by a run as another user: taken over where the
// data directory allows it; where it does not, a named error, not "in use".
TEST_F(OrdinaryUser, AnotherUsersGameLock) {
  WritePlayedGame(dir);
  for (const char* name : {"GAMES.DAT", "GAME1.DAT"}) SetMode(dir.File(name), 0666);
  dir.Write("GAME1.USE", "");
  SetMode(dir.File("GAME1.USE"), 0444);

  ASSERT_NO_FATAL_FAILURE(ReachLobby("Tester"));
  ASSERT_NO_FATAL_FAILURE(PlayFirstGameAndLeave());
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  caller->Send("q");
  EXPECT_EQ(door->WaitExit(), 0);

  // Now a stale lock in a data directory the door may not write.
  dir.Write("GAME1.USE", "");
  SetMode(dir.File("GAME1.USE"), 0444);
  dir.Write("ERR.LOG", "");
  SetMode(dir.File("ERR.LOG"), 0666);
  SetMode(dir.path(), 0555);
  ASSERT_NO_FATAL_FAILURE(ReachLobby("Tester"));
  caller->Send("e\r");
  EXPECT_EQ(door->WaitExit(), 5);
  const std::string named =
      "Lock file " + dir.File("GAME1.USE") + " cannot be opened for writing, nor replaced: Permission denied.";
  const std::string report = ReadAll(errRead, 500);
  EXPECT_NE(report.find(named), std::string::npos) << report;
  EXPECT_NE(report.find("Runtime error 5"), std::string::npos) << report;
  EXPECT_NE(dir.Read("ERR.LOG").find(named), std::string::npos) << dir.Read("ERR.LOG");
  EXPECT_FALSE(caller->screen().Contains("in use"));
}

// VANTURN.LCK and a game lock left by another user's run: a stale run lock is
// taken over; one that can be neither opened nor replaced is named, and the
// run ends non-zero instead of reporting another run.
TEST_F(OrdinaryUser, VanturnLocksOfAnotherUser) {
  GameFixture g("Single", 5, 1, 1);
  WriteGames(dir, {g});
  for (const char* name : {"GAMES.DAT", "GAME1.DAT"}) SetMode(dir.File(name), 0666);
  dir.Write("VANTURN.LCK", "");
  SetMode(dir.File("VANTURN.LCK"), 0444);
  const std::vector<std::string> quick = {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234", "VANTURN_LOCK_WAIT=1"};

  VanturnRun run = RunVanturn(dir.path(), quick, 60000, true);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(dir.Exists("VANTURN.LCK"));  // replaced by one of its own, left in place
  EXPECT_EQ(Records<GameRecord>(dir.Read(kGamesFileName))[0].turn, 6);

  struct Case {
    const char* what;
    const char* lockFile;
  };
  for (const Case& c : {Case{"run lock", "VANTURN.LCK"}, Case{"game lock", "GAME1.USE"}}) {
    SCOPED_TRACE(c.what);
    SetMode(dir.path(), 0777);
    std::filesystem::remove(dir.File("VANTURN.LCK"));
    dir.Write("VANTURN.LCK", "");
    SetMode(dir.File("VANTURN.LCK"), std::string(c.lockFile) == "VANTURN.LCK" ? 0444 : 0666);
    if (std::string(c.lockFile) == "GAME1.USE") {
      dir.Write("GAME1.USE", "");
      SetMode(dir.File("GAME1.USE"), 0444);
    }
    SetMode(dir.path(), 0555);
    run = RunVanturn(dir.path(), quick, 60000, true);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.exitCode, 125) << "could not become an ordinary user";
    const std::string text = PlainText(run.output);
    EXPECT_NE(text.find("Lock file " + dir.File(c.lockFile) + " cannot be opened for writing, nor replaced"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("already running"), std::string::npos) << text;
    EXPECT_EQ(Records<GameRecord>(dir.Read(kGamesFileName))[0].turn, 6);  // nothing done
  }
  SetMode(dir.path(), 0755);
}

// vanturn and vantool new run as root (a careless cron line, a sysop's
// shell) in a directory another account owns: every file they create or
// replace is that account's, and a caller as that account then plays and bids.
TEST_F(OrdinaryUser, RunsAsRootLeaveTheDirectorysOwnerItsFiles) {
  const passwd* account = getpwnam("nobody");
  if (geteuid() != 0 || !account) GTEST_SKIP() << "needs root and the account nobody";
  const uid_t nobodyUid = account->pw_uid;
  const gid_t nobodyGid = account->pw_gid;
  GameFixture g("Andromeda", 3, 1, 1);
  WriteGames(dir, {g});
  std::filesystem::create_directory(dir.File("bulletins"));
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    ASSERT_EQ(lchown(e.path().c_str(), nobodyUid, nobodyGid), 0);
  ASSERT_EQ(chown(dir.path().c_str(), nobodyUid, nobodyGid), 0);
  SetMode(dir.path(), 0755);  // only its owner (and root) may write it

  const VanturnRun run =
      RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234", "VANTO_BULLETINS=bulletins"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string tool = std::string("cd ") + dir.path() + " && " VANTOOL_BIN " new Bootes >/dev/null 2>&1";
  ASSERT_EQ(std::system(tool.c_str()), 0);
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    struct stat st {};
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobodyUid) << e.path();
    EXPECT_EQ(st.st_gid, nobodyGid) << e.path();
    EXPECT_EQ(st.st_mode & 0600, 0600u) << e.path();
  }
  // vantool check finds nothing the directory's owner may not read or write.
  auto check = [&] {
    std::string out;
    FILE* p = popen(("cd " + dir.path() + " && " VANTOOL_BIN " check 2>&1").c_str(), "r");
    for (int c; p && (c = fgetc(p)) != EOF;) out += static_cast<char>(c);
    if (p) pclose(p);
    return out;
  };
  EXPECT_EQ(check().find("the directory's owner"), std::string::npos) << check();

  ASSERT_NO_FATAL_FAILURE(ReachLobby("User Andplanet1"));
  caller->Send("e");
  ASSERT_TRUE(Shows(*caller, "Select Which Game To Play"));
  caller->Send("\r");
  ASSERT_TRUE(Shows(*caller, "Main Menu"));
  caller->Send("e");
  ASSERT_TRUE(Shows(*caller, "Empire Menu"));
  caller->Send("a");
  ASSERT_TRUE(Shows(*caller, "High Bidder"));
  caller->Send("b");
  ASSERT_TRUE(Shows(*caller, "Your Bid:"));
  caller->Send("6\r");
  ASSERT_TRUE(Shows(*caller, "High Bidder: Andplanet1")) << caller->screen().Dump();
  caller->Close();
  EXPECT_EQ(door->WaitExit(), 0) << ReadAll(errRead, 500);
  EXPECT_EQ(Records<AuctionRecord>(dir.Read(AuctionFileName(1)))[0].highBidder, 1);

  // A file left as root's, as a run before this release left them: named.
  ASSERT_EQ(chown(dir.File(AuctionFileName(1)).c_str(), 0, 0), 0);
  SetMode(dir.File(AuctionFileName(1)), 0644);
  EXPECT_NE(check().find("AUCT1.DAT: owned by root with mode 0644: nobody, the directory's owner, cannot write it"),
            std::string::npos)
      << check();
  SetMode(dir.path(), 0777);
  ASSERT_EQ(chown(dir.path().c_str(), 0, 0), 0);
}

// A caller's door run as nobody in a directory anyone may write that another
// account (daemon) owns: the file the door leaves (the log it creates), the
// directory's owner may still read and write.
TEST_F(OrdinaryUser, AnotherAccountLeavesFilesTheDirectorysOwnerMayWrite) {
  const passwd* owner = getpwnam("daemon");
  if (!owner) GTEST_SKIP() << "needs the account daemon";
  WritePlayedGame(dir);
  for (const char* name : {"GAMES.DAT", "GAME1.DAT"}) {
    ASSERT_EQ(chown(dir.File(name).c_str(), owner->pw_uid, owner->pw_gid), 0);
    SetMode(dir.File(name), 0666);
  }
  ASSERT_EQ(chown(dir.path().c_str(), owner->pw_uid, owner->pw_gid), 0);

  ASSERT_NO_FATAL_FAILURE(ReachLobby("Tester"));
  ASSERT_NO_FATAL_FAILURE(PlayFirstGameAndLeave());
  caller->Send("q");
  EXPECT_EQ(door->WaitExit(), 0) << ReadAll(errRead, 500);
  ASSERT_TRUE(dir.Exists("VANTO.LOG"));  // made by nobody

  struct stat st {};
  ASSERT_EQ(stat(dir.File("VANTO.LOG").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, OrdinaryUserId());
  EXPECT_EQ(st.st_mode & 0006, 0006u);  // daemon is in no group of nobody's
  ASSERT_EQ(chown(dir.path().c_str(), 0, 0), 0);
}

}  // namespace
}  // namespace lobby_e2e
