// The built vanto as a BBS runs it: the caller handed over on a socket through
// DOOR32.SYS, on standard input and output (/V), or on a pseudo-terminal that
// stands in for a serial line (VANTO_COM1). The test plays the caller's
// terminal and reads what it gets through the screen model; the sysop's
// console is a pseudo-terminal of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

const std::string IAC = "\xFF", WILL = "\xFB", WONT = "\xFC", DO = "\xFD", DONT = "\xFE";
const std::string ECHO_ = "\x01", SGA = "\x03", BINARY = std::string(1, '\0'), TTYPE = "\x18", NAWS = "\x1F";
const std::string kUp = "\x1b[A", kDown = "\x1b[B";

::testing::AssertionResult Shows(PtyProcess& console, std::string_view text, int timeoutMs = 5000) {
  if (console.WaitForText(text, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the sysop sees no \"" << text << "\" on\n" << console.screen().Dump();
}

class LineE2E : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> console;  // the sysop's screen
  std::unique_ptr<CallerEnd> caller;

  // A telnet caller on a socket pair, handed over through DOOR32.SYS.
  void StartSocketCall(const std::vector<std::string>& extra = {}) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CloseOnExec(pair[0]);
    dir.Write("door32.sys", Door32(2, pair[1]));
    std::vector<std::string> args = {"/T:" + dir.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    StartConsole(args, {});
    close(pair[1]);  // the door's end is the door's alone now
    caller = std::make_unique<CallerEnd>(pair[0], true);
  }
  void StartConsole(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = env;
    options.env.push_back("VANTO_SEED=4711");
    console = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
  }
};

TEST_F(LineE2E, SocketCallWithTelnetNegotiationArrowKeysAndDel) {
  StartSocketCall();
  // The door offers character mode and answers what the caller's client asks.
  caller->Send(IAC + DO + ECHO_ + IAC + DO + SGA + IAC + WILL + TTYPE + IAC + WILL + NAWS + IAC + DO + BINARY +
               IAC + WILL + BINARY);
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  // The answers come as the door reads the caller's commands, which may be
  // after the question is on the screen: they are waited for.
  const std::string& got = caller->commands();
  const std::string expected[] = {IAC + WILL + ECHO_, IAC + WILL + SGA,    IAC + DONT + TTYPE,
                                  IAC + DONT + NAWS,  IAC + WILL + BINARY, IAC + DO + BINARY};
  caller->WaitFor([&](const ScreenModel&) {
    for (const std::string& e : expected)
      if (got.find(e) == std::string::npos) return false;
    return true;
  });
  for (const std::string& e : expected) EXPECT_NE(got.find(e), std::string::npos) << static_cast<int>(e.back() & 0xFF);
  EXPECT_FALSE(caller->screen().Contains("Enter Name:"));  // the drop file named the caller

  // An arrow key, DEL and a subnegotiation are no answer; ENTER as CR LF is a yes.
  caller->Send(kUp + "\x7f" + IAC + "\xFA" + NAWS + std::string("\0P\0\x18", 4) + IAC + "\xF0" + "\r\n");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  EXPECT_TRUE(Shows(*console, "Quit Vanto"));
  // The cursor keys move the lobby's cursor as 8 and 2 do.
  caller->Send(kDown);
  caller->Drain(200);
  caller->Send(kUp + kUp);  // from row 2 up past the top: wraps to the last row
  caller->Drain(200);
  caller->Send("\r");  // ENTER on the Q row quits
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(console->WaitExit(), 0);
  EXPECT_TRUE(caller->WaitClosed());

  // The sysop saw the status line; the caller never got it.
  EXPECT_EQ(caller->data().find("[F2]"), std::string::npos);
  EXPECT_NE(console->output().find("[F2] toggle Neo, John Smith"), std::string::npos);
}

// Arrows and the other cursor keys in the name fields: the game, planet and
// leader names store only the typed letters ("Arrowgame44" before).
TEST_F(LineE2E, CursorKeysTypeNothingIntoNames) {
  const std::string left = "\x1b[D", right = "\x1b[C", home = "\x1b[H", end = "\x1b[F";
  StartSocketCall();
  ASSERT_EQ(CreateGameFromTheStart(*caller, "arrow" + left + left + "game", "Arrowgame"), "");
  const std::pair<std::string, const char*> steps[] = {
      {"e", "Select Which Game To Play"},
      {"\r", "Welcome to Vantorum"},
      {"te" + kUp + kDown + right + "rra\r", "Now you need to choose a name that"},
      {"boss" + home + end + "\x1b[5~\x1b[6~" + "man\r", "A Aborts - Any Other Key Enters Game"},
      {"g", "Quick Game Background"},
      {" ", "Each planet has a"},
      {" ", "Starting Statistics"},
      {" ", "Main Menu"},
  };
  for (const auto& [keys, shown] : steps) {
    caller->Send(keys);
    ASSERT_TRUE(Shows(*caller, shown));
  }
  caller->Send("xq");
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(console->WaitExit(), 0);
  const std::string game = dir.Read("GAMES.DAT"), planet = dir.Read("GAME1.DAT");
  ASSERT_GE(planet.size(), 171u);
  EXPECT_EQ(game.substr(1, static_cast<uint8_t>(game[0])), "Arrowgame");
  EXPECT_EQ(planet.substr(62, static_cast<uint8_t>(planet[61])), "Terra");
  EXPECT_EQ(planet.substr(1, static_cast<uint8_t>(planet[0])), "Bossman");
}

TEST_F(LineE2E, CallerHangingUpMidScreenEndsTheRun) {
  StartSocketCall();
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  caller->Close();
  EXPECT_TRUE(Shows(*console, "Carrier Dropped."));
  EXPECT_EQ(console->WaitExit(), 0);
  EXPECT_TRUE(console->screen().Contains("Returning control to BBS."));
}

TEST_F(LineE2E, HangUpSignalIsALostCarrier) {
  StartSocketCall();
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  console->Signal(SIGHUP);
  EXPECT_TRUE(Shows(*console, "Carrier Dropped."));
  EXPECT_EQ(console->WaitExit(), 0);
}

TEST_F(LineE2E, CallerHangingUpInAGameLeavesItSavedAndUnlocked) {
  StartSocketCall();
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  caller->Send("sd");
  ASSERT_TRUE(Shows(*caller, "Enter Game Name:"));
  caller->Send("andromeda\r");
  ASSERT_TRUE(Shows(*caller, "Andromeda"));
  ASSERT_EQ(FoundPlanetInFirstGame(*caller), "");
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  caller->Close();
  EXPECT_TRUE(Shows(*console, "Carrier Dropped."));
  EXPECT_EQ(console->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));  // the game is free for the next caller
  EXPECT_EQ(dir.Read("GAME1.DAT").size(), 171u);  // the planet is kept
}

