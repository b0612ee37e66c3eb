/*
 * Runs the door's start-up inside the test process, with a fake clock, captured local output and a
 * temporary directory, and checks the exit code, the screen, the error log and the session state
 * left behind. Run resets the state, clears the captured output, calls ReadCommandLine or
 * DoorStartup, and turns a thrown ProgramEnded into its code; Screen then replays the captured
 * bytes into a screen model. Display and Ticks are shared by the whole process, so they have to be
 * reset before a start-up, while ERR.LOG grows over the runs of one test.
 */
#include "door/startup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "door/door_session.h"
#include "door/dropfile.h"
#include "door/dropfile_readers.h"
#include "door/serial.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"
#include "support/door_run.h"
#include "support/pty_process.h"
#include "support/screen.h"

namespace {

// The program's end, thrown from the end hook back into the test.
// Sleeps take no time; the date is that of the start-up: 9:05:07 on 3 June 1994.
class FakeClock : public platform::Clock {
 public:
  int64_t now = 0;
  // The pauses asked for, in order. Run clears the list, so a test sees those of its latest run
  // alone.
  std::vector<int64_t> sleeps;
  int64_t MonotonicMs() override { return now; }
  void SleepMs(int64_t ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  // Gives -1 at once, whatever the timeout, and leaves now as it was.
  int WaitReadable(std::span<const int>, int64_t) override { return -1; }
  platform::DateTime LocalNow() override {
    platform::DateTime d;
    // The log shows these numbers without padding, as "9:5:7  6/3/1994", and
    // FatalErrorReportAndLogRecord compares that text byte for byte, so a change here must be made
    // there too.
    d.year = 1994;
    d.month = 6;
    d.day = 3;
    d.hour = 9;
    d.minute = 5;
    d.second = 7;
    return d;
  }
};

// A short DOOR.SYS: the caller on line 1, a local call (port 0), the minutes
// on line 4.
std::string ShortDoorSys(const std::string& name, int minutes) {
  return name + "\r\n0\r\n\r\n" + std::to_string(minutes) + "\r\n";
}

class StartupTest : public ::testing::Test {
 protected:
  FakeClock clock;
  TempDir dir;
  // Built from clock and dir, so it must be declared after them: members are initialised in order
  // of declaration and destroyed in reverse.
  DoorRunState door{clock, dir.File("ERR.LOG")};
  std::string& local = door.local;

