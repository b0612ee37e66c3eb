// The set-ups of SYSOP.DOC, each played through by a stand-in that does what
// that kind of BBS does: the game directory is the door's working directory,
// the drop file lies in a node directory of its own, and the caller's screen
// is read through the screen model.
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

template <class Terminal>
::testing::AssertionResult Sees(Terminal& t, std::string_view text, int timeoutMs = 5000) {
  if (t.WaitForText(text, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the caller sees no \"" << text << "\" on\n" << t.screen().Dump();
}

// A step of a visit: the keys sent and what the caller sees afterwards.
struct Step {
  std::string_view keys, then;
};

// A first visit: a new game, a planet founded in it, back to the lobby.
constexpr Step kFoundAPlanet[] = {
    {"sd", "Enter Game Name:"},
    {"andromeda\r", "Andromeda"},
    {"e", "Select Which Game To Play"},
    {"\r", "Welcome to Vantorum"},
    {"terra\r", "Now you need to choose a name that"},
    {"bossman\r", "A Aborts - Any Other Key Enters Game"},
    {"g", "Quick Game Background"},
    {" ", "Each planet has a"},
    {" ", "Starting Statistics"},
    {" ", "Main Menu"},
    {"x", "Enter A Game"},
};

template <class Terminal>
void FoundAPlanet(Terminal& t) {
  for (const Step& step : kFoundAPlanet) {
    t.Send(step.keys);
    ASSERT_TRUE(Sees(t, step.then));
  }
}

// The ANSI question answered with one key, up to the lobby.
template <class Terminal>
void ToLobby(Terminal& t) {
  ASSERT_TRUE(Sees(t, "Do you have ANSI? (Y/n)"));
  t.Send("y");
  ASSERT_TRUE(Sees(t, "Quit Vanto"));
}

template <class Terminal>
void QuitDoor(Terminal& t) {
  t.Send("q");
  ASSERT_TRUE(Sees(t, "Vantorum 0.92"));
}

// The user name game 1 lists in its first slot (GAMES.DAT: the user names
// from byte 35, a length byte and 39 characters each).
std::string FirstPlayerOf(const TempDir& dir) {
  const std::string games = dir.Read("GAMES.DAT");
  constexpr size_t kUserNames = 35;
  if (games.size() < kUserNames + 40) return {};
  const size_t length = static_cast<unsigned char>(games[kUserNames]);
  return games.substr(kUserNames + 1, std::min<size_t>(length, 39));
}

// The node's drop-file directory and the game directory, apart as on a BBS.
struct BbsDirectories {
  TempDir game, node;
};

// A Node.js BBS runs a stdio door under a pseudo-terminal of its own (the
// door's standard input, output and error, and its controlling terminal) and
// writes DOOR32.SYS with comm type 2 and handle -1: `vanto /T:node /V`, the
// door command line of SYSOP.DOC's ENiGMA 1/2 and Talisman entries.
TEST(Recipe, NodeStyleStdioDoorUnderAPseudoTerminal) {
  BbsDirectories dirs;
  dirs.node.Write("door32.sys", Door32(2, -1, "Neo"));
  PtyProcess::Options options;
  options.directory = dirs.game.path();
  options.utf8 = false;  // the caller's terminal gets code page 437
  {
    PtyProcess door(VANTO_BIN, {"/T:" + dirs.node.path(), "/V"}, options);
    ToLobby(door);
    FoundAPlanet(door);
    QuitDoor(door);
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_FALSE(door.screen().Contains("[F2]"));  // no sysop's status line for the caller
  }
  // The alias of DOOR32.SYS is who the caller is: the next visit finds him.
  EXPECT_EQ(FirstPlayerOf(dirs.game), "Neo");
  PtyProcess again(VANTO_BIN, {"/T:" + dirs.node.path(), "/V"}, options);
  ToLobby(again);
  EXPECT_EQ(again.screen().Text(64, 8, 3), "Yes");  // "In Game" of game 1
  QuitDoor(again);
  EXPECT_EQ(again.WaitExit(), 0);
}

// Standard error is the caller's terminal too under such a BBS: a start-up
// error's report reaches the caller.
TEST(Recipe, NodeStyleStartUpErrorReachesTheCallersTerminal) {
  BbsDirectories dirs;
  PtyProcess::Options options;
  options.directory = dirs.game.path();
  options.utf8 = false;
  PtyProcess door(VANTO_BIN, {"/T:" + dirs.node.path() + "/missing", "/V"}, options);
  ASSERT_TRUE(Sees(door, "ERROR 9", 10000));
  EXPECT_EQ(door.WaitExit(15000), 255);
  EXPECT_TRUE(dirs.game.Exists("ERR.LOG"));
}

// A loopback TCP connection: the caller's end and the BBS's end.
struct TcpCall {
  int caller = -1, bbs = -1;
  TcpCall() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a);
    bbs = accept(listener, nullptr, nullptr);  // inheritable: the door gets it
    close(listener);
  }
  ~TcpCall() {
    if (bbs >= 0) close(bbs);
  }
};

