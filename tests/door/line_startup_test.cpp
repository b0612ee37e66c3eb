// Start-up with the switches of the modern hand-over (/T, /V) and the serial
// line, through the real command-line parser and OpenComms.
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "door/door_session.h"
#include "door/dropfile.h"
#include "door/serial.h"
#include "door/startup.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_line.h"
#include "support/pty_process.h"
#include "support/screen.h"

namespace {

// Builds an eleven-line DOOR32.SYS in which only the connection type and the handle vary. The
// tests rely on the fixed rest: "John Smith" arrives as callerDetail, "Neo" as userName, and the
// 45 as the minutes.
std::string Door32(const std::string& type, const std::string& handle) {
  return type + "\r\n" + handle + "\r\n38400\r\nSome BBS 1.0\r\n7\r\nJohn Smith\r\nNeo\r\n100\r\n45\r\n1\r\n3\r\n";
}

class LineStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables belong to the whole process, so a port named by the developer's shell or by an
    // earlier test would otherwise decide which serial device a case opens.
    for (int n = 1; n <= 8; ++n) unsetenv(("VANTO_COM" + std::to_string(n)).c_str());
  }
  void TearDown() override {
    for (int n = 1; n <= 8; ++n) unsetenv(("VANTO_COM" + std::to_string(n)).c_str());
    for (int fd : fds_) close(fd);
  }

  // Runs the start-up in a session of its own; -1 when it returned, else the
  // exit code.
  int Run(const std::vector<std::string>& args, bool scriptedLine = false, bool dropFileExitHandler = false) {
    // Restart comes first, because the exit handler and the scripted line below must be attached
    // to the session that DoorStartup then receives.
    door.Restart();
    if (dropFileExitHandler) RegisterDropFileExitHandler(door.session.caller);
    if (scriptedLine) SetRemoteLine(door.session, &line);  // OpenComms then keeps it
    local.clear();
    try {
      DoorStartup(door.session, args);
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return -1;
  }
  // Returns the last line of text in the error log, so earlier records do not matter. For a log
  // ending "x\r\nabc\r\n\r\n" (10 bytes), end is 6, the search back from 5 finds the line end at
  // 1, and substr(3, 3) gives "abc". The message needs a line before it.
  std::string LoggedMessage() {
    std::string log = dir.Read("ERR.LOG");
    if (log.size() < 4) return "";
    size_t end = log.size() - 4;  // the record ends with the message, CR LF, CR LF
    size_t begin = log.rfind("\r\n", end - 1);
    return log.substr(begin + 2, end - begin - 2);
  }
  // Registers a descriptor for closing in TearDown, which runs even when a failed ASSERT leaves
  // the test early.
  int Keep(int fd) {
    fds_.push_back(fd);
    return fd;
  }

  FakeClock clock;
  FakeLine line;
  TempDir dir;
  // Built from clock and dir, so it must stay declared after them; members are initialised in
  // order of declaration.
  DoorRunState door{clock, dir.File("ERR.LOG")};
  std::string& local = door.local;
  std::vector<int> fds_;
};

TEST_F(LineStartupTest, Door32SocketIsARemoteCallOnTheHandedOverSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Keep(pair[0]);
  Keep(pair[1]);
  // The handle travels as decimal text. It is a live descriptor of this process, so the start-up
  // can use it as if it had been inherited from a BBS.
  dir.Write("door32.sys", Door32("2", std::to_string(pair[0])));
  ASSERT_EQ(Run({"/T:" + dir.path()}), -1);
  EXPECT_FALSE(Display.localMode);
  EXPECT_TRUE(Display.mirrorLocal);
  EXPECT_EQ(door.session.caller.userName.str(), "Neo");
  EXPECT_EQ(door.session.caller.callerDetail.str(), "John Smith");
  // The file grants 45 minutes and the start-up leaves two fewer; the drop-file test shows the
  // same step with 60 to 58 and 30 to 28.
  EXPECT_EQ(door.session.caller.minutesAllowed, 43);
  EXPECT_EQ(DriverKind(door.session), kDriverFossil);
  EXPECT_EQ(CommDescription(door.session), " Telnet socket " + std::to_string(pair[0]));
}