  // Runs the real start-up (without opening a connection unless asked); -1
  // when it returned, else the exit code.
  int Run(const std::vector<std::string>& args, bool openComms = false) {
    FreshCaller();
    clock.sleeps.clear();
    local.clear();
    try {
      if (openComms)
        DoorStartup(door.session, args);
      else
        ReadCommandLine(door.session, args);
    } catch (const ProgramEnded& e) {
      // The exception leaves the start-up at the point where the program would have ended, so a
      // table can run case after case in one process.
      return e.code;
    }
    return -1;
  }
  // The caller and the command line's state as before a run; what was handed
  // over for the line stays.
  void FreshCaller() {
    door.session.caller = SessionState{};
    door.session.startup = StartupState{};
    // Without these two resets a case would inherit the local mode, quiet mode or ticks left by
    // the one before it.
    Display = DisplayState{};
    Ticks = TickCounters{};
  }
  SessionState& Caller() { return door.session.caller; }
  std::string Screen() {
    // Text still buffered in the terminal is not yet in local, so it has to be flushed before the
    // bytes are replayed.
    platform::LocalTerminal().Flush();
    ScreenModel s;
    s.FeedCp437(local);
    return s.Dump();
  }
};

// Every faulty command line must end with exit code 255, one pause, and the same error number and
// message on the screen and in the log. The number in the table is the one printed after ERROR,
// not the exit code.
TEST_F(StartupTest, CommandLineErrors) {
  // The /D rows paired with a second directive need a drop file that can be read, or they would
  // fail on the first directive and never reach the duplicate check.
  dir.Write("Door.Sys", ShortDoorSys("Sam", 30));
  const std::string d = dir.path();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"/9", "/9"}, 7, "Duplicate directives."},
      {{"/D:" + d, "/D:" + d}, 7, "Duplicate directives."},
      {{"/9", "/D:" + d}, 7, "Duplicate directives."},
      {{"/D:" + d, "/9"}, 7, "Duplicate directives."},
      {{"/9", "/3"}, 7, "Duplicate directives."},
      {{"/"}, 2, "Unknown or incorrect argument on command line."},
      {{"XYZ"}, 2, "Unknown or incorrect argument on command line."},
      {{"/E", "/J", "XYZ"}, 2, "Unknown or incorrect argument on command line."},
      {{"/3"}, 3, "Opus-CBCS 1.13  file format not supported yet."},
      {{"/8"}, 3, "Sapphire BBS  file format not supported yet."},
      {{"/u"}, 3, "UBBS  file format not supported yet."},
      {{"/D:" + d + "/nowhere"}, 9, d + "/nowhere/ is not a valid path."},
      {{"/S" + d + "/nowhere/"}, 9, d + "/nowhere/ is not a valid path."},
      {{"/D:/" + std::string(90, 'x')}, 9, "/" + std::string(90, 'x') + "/ is not a valid path."},
      {{"/G:" + d}, 4, "Unable to find " + d + "/CallInfo.BBS.  Check implementation or notify Sysop."},
      {{"/R1:" + d}, 4, "Unable to find " + d + "/DorInfo1.Def.  Check implementation or notify Sysop."},
      {{"/R:" + d}, 4, "Unable to find " + d + "/DoorInfo.Def.  Check implementation or notify Sysop."},
      {{"/O1a:" + d}, 4, "Unable to find " + d + "/LastUS1a.Dat.  Check implementation or notify Sysop."},
      {{"/O:" + d}, 4, "Unable to find " + d + "/LastUser.Dat.  Check implementation or notify Sysop."},
      {{"/C:9"}, 13, "Invalid or missing value in /C:n.  'n' should be 1-8"},
      {{"/C"}, 13, "Invalid or missing value in /C:n.  'n' should be 1-8"},
      {{"/C:1", "/C:2"}, 7, "Duplicate directives."},
      {{"/C:1", "/I:5:02F8"}, 7, "Duplicate directives."},
      {{"/L", "/C:1"}, 16, "/L can not be used with either /C or /I"},
      {{"/C:1", "/L"}, 16, "/L can not be used with either /C or /I"},
      {{"/I:5:02F8", "/L"}, 16, "/L can not be used with either /C or /I"},
      {{"/I:5:2F8"}, 17, "Invalid format in /I:i:nnnn."},
      {{"/I:G:02F8"}, 17, "Invalid format in /I:i:nnnn."},
      {{"/I5-02F8"}, 17, "Invalid format in /I:i:nnnn."},
      {{"/I:5:02F80"}, 17, "Invalid format in /I:i:nnnn."},
      {{"/I:5:02G8"}, 18, "02G8 is not a valid Hexadecimal address in /I statement."},
      {{"/Z"}, 2, "Unknown or incorrect argument on command line."},
      {{"/Z:"}, 2, "Unknown or incorrect argument on command line."},
      {{"/Z:3x"}, 2, "Unknown or incorrect argument on command line."},
      {{"/Z:30", "/Z:40"}, 7, "Duplicate directives."},
      {{"/X"}, 2, "Unknown or incorrect argument on command line."},
      {{"/X:ab"}, 11, "Invalid or missing numeric in /X:nn."},
      {{"/X:0"}, 12, "Hall of Fame limit out of range, must be in 1-19."},
      {{"/X:20"}, 12, "Hall of Fame limit out of range, must be in 1-19."},
      {{"/X:5", "/X:6"}, 7, "Duplicate directives."},
      {{"/A:x"}, 19, "Invalid numeric in /A:x."},
      {{"/A:4"}, 20, "/A timeleft should be at least 5."},
      {{"/A", "/A"}, 7, "Duplicate directives."},
      {{"/Y"}, 2, "Unknown or incorrect argument on command line."},
      {{"/Y:" + d + "/no/such"}, 8, "Path/Filename for Hall of Fame is not valid."},
      {{"/Q", "/Q"}, 7, "Duplicate directives."},
      {{"/L", "/L"}, 7, "Duplicate directives."},
      {{"/B", "/b"}, 7, "Duplicate directives."},
      {{"/N:Ann", "/N:Bob"}, 7, "Duplicate directives."},
      // What no DOS command line could hold: a clear code 2.
      {{""}, 2, "Unknown or incorrect argument on command line."},
      {{std::string(256, 'F')}, 2, "Unknown or incorrect argument on command line."},
      {{"/N:" + std::string(300, 'x')}, 2, "Unknown or incorrect argument on command line."},
      {{"\xC9\xCD"}, 2, "Unknown or incorrect argument on command line."},
      {{"\xE4"}, 2, "Unknown or incorrect argument on command line."},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "] ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(Run(c.args), 255);
    // Exactly one pause of five seconds; comparing the whole list also catches an extra or a split
    // one.
    EXPECT_EQ(clock.sleeps, std::vector<int64_t>{5000});
    // The screen wraps long lines; the log holds the message line whole.
    const std::string screen = Screen();
    // The line break after the number keeps ERROR 2 from matching ERROR 20. A message shorter than
    // 60 characters is compared whole.
    EXPECT_NE(screen.find("ERROR " + std::to_string(c.code) + "\n" + c.message.substr(0, 60)), std::string::npos)
        << screen;
    const std::string log = dir.Read("ERR.LOG");
    // The log is not emptied between cases, so only its tail belongs to this one.
    EXPECT_TRUE(log.ends_with("\r\nERROR " + std::to_string(c.code) + "\r\n" + c.message + "\r\n\r\n")) << log;
  }
}

