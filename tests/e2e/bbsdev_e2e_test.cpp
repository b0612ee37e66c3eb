// The built vanto started as today's BBS packages start it: BBSDEV.DRP named
// by BBSDEV_DRP (with no argument, or with /V) or by --bbsdev, the caller on
// a telnet socket or on standard I/O; and a caller the BBS names no way at all.
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

std::string UtcStamp(int64_t secondsFromNow) {
  const time_t t = time(nullptr) + static_cast<time_t>(secondsFromNow);
  tm u{};
  gmtime_r(&t, &u);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &u);
  return text;
}

struct Caller {
  std::string comm = "socket";
  int socket = -1;
  std::string alias = "Zo\xC3\xAB";
  std::string key = "b5e1c0de-0042";
  int width = 80, height = 25;
};

// BBSDEV.DRP as ENiGMA 1/2 writes it: 45 minutes and a half left.
std::string BbsDev(const Caller& c) {
  const std::vector<std::string> lines = {
      "1.0", c.comm, c.socket >= 0 ? std::to_string(c.socket) : "", c.alias, c.key, std::to_string(c.width),
      std::to_string(c.height), "Y", "N", "", UtcStamp(45 * 60 + 30), "CP437", "en-US", "ENiGMA\xC2\xBD",
      "Xibalba BBS", "NuSkooler", "30", "1", "Y"};
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

class BbsDevE2E : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> console;
  std::unique_ptr<CallerEnd> caller;

  // A telnet caller on a socket pair; the door is started with `args` and,
  // unless `byOption`, BBSDEV_DRP naming the file.
  void StartSocketCall(Caller c, const std::vector<std::string>& args, bool byVariable = true, bool telnet = true) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CloseOnExec(pair[0]);
    c.socket = pair[1];
    dir.Write("BBSDEV.DRP", BbsDev(c));
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    if (byVariable) options.env.push_back("BBSDEV_DRP=" + dir.File("BBSDEV.DRP"));
    console = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
    close(pair[1]);
    caller = std::make_unique<CallerEnd>(pair[0], telnet);
  }

  // From the ANSI question to the lobby, then one game created.
  void IntoLobbyWithAGame() {
    if (dir.Exists("GAMES.DAT")) {
      ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
      caller->Send("y");
      ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
      return;
    }
    ASSERT_EQ(CreateGameFromTheStart(*caller, "andromeda", "Andromeda"), "");
  }
  void Quit() {
    caller->Send("xq");
    ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
    EXPECT_EQ(console->WaitExit(), 0);
  }
  std::string StoredUserName() {
    const std::string planet = dir.Read("GAME1.DAT");
    if (planet.size() < 171) return "";
    return planet.substr(22, static_cast<uint8_t>(planet[21]));
  }
};

TEST_F(BbsDevE2E, VariableAndNoArgumentPlaysUnderTheAliasWithItsTime) {
  StartSocketCall({}, {});
  IntoLobbyWithAGame();
  EXPECT_FALSE(caller->screen().Contains("Enter Name:"));
  // The sysop's status line: the alias and the time the logoff time leaves.
  ASSERT_TRUE(console->WaitForText("Andromeda"));
  EXPECT_NE(console->output().find("[F2] toggle Zo\xC3\xAB"), std::string::npos) << console->output();
  EXPECT_NE(console->output().find("Time:   43.0"), std::string::npos);
  ASSERT_EQ(FoundPlanetInFirstGame(*caller), "");
  Quit();
  EXPECT_EQ(StoredUserName(), "Zo\x89");
  EXPECT_EQ(dir.Read("KEYS.DAT").size(), 187u);  // the key bound at the founding
  EXPECT_NE(dir.Read("VANTO.LOG").find("from=" + dir.path() + " caller="), std::string::npos) << dir.Read("VANTO.LOG");
}

TEST_F(BbsDevE2E, ANewAliasWithTheSameKeyEntersTheSamePlanet) {
  StartSocketCall({}, {"--bbsdev=" + dir.File("BBSDEV.DRP")}, false);
  IntoLobbyWithAGame();
  ASSERT_EQ(FoundPlanetInFirstGame(*caller), "");
  Quit();

  // The BBS account renamed: the same key plays the planet of its bound name.
  Caller renamed;
  renamed.alias = "Zed";
  StartSocketCall(renamed, {"/N:Someone_Else"});
  IntoLobbyWithAGame();
  caller->Send("e");
  ASSERT_TRUE(Shows(*caller, "Select Which Game To Play"));
  caller->Send("\r");
  ASSERT_TRUE(Shows(*caller, "Main Menu")) << "the returning player was not taken to his planet";
  EXPECT_FALSE(caller->screen().Contains("Welcome to Vantorum"));
  Quit();
  EXPECT_EQ(dir.Read("GAME1.DAT").size(), 171u);  // still one planet
  EXPECT_EQ(StoredUserName(), "Zo\x89");
  EXPECT_EQ(dir.Read("KEYS.DAT").size(), 187u);  // no second binding

  // Another account whose alias is the bound name is refused, naming the clash.
  Caller other;
  other.key = "another-account";
  StartSocketCall(other, {});
  EXPECT_TRUE(Shows(*caller, "belongs to another account of Xibalba BBS"));
  EXPECT_EQ(console->WaitExit(), 0);
  EXPECT_FALSE(caller->screen().Contains("Do you have ANSI?"));
  EXPECT_NE(dir.Read("VANTO.LOG").find("end=\"name bound to another account\""), std::string::npos);
}