TEST_F(LineE2E, Door32HandleThatIsNoSocket) {
  dir.Write("DOOR32.SYS", Door32(2, -1));
  StartConsole({"/T:" + dir.path()}, {});
  EXPECT_TRUE(Shows(*console, "Error in " + dir.path() + "/DOOR32.SYS.  Check implementation."));
  EXPECT_EQ(console->WaitExit(15000), 255);
}

// The caller on a pseudo-terminal as standard input and output, the way BBS
// packages run a stdio door; standard error goes to a pipe (the BBS's log).
class StdioE2E : public ::testing::Test {
 protected:
  TempDir dir;
  int master = -1, slave = -1, errPipe[2] = {-1, -1};
  std::unique_ptr<DoorProcess> door;
  std::unique_ptr<CallerEnd> caller;

  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    CloseOnExec(master);
    ASSERT_EQ(pipe(errPipe), 0);
    CloseOnExec(errPipe[0]);
  }
  void TearDown() override {
    door.reset();
    caller.reset();
    for (int fd : {slave, errPipe[0], errPipe[1]})
      if (fd >= 0) close(fd);
  }
  void Start(const std::vector<std::string>& args) {
    DoorProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    options.stdinFd = slave;
    options.stdoutFd = slave;
    options.stderrFd = errPipe[1];
    door = std::make_unique<DoorProcess>(args, options);
    close(errPipe[1]);
    errPipe[1] = -1;
    caller = std::make_unique<CallerEnd>(master, false);
  }
};

TEST_F(StdioE2E, CallerOnStandardInputAndOutput) {
  dir.Write("door32.sys", Door32(0, 0));  // BBS packages write comm type 0 for stdio doors
  Start({"/T:" + dir.path(), "/V"});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");  // no line end: the terminal is in raw mode now
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  caller->Send("q");
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(door->WaitExit(), 0);
  // Nothing but the game: no status line, no local console on the caller's screen.
  EXPECT_EQ(caller->data().find("[F2]"), std::string::npos);
  EXPECT_EQ(ReadAll(errPipe[0], 200), "");
  // The BBS's terminal has its settings back.
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
}