TEST_F(StartupTest, ResultingSessionState) {
  dir.Write("Door.Sys", ShortDoorSys("Dora", 30));
  const std::string d = dir.path();
  struct Case {
    std::vector<std::string> args;
    std::function<void(const SessionState&)> check;
  } cases[] = {
      {{},
       [](const SessionState& s) {
         EXPECT_TRUE(Display.localMode);
         EXPECT_FALSE(Display.mirrorLocal);
         EXPECT_FALSE(s.timeKnown);
         // A full day when no time is known: 1440 minutes at 1092 ticks each make 1572480.
         EXPECT_EQ(Ticks.ticksLeft, 1572480);
         EXPECT_EQ(Display.pageLength, 24);
         EXPECT_EQ(s.portBase, 0x3F8);
         EXPECT_TRUE(s.carrierCheck);
       }},
      {{"/C:3", "/N:Sam"},
       [](const SessionState& s) {
         EXPECT_FALSE(Display.localMode);
         EXPECT_TRUE(Display.mirrorLocal);
         // The index counts from 0, so /C:3 gives 2.
         EXPECT_EQ(s.portIndex, 2);
         EXPECT_EQ(s.irq, 4);
         EXPECT_EQ(s.portBase, 0x3E8);
       }},
      {{"/C:4", "/N:Sam"},
       [](const SessionState& s) {
         EXPECT_EQ(s.portIndex, 3);
         EXPECT_EQ(s.irq, 3);
         EXPECT_EQ(s.portBase, 0x2E8);
       }},
      {{"/C3", "/N:Sam"}, [](const SessionState& s) { EXPECT_EQ(s.portIndex, 2); }},
      {{"/c:2", "/N:Sam"},
       [](const SessionState& s) {
         EXPECT_EQ(s.portIndex, 1);
         EXPECT_EQ(s.irq, 3);
         EXPECT_EQ(s.portBase, 0x2F8);
       }},
      {{"/C:7", "/N:Sam"},  // a FOSSIL-only port: no base address in the table
       [](const SessionState& s) {
         EXPECT_FALSE(Display.localMode);
         EXPECT_EQ(s.portIndex, 6);
         // The base stays at the value seen without arguments, 0x3F8, as port 7 brings none of its
         // own.
         EXPECT_EQ(s.portBase, 0x3F8);
       }},
      {{"/I:5:02F8", "/N:Sam"},
       [](const SessionState& s) {
         EXPECT_FALSE(Display.localMode);
         EXPECT_EQ(s.irq, 5);
         EXPECT_EQ(s.portBase, 0x2F8);
         // Giving the interrupt and address by hand also rules out the FOSSIL driver.
         EXPECT_EQ(s.fossilOptions, kNoFossil);
       }},
      {{"/iA:03e8", "/N:Sam"},
       [](const SessionState& s) {
         // The interrupt is one hexadecimal digit, so A is 10; switch letter and digits may be in
         // lower case.
         EXPECT_EQ(s.irq, 10);
         EXPECT_EQ(s.portBase, 0x3E8);
       }},
      {{"/N:John_Smith"},
       [](const SessionState& s) {
         // An underscore stands for a space in the name. A row below shows the length limit: of 50
         // letters 39 are kept.
         EXPECT_EQ(s.userName, "John Smith");
         EXPECT_TRUE(s.userNameKnown);
       }},
      {{"/N" + std::string(50, 'n')}, [](const SessionState& s) { EXPECT_EQ(s.userName, std::string(39, 'n')); }},
      {{"/N:", "/N:Late"}, [](const SessionState& s) { EXPECT_EQ(s.userName, "Late"); }},
      {{"/N"}, [](const SessionState& s) { EXPECT_FALSE(s.userNameKnown); }},
      {{"F-@"}, [](const SessionState& s) { EXPECT_EQ(s.fossilOptions, kNoFossil | kDeinitFossil); }},
      {{"f+"}, [](const SessionState& s) { EXPECT_EQ(s.fossilOptions, kForceFossil); }},
      {{"F+-"}, [](const SessionState& s) { EXPECT_EQ(s.fossilOptions, kNoFossil); }},
      {{"Anything", "a"}, [](const SessionState& /*s*/) { EXPECT_TRUE(Display.localMode); }},
      {{"/K", "/K", "/Q"},
       [](const SessionState& s) {
         EXPECT_FALSE(s.carrierCheck);
         EXPECT_TRUE(Display.quietMode);
       }},
      {{"/Z:30"},
       [](const SessionState& s) {
         EXPECT_TRUE(s.timeKnown);
         // Two minutes are taken off the 30 given, while timeCap keeps the full 30. The ticks
         // follow the reduced figure: 28 * 1092 = 30576. In the same way /Z:300 becomes 44 and
         // then 42.
         EXPECT_EQ(s.minutesAllowed, 28);
         EXPECT_EQ(s.timeCap, 30);
         EXPECT_EQ(Ticks.ticksLeft, 28 * 1092);
       }},
      {{"/Z:1"}, [](const SessionState& s) { EXPECT_EQ(s.minutesAllowed, 90); }},
      {{"/Z:200"}, [](const SessionState& s) { EXPECT_EQ(s.minutesAllowed, 90); }},
      {{"/Z:300"}, [](const SessionState& s) { EXPECT_EQ(s.minutesAllowed, 42); }},  // 300 kept in 8 bits: 44
      {{"/L", "/9", "/E", "/J", "/A:5", "/X:19", "/B"},
       [this](const SessionState& /*s*/) {
         EXPECT_TRUE(Display.localMode);
         // These values live in the start-up state rather than in the caller, hence the captured
         // this. Both sit on the edge of their range: CommandLineErrors has /A:4 and /X:20
         // refused.
         EXPECT_EQ(door.session.startup.aValue, 5);
         EXPECT_EQ(door.session.startup.xValue, 19);
         EXPECT_TRUE(door.session.startup.dropFileSeen);
       }},
      {{"/Y:" + d, "/D:" + d},
       [](const SessionState& s) {
         EXPECT_EQ(s.userName, "Dora");
         // The drop file's 30 minutes lose two as well.
         EXPECT_EQ(s.minutesAllowed, 28);
       }},
      {{"/C:2", "/D" + d, "/N:Sam"}, [](const SessionState& s) { EXPECT_EQ(s.portIndex, 1); }},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "] ";
    SCOPED_TRACE(joined);
    // Stops the test here, because the check would otherwise read the state of a start-up that
    // ended half way.
    ASSERT_EQ(Run(c.args), -1) << Screen();
    c.check(Caller());
  }
}