TEST_F(LineStartupTest, Door32Errors) {
  dir.Write("Door32.Sys", Door32("2", "-1"));
  struct {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"/T:" + dir.path()}, 5, "Error in " + dir.path() + "/Door32.Sys.  Check implementation."},
      {{"/T:" + dir.path(), "/D"}, 7, "Duplicate directives."},
      {{"/T:" + dir.path() + "/none"}, 9, dir.path() + "/none/ is not a valid path."},
      {{"/T"}, 4, "Unable to find Door32.Sys.  Check implementation or notify Sysop."},
  };
  // Each failure ends with the same exit code, 255, so the logged message is what tells the causes
  // apart.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 255) << c.args[0];
    EXPECT_EQ(LoggedMessage(), c.message) << c.args[0];
  }
}

// /V selects standard input and output, with or without a drop file and in either order with /T.
// The refusal of /L also holds in both orders, and its text names /C and /I although the switch
// given is /V.
TEST_F(LineStartupTest, StdioDoor) {
  dir.Write("DOOR32.SYS", Door32("0", "0"));  // what BBS packages write for a stdio door
  struct {
    std::vector<std::string> args;
    std::string message;  // empty: start-up went through
  } cases[] = {
      {{"/V", "/N:Sam"}, ""},
      {{"/T:" + dir.path(), "/V"}, ""},
      {{"/V", "/T:" + dir.path()}, ""},
      {{"/V", "/L"}, "/L can not be used with either /C or /I"},
      {{"/L", "/V"}, "/L can not be used with either /C or /I"},
      {{"/V", "/V"}, "Duplicate directives."},
  };
  for (const auto& c : cases) {
    // The scripted line keeps the run off the test's own standard input and output, which a /V
    // start would otherwise take as the caller's connection.
    EXPECT_EQ(Run(c.args, true), c.message.empty() ? -1 : 255) << c.args[0];
    if (!c.message.empty()) {
      EXPECT_EQ(LoggedMessage(), c.message);
      continue;
    }
    EXPECT_FALSE(Display.localMode) << c.args[0];
    EXPECT_EQ(CurrentHandOver(door.session), HandOverKind::kStandardIo);
    EXPECT_TRUE(platform::LocalTerminal().discarding());  // no local screen
  }
}

TEST_F(LineStartupTest, DropFilesThroughTheCommandLine) {
  // /R1:dir reads DorInfo1.Def (here written in lower case, as Linux BBS packages do).
  dir.Write("dorinfo1.def", "BBS\r\nSYSOP\r\nX\r\nCOM0\r\n2400\r\n0\r\nJOHN\r\nSMITH\r\nCity\r\n1\r\n30\r\n60\r\n");
  // COM0 makes this a local call, and the two name lines, JOHN and SMITH, are joined with a space.
  ASSERT_EQ(Run({"/R1:" + dir.path()}), -1);
  EXPECT_EQ(door.session.caller.userName.str(), "JOHN SMITH");
  EXPECT_TRUE(Display.localMode);
  EXPECT_EQ(door.session.caller.minutesAllowed, 58);
  // /N after the drop file replaces its name; /Z caps its time.
  ASSERT_EQ(Run({"/R1:" + dir.path(), "/N:Neo_One", "/Z:30"}), -1);
  // The underscore stands for a space, since a blank would split the name on a command line.
  EXPECT_EQ(door.session.caller.userName.str(), "Neo One");
  EXPECT_EQ(door.session.caller.minutesAllowed, 28);
  // The binary layouts keep a name /N gave before them.
  std::string pcb(128, '\0');
  pcb.replace(84, 10, "JOHN SMITH");
  pcb[109] = 60;
  pcb[125] = 'L';
  dir.Write("PCBOARD.SYS", pcb);
  // The order is the reverse of the /R1 case above: here /N comes first, and the name read from
  // the file must not overwrite it.
  ASSERT_EQ(Run({"/N:Neo", "/P:" + dir.path()}), -1);
  EXPECT_EQ(door.session.caller.userName.str(), "Neo");
  EXPECT_TRUE(Display.localMode);
}