TEST_F(StdioE2E, FatalErrorReportGoesToStandardError) {
  Start({"/X:99", "/V"});
  EXPECT_EQ(door->WaitExit(15000), 255);
  std::string report = ReadAll(errPipe[0], 500);
  EXPECT_NE(report.find("ERROR 12"), std::string::npos) << report;
  EXPECT_NE(report.find("Hall of Fame limit out of range, must be in 1-19."), std::string::npos);
  caller->Drain(100);
  EXPECT_EQ(caller->data(), "");  // the caller saw nothing of it
}

// The I/O error stop's report goes to standard error, and to the caller too,
// who would otherwise be dropped without a word.
TEST_F(StdioE2E, IoErrorStopIsReportedToTheCaller) {
  ASSERT_EQ(mkdir(dir.File("GAMES.DAT").c_str(), 0755), 0);  // no file the lobby can read
  Start({"/V", "/N:Sam"});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  const int code = door->WaitExit();
  EXPECT_NE(code, 0);
  const std::string report = "Runtime error " + std::to_string(code) + ": ";
  EXPECT_TRUE(caller->WaitForText(report)) << caller->screen().Dump();
  EXPECT_NE(ReadAll(errPipe[0], 500).find(report), std::string::npos);
  EXPECT_NE(dir.Read("VANTO.LOG").find(" end=\"error " + std::to_string(code) + "\"\n"), std::string::npos)
      << dir.Read("VANTO.LOG");
}

TEST_F(StdioE2E, CallerHangingUpEndsTheRun) {
  Start({"/V", "/N:Sam"});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Close();  // the BBS's pseudo-terminal goes away
  EXPECT_EQ(door->WaitExit(), 0);
}

// A pseudo-terminal pair standing in for the serial line: the master end is
// the caller's modem, the slave end is the device VANTO_COM1 names.
class SerialE2E : public ::testing::Test {
 protected:
  TempDir dir;
  int master = -1, slave = -1;
  char device[256] = {};
  std::unique_ptr<PtyProcess> console;
  std::unique_ptr<CallerEnd> caller;

  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, device, nullptr, nullptr), 0);
    CloseOnExec(master);
    CloseOnExec(slave);
  }
  void TearDown() override {
    console.reset();
    caller.reset();
    if (slave >= 0) close(slave);
  }
  void Start(const std::vector<std::string>& args) {
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711", std::string("VANTO_COM1=") + device};
    console = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
    caller = std::make_unique<CallerEnd>(master, false);
  }
};

TEST_F(SerialE2E, DoorSysCallOnVantoCom1) {
  dir.Write("DOOR.SYS", "JOHN SMITH\r\n1\r\n\r\n45\r\n");
  Start({"/D:" + dir.path()});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("\x1b[B" "y");  // the cursor key is ignored here, as every other key
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  console->Send("\x1bOQ\x1bOQ");  // F2 twice: the status line names the driver
  EXPECT_TRUE(Shows(*console, "Internal Comm Active"));
  caller->Send("q");
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(console->WaitExit(), 0);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);  // leaving the door keeps the call
}

TEST_F(SerialE2E, SerialDescriptorHandedOverThroughDoor32) {
  // The BBS holds the line open and hands the descriptor to the door.
  fcntl(slave, F_SETFD, 0);
  dir.Write("DOOR32.SYS", Door32(1, slave));
  Start({"/T:" + dir.path()});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  console->Send("\x1bOQ\x1bOQ");  // F2 twice: the status line names the driver
  EXPECT_TRUE(Shows(*console, "Serial handle " + std::to_string(slave)));
  caller->Close();
  EXPECT_TRUE(Shows(*console, "Carrier Dropped."));
  EXPECT_EQ(console->WaitExit(), 0);
}

TEST_F(SerialE2E, PcboardSysAfterALostCallAndAfterANormalEnd) {
  std::string pcb(128, '\0');
  pcb.replace(0, 9, "-1 0 -1 0");
  pcb.replace(84, 10, "JOHN SMITH");
  pcb[109] = 60;
  pcb[125] = 1;  // COM1
  for (bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "lost call" : "normal end");
    dir.Write("PCBOARD.SYS", pcb);
    Start({"/P:" + dir.path()});
    ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
    if (hangUp) {
      caller->Close();
      EXPECT_TRUE(Shows(*console, "Carrier Dropped."));
    } else {
      caller->Send("n");
    }
    EXPECT_EQ(console->WaitExit(), 0);
    EXPECT_EQ(dir.Read("PCBOARD.SYS"), hangUp ? pcb.substr(0, 9) + std::string(119, ' ') : pcb);
    if (hangUp) break;
    // A fresh modem for the next call.
    caller.reset();
    close(slave);
    ASSERT_EQ(openpty(&master, &slave, device, nullptr, nullptr), 0);
    CloseOnExec(master);
    CloseOnExec(slave);
  }
}

}  // namespace