// Calls SetTimeAllowed directly, without a command line. Fewer than 10 minutes count as 10 and two
// are taken off, so 9, 5 and -5 all give 8; the result stops at 90. A cap of 30 turns 60 minutes
// into 28, caps of 0 and 1 are ignored and leave 58, and a cap of 2 gives 0, below the usual 8.
TEST_F(StartupTest, TimeRules) {
  struct Case {
    int16_t minutes;
    int cap;  // -1: no /Z
    int16_t want;
  } cases[] = {
      {60, -1, 58}, {10, -1, 8},  {9, -1, 8},   {5, -1, 8},   {200, -1, 90}, {-5, -1, 8},
      {60, 30, 28}, {5, 30, 8},   {60, 1, 58},  {60, 0, 58},  {200, 100, 90}, {60, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minutes << " cap " << c.cap);
    FreshCaller();
    if (c.cap >= 0) {
      // Sets by hand what /Z leaves behind. The flag is separate from the value, so a cap of 0
      // differs from no cap.
      door.session.startup.zSeen = true;
      Caller().timeCap = static_cast<uint8_t>(c.cap);
    }
    SetTimeAllowed(Caller(), door.session.startup, c.minutes);
    EXPECT_TRUE(Caller().timeKnown);
    EXPECT_EQ(Caller().minutesAllowed, c.want);
  }
}