// A telnet BBS hands the caller's socket to the door through DOOR32.SYS
// (`vanto /T:node`) and takes the call back when the door ends: the door
// command line of SYSOP.DOC's Synchronet and Mystic entries.
TEST(Recipe, SocketHandedOverThroughDoor32AndBackToTheBbs) {
  BbsDirectories dirs;
  TcpCall call;
  ASSERT_GE(call.caller, 0);
  ASSERT_GE(call.bbs, 0);
  dirs.node.Write("DOOR32.SYS", Door32(2, call.bbs, "Neo"));
  const int flagsBefore = fcntl(call.bbs, F_GETFL);
  CallerEnd caller(call.caller, true);
  DoorProcess::Options options;
  options.directory = dirs.game.path();
  DoorProcess door({"/T:" + dirs.node.path()}, options);
  ToLobby(caller);
  QuitDoor(caller);
  EXPECT_EQ(door.WaitExit(), 0);
  // The BBS still holds a working socket, in the mode it handed over.
  EXPECT_EQ(fcntl(call.bbs, F_GETFL), flagsBefore);
  const std::string back = "\r\nBack at the BBS main menu\r\n";
  ASSERT_EQ(write(call.bbs, back.data(), back.size()), static_cast<ssize_t>(back.size()));
  ASSERT_TRUE(Sees(caller, "Back at the BBS main menu"));
  caller.Send("m");
  char got = 0;
  ASSERT_EQ(read(call.bbs, &got, 1), 1);
  EXPECT_EQ(got, 'm');
}

// The long DOOR.SYS of 52 lines that today's packages write, for a door run
// on its standard input and output: `vanto /S:node /V`.
std::string LongDoorSys() {
  const char* lines[52] = {
      "COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "John Smith", "Springfield", "555-555-5555",
      "555-555-5555", "SECRET", "100", "5", "12/18/26", "2700", "45", "GR", "24", "N", "1", "1", "12/31/99",
      "7", "Z", "0", "0", "0", "9999", "01/01/70", "/bbs/", "/bbs/", "Sysop", "Neo", "00:05", "Y", "Y", "Y",
      "7", "0", "12/18/26", "20:00", "20:00", "32768", "0", "0", "0", "Comment", "0", "0"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

TEST(Recipe, NativeStdioDoorWithTheLongDoorSys) {
  BbsDirectories dirs;
  dirs.node.Write("DOOR.SYS", LongDoorSys());
  int master = -1, slave = -1, errPipe[2] = {-1, -1};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  CloseOnExec(master);
  ASSERT_EQ(pipe(errPipe), 0);
  CloseOnExec(errPipe[0]);
  DoorProcess::Options options;
  options.directory = dirs.game.path();
  options.stdinFd = options.stdoutFd = slave;
  options.stderrFd = errPipe[1];
  DoorProcess door({"/S:" + dirs.node.path(), "/V"}, options);
  close(errPipe[1]);
  CallerEnd caller(master, false);
  ToLobby(caller);
  FoundAPlanet(caller);
  QuitDoor(caller);
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(ReadAll(errPipe[0], 200), "");
  // Line 10, the caller's name, is who the caller is (not the alias of line 36).
  EXPECT_EQ(FirstPlayerOf(dirs.game), "John Smith");
  close(slave);
  close(errPipe[0]);
}

// No BBS at all, for trying the door out: socat listens and runs the door on
// a pseudo-terminal for each connection; a real telnet client calls.
TEST(Recipe, SocatTelnetListenerWithATelnetClient) {
  if (access("/usr/bin/socat", X_OK) != 0 || access("/usr/bin/telnet", X_OK) != 0)
    GTEST_SKIP() << "socat and telnet are needed";
  TempDir game;
  const int port = FreePort();
  DoorProcess::Options options;
  options.program = "/usr/bin/socat";
  options.directory = game.path();
  DoorProcess socat({"TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                     std::string("EXEC:\"") + VANTO_BIN + " /9 /NTester /V\",pty,raw,echo=0"},
                    options);
  ASSERT_TRUE(WaitListening(port));

  PtyProcess::Options client;
  client.utf8 = false;
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    PtyProcess telnet("/usr/bin/telnet", {"127.0.0.1", std::to_string(port)}, client);
    ASSERT_TRUE(Sees(telnet, "Do you have ANSI? (Y/n)"));
    // Nobody negotiates character mode here: the client sends a line at a
    // time, and its CR LF is one ENTER (a yes).
    telnet.Send("\r");
    ASSERT_TRUE(Sees(telnet, "Quit Vanto"));
    EXPECT_TRUE(telnet.screen().Contains("Available Games"));
    telnet.Send("q\r");
    ASSERT_TRUE(Sees(telnet, "Vantorum 0.92"));
    EXPECT_TRUE(Sees(telnet, "Connection closed by foreign host."));
    EXPECT_EQ(telnet.WaitExit(5000), 0);
  }
  socat.Stop();
}

}  // namespace