// The same file as in StdioDoor, but without /V: type 0 then means a local call with no remote
// line, so it is the switch that turns it into a stdio door.
TEST_F(LineStartupTest, Door32LocalWithoutV) {
  dir.Write("DOOR32.SYS", Door32("0", "0"));
  ASSERT_EQ(Run({"/T:" + dir.path()}), -1);
  EXPECT_TRUE(Display.localMode);
  EXPECT_EQ(CurrentRemoteLine(door.session), nullptr);
}

TEST_F(LineStartupTest, SerialPorts) {
  int master, slave;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  Keep(master);
  Keep(slave);
  dir.Write("DOOR.SYS", "John\r\n2\r\n\r\n30\r\n");
  // openpty reports the path of the slave end, so the start-up opens it by name like a real serial
  // device.
  setenv("VANTO_COM2", name, 1);
  ASSERT_EQ(Run({"/D:" + dir.path()}), -1);
  // Port numbers are counted from 1 in the drop file and from 0 in portIndex: the 2 in DOOR.SYS
  // gives index 1 and the device in VANTO_COM2.
  EXPECT_EQ(door.session.caller.portIndex, 1);
  EXPECT_EQ(CommDescription(door.session), " Internal Comm Active");

  // 5 lies within 1-8, yet it is refused until VANTO_COM5 names a device; the same arguments then
  // succeed.
  EXPECT_EQ(Run({"/C:5", "/N:Sam"}), 255);
  EXPECT_EQ(LoggedMessage(), "Invalid or missing value in /C:n.  'n' should be 1-8");
  setenv("VANTO_COM5", name, 1);
  EXPECT_EQ(Run({"/C:5", "/N:Sam"}), -1) << LoggedMessage();

  setenv("VANTO_COM3", "/dev/no-such-serial", 1);
  EXPECT_EQ(Run({"/C:3", "/N:Sam"}), 255);
  EXPECT_EQ(LoggedMessage(), "Unable to open serial device /dev/no-such-serial.");

  // F+ insists on a FOSSIL connection, and /C:1 hands over none.
  EXPECT_EQ(Run({"F+", "/C:1", "/N:Sam"}), 255);
  EXPECT_EQ(LoggedMessage(), "Unable to find/initialize FOSSIL driver.");
}

TEST_F(LineStartupTest, PcboardSysRewrittenAtTheEndOfALostCall) {
  std::string pcb(128, '\0');
  pcb.replace(0, 9, "-1 0 -1 0");
  pcb.replace(84, 10, "JOHN SMITH");
  pcb[109] = 60;
  pcb[125] = 1;
  // With the carrier up the file must stay as it was. After a lost call only the first 9 bytes
  // survive, followed by 119 spaces, which keeps the length at 128.
  for (bool lost : {false, true}) {
    dir.Write("PCBOARD.SYS", pcb);
    ASSERT_EQ(Run({"/P:" + dir.path()}, true, true), -1);
    if (lost) line.carrier = false;
    // Asked before EndProgram, so the session has already noticed the loss when the exit handler
    // runs.
    EXPECT_EQ(CarrierPresent(door.session), !lost);
    try {
      EndProgram(0);
    } catch (const ProgramEnded&) {
    }
    EXPECT_EQ(dir.Read("PCBOARD.SYS"), lost ? pcb.substr(0, 9) + std::string(119, ' ') : pcb) << lost;
    line.carrier = true;
  }
}

}  // namespace