// The drop file brings the minutes and /Z the cap, and either may be read first. With 60 minutes
// and a cap of 30 both orders must give 28, so whichever comes second has to take account of the
// first.
TEST_F(StartupTest, TimeCapAndDropFileInEitherOrder) {
  const std::string d = "/D:" + dir.path();
  struct Case {
    int16_t dropMinutes;
    std::vector<std::string> args;
    int16_t want;
  } cases[] = {
      {60, {"/Z:30", d}, 28}, {60, {d, "/Z:30"}, 28}, {5, {d, "/Z:30"}, 8},
      {5, {"/Z:30", d}, 8},   {200, {d}, 90},         {60, {d, "/Z:1"}, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dropMinutes << " " << c.args[0]);
    // Rewritten before each run, since the start-up reads the minutes from the disk.
    dir.Write("Door.Sys", ShortDoorSys("Sam", c.dropMinutes));
    ASSERT_EQ(Run(c.args), -1) << Screen();
    EXPECT_TRUE(Caller().timeKnown);
    EXPECT_EQ(Caller().minutesAllowed, c.want);
    EXPECT_EQ(Ticks.ticksLeft, c.want * 1092);
  }
}

// The other tests write Door.Sys; here the name is all lower case, which a case-sensitive file
// system treats as a different file. The path also ends in a slash, which must not spoil it.
TEST_F(StartupTest, DropFileFoundUnderAnotherCase) {
  dir.Write("door.sys", ShortDoorSys("Lower Case", 30));
  ASSERT_EQ(Run({"/D:" + dir.path() + "/"}), -1) << Screen();
  EXPECT_EQ(Caller().userName, "Lower Case");
}

TEST_F(StartupTest, FatalErrorReportAndLogRecord) {
  EXPECT_EQ(Run({"/9", "/9"}), 255);
  ScreenModel screen;
  platform::LocalTerminal().Flush();
  screen.FeedCp437(local);
  const std::string logName = dir.File("ERR.LOG");
  const char* rows[] = {
      "Vantorum Version 0.92.",
      "",
      "Abnormal termination of program:",
      "",
      "ERROR 7",
      "Duplicate directives.",
      "",
      "Check SYSOP.DOC for proper installation of this program.",
      "Report error message to SysOp.",
      "",
  };
  // Screen rows count from 1 and the table from 0, so rows[0] is compared with row 1.
  for (int r = 0; r < 10; ++r) EXPECT_EQ(screen.Row(r + 1), rows[r]) << screen.Dump();
  // Kept out of the table because it holds the path of the temporary directory.
  EXPECT_EQ(screen.Row(11), "Error saved in " + logName + ".");
  EXPECT_EQ(screen.Row(12), "Now returning to BBS.");
  EXPECT_EQ(dir.Read("ERR.LOG"),
            "Vantorum\r\nAbnormal termination of program at 9:5:7  6/3/1994.\r\nERROR 7\r\n"
            "Duplicate directives.\r\n\r\n");
  // A second error is appended.
  const std::string first = dir.Read("ERR.LOG");
  EXPECT_EQ(Run({"/C:0"}), 255);
  const std::string both = dir.Read("ERR.LOG");
  EXPECT_EQ(both.substr(0, first.size()), first);
  // The search starts behind the first record, so only text added by the second run can match.
  EXPECT_NE(both.find("\r\nERROR 13\r\nInvalid or missing value in /C:n.", first.size()), std::string::npos);
}

// Calls FatalError itself, as no command line here leads to number 42. The text passed with it
// must not show: the number is followed directly by the blank line and the closing advice.
TEST_F(StartupTest, CodeOutsideTheTableShowsNoMessageAndLogsNothing) {
  try {
    FatalError(door.session, 42, "ignored");
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.code, 255);
  }
  const std::string screen = Screen();
  EXPECT_NE(screen.find("ERROR 42\n\nCheck SYSOP.DOC"), std::string::npos) << screen;
  EXPECT_EQ(dir.Read("ERR.LOG"), "");  // opened at the start of the report, nothing written
}

TEST_F(StartupTest, UnopenableLogStillEndsWith255) {
  // Replaces the log name set up by the fixture with one in a directory that does not exist. The
  // report must still reach the screen and the exit code stay 255.
  SetFileNameConstant(kErrorLogFile, dir.File("no/such/dir/ERR.LOG"));
  EXPECT_EQ(Run({"XYZ"}), 255);
  EXPECT_NE(Screen().find("Unknown or incorrect argument on command line."), std::string::npos);
}