TEST_F(BbsDevE2E, ScreenBelowEightyByTwentyFourEndsTheCallWithAPlainLine) {
  Caller small;
  small.width = 40;
  small.height = 20;
  StartSocketCall(small, {});
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(console->WaitExit(), 0);
  const std::string& got = caller->data();
  EXPECT_NE(got.find("needs a screen of at least 80 x 24 characters; yours has 40 x 20."), std::string::npos) << got;
  for (char c : got) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
}

// --raw, as a door server starts the door for an rlogin call: not one telnet
// command on the socket, and the client's window-size message is no key.
TEST_F(BbsDevE2E, RawSocketCarriesNoTelnet) {
  StartSocketCall({}, {"--raw"}, true, false);
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send(std::string("\xFF\xFFss\0\x19\0\x50\0\0\0\0", 12));
  ASSERT_EQ(CreateGameFromTheStart(*caller, "andromeda", "Andromeda"), "");
  ASSERT_EQ(FoundPlanetInFirstGame(*caller), "");
  Quit();
  const std::string& got = caller->data();
  for (size_t i = 0; i + 1 < got.size(); ++i)
    ASSERT_FALSE(got[i] == '\xFF' && static_cast<uint8_t>(got[i + 1]) >= 0xF0) << "a telnet command at " << i;
}

// The caller on standard I/O: BBSDEV_DRP with /V, and /V alone.
class BbsDevStdioE2E : public ::testing::Test {
 protected:
  TempDir dir;
  int master = -1, slave = -1;
  std::unique_ptr<DoorProcess> door;
  std::unique_ptr<CallerEnd> caller;

  void SetUp() override { ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    door.reset();
    caller.reset();
    if (slave >= 0) close(slave);
  }
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    CloseOnExec(master);
    DoorProcess::Options options;
    options.directory = dir.path();
    options.env = env;
    options.stdinFd = slave;
    options.stdoutFd = slave;
    door = std::make_unique<DoorProcess>(args, options);
    caller = std::make_unique<CallerEnd>(master, false);
  }
};

TEST_F(BbsDevStdioE2E, VariableWithV) {
  Caller c;
  c.comm = "stdio";
  dir.Write("BBSDEV.DRP", BbsDev(c));
  Start({"/V"}, {"BBSDEV_DRP=" + dir.File("BBSDEV.DRP")});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  caller->Send("q");
  EXPECT_EQ(door->WaitExit(), 0);
  EXPECT_NE(dir.Read("VANTO.LOG").find("caller=Zo\xC3\xAB "), std::string::npos) << dir.Read("VANTO.LOG");
}

// --raw names how a handed-over socket speaks: without one it is start-up
// error 2.
TEST_F(BbsDevStdioE2E, RawWithoutASocketIsStartUpErrorTwo) {
  Caller c;
  c.comm = "stdio";
  dir.Write("BBSDEV.DRP", BbsDev(c));
  Start({"/V", "--raw"}, {"BBSDEV_DRP=" + dir.File("BBSDEV.DRP")});
  EXPECT_EQ(door->WaitExit(15000), 255);
  EXPECT_NE(dir.Read("ERR.LOG").find("ERROR 2\r\n"), std::string::npos) << dir.Read("ERR.LOG");
}

// /V with neither a drop file nor /N: no nameless player. Nothing is written
// but the error's record and the run's line.
TEST_F(BbsDevStdioE2E, NoCallerNameIsStartUpErrorThirtyThree) {
  Start({"/V"}, {});
  EXPECT_EQ(door->WaitExit(15000), 255);
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"ERR.LOG", "VANTO.LOG"}));
  EXPECT_NE(dir.Read("ERR.LOG").find("ERROR 33\r\nNo caller name: give the drop file, BBSDEV_DRP or /N.\r\n"),
            std::string::npos)
      << dir.Read("ERR.LOG");
  EXPECT_NE(dir.Read("VANTO.LOG").find("end=\"error 33\""), std::string::npos) << dir.Read("VANTO.LOG");
  EXPECT_FALSE(caller->screen().Contains("ANSI"));
}

}  // namespace