TEST_F(StartupTest, ConnectionFailuresAreFatalErrors) {
  // With no line handed over, the start-up has to open one itself. FreshCaller does not touch this
  // setting, so it holds for both runs below; both pass true, because ReadCommandLine alone opens
  // no connection.
  SetRemoteLine(door.session, nullptr);
  EXPECT_EQ(Run({"F+", "/C:1", "/N:Sam"}, true), 255);
  EXPECT_NE(Screen().find("ERROR 31\nUnable to find/initialize FOSSIL driver."), std::string::npos);
  // The internal driver on a device that is not there: the log names it.
  const std::string device = dir.File("ttyNone");
  // Names the device behind /C:1. It is removed again after the run, as the environment is shared
  // with later tests in the process.
  setenv("VANTO_COM1", device.c_str(), 1);
  EXPECT_EQ(Run({"F-", "/C:1", "/N:Sam"}, true), 255);
  unsetenv("VANTO_COM1");
  EXPECT_NE(dir.Read("ERR.LOG").find("ERROR 32\r\nUnable to open serial device " + device + ".\r\n"),
            std::string::npos)
      << dir.Read("ERR.LOG");
}

TEST_F(StartupTest, ExitHandlersRunNewestFirstAtAFatalError) {
  std::vector<int> order;
  RegisterExitHandler([&] { order.push_back(1); });
  RegisterExitHandler([&] { order.push_back(2); });
  EXPECT_EQ(Run({"/3"}), 255);
  // Comparing the whole list shows the reverse order and also that neither handler ran twice.
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace

namespace {

TEST_F(StartupTest, StdioDoorReportsOnStandardError) {
  SetHandOver(door.session, HandOverKind::kStandardIo, -1);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // Lets the reading loop below end with an error instead of hanging if the pipe has no data while
  // some write end is still open.
  fcntl(p[0], F_SETFL, O_NONBLOCK);
  const int savedErr = dup(2);
  dup2(p[1], 2);
  // Nothing reads the pipe until this returns, so the whole report has to fit in the pipe's
  // buffer.
  const int code = Run({"/9", "/9"});
  // Descriptor 2 is a second write end of the pipe. Both it and p[1] must be gone before the loop
  // can see the end of the data.
  dup2(savedErr, 2);
  close(savedErr);
  close(p[1]);
  std::string err;
  char buf[4096];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  close(p[0]);
  // This switch is not part of the session, so it would carry over into later tests.
  SetReportToStandardError(false);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(Screen().find("Duplicate"), std::string::npos);  // nothing on the caller's line
  EXPECT_NE(err.find("ERROR 7\r\nDuplicate directives.\r\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Now returning to BBS."), std::string::npos);
}

// Random command lines built from the characters the syntax cares about:
// start-up either succeeds or ends with 255 and a message from the table,
// and never touches memory it should not (the sanitizer build runs this too).
TEST_F(StartupTest, RandomCommandLinesEndCleanly) {
  // The slash and the colon stand in the list twice and so are drawn twice as often as most of the
  // others.
  const std::string alphabet = "/:/:0123456789ABCDEFIKLNQXYZCOPRSUWGHMabcfilnz-+@_. \xC9\xFF\x1b";
  // A fixed seed gives the same 3000 rounds on every run, so the round number in a failure is
  // enough to find the case again.
  std::mt19937 rng(20261218);
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // paths the switches test are made and removed here
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> args(rng() % 4 + 1);
    for (auto& a : args) {
      // About one argument in eight may reach 299 characters, to cover overlong input; the others
      // stay below 12. A length of 0 without the slash gives an empty argument.
      const size_t len = rng() % 8 == 0 ? rng() % 300 : rng() % 12;
      if (rng() % 2) a = "/";
      while (a.size() < len) a += alphabet[rng() % alphabet.size()];
    }
    const int code = Run(args);
    ASSERT_TRUE(code == -1 || code == 255) << round;
    if (code == 255) {
      const std::string screen = Screen();
      const size_t at = screen.find("ERROR ");
      ASSERT_NE(at, std::string::npos);
      // Skips the six characters of "ERROR "; atoi stops at the line break after the number.
      const int number = std::atoi(screen.c_str() + at + 6);
      EXPECT_FALSE(FatalErrorMessage(static_cast<uint8_t>(number), "x").empty()) << number;
    }
  }
  std::filesystem::current_path(here);
  // Only the log is left behind: every path the checks created was removed.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "ERR.LOG");
}

}  // namespace
