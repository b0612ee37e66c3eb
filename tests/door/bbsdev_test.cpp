// BBSDEV.DRP through the real start-up: --bbsdev and BBSDEV_DRP, the lines
// read into the session, and every malformed file a start-up error naming
// its line.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "door/bbsdev.h"
#include "door/door_session.h"
#include "door/serial.h"
#include "door/startup.h"
#include "platform/clock.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/pty_process.h"

namespace {

// A negative offset gives a time already past. gmtime_r keeps the result in UTC, as the closing Z
// states, whatever the machine's time zone.
std::string UtcStamp(int64_t secondsFromNow) {
  const time_t t = static_cast<time_t>(platform::UtcSeconds() + secondsFromNow);
  tm u{};
  gmtime_r(&t, &u);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &u);
  return text;
}

// The 19 lines as ENiGMA 1/2 writes them for a telnet caller.
std::vector<std::string> EnigmaLines(const std::string& socket = "7") {
  // Errors are reported by line number, so the position of each entry matters. The 30 seconds over
  // 45 minutes allow for the time between writing the file and reading it, so that 45 whole
  // minutes are still left.
  return {"1.0",        "socket",        socket,        "Zo\xC3\xAB",   "b5e1c0de-2f7a-4a51-9d3e-000000000042",
          "80",         "25",            "Y",           "N",            "",
          UtcStamp(45 * 60 + 30), "UTF-8", "en-US",     "ENiGMA\xC2\xBD", "Xibalba BBS",
          "NuSkooler",  "30",            "3",           "Y"};
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

class BbsDevTest : public ::testing::Test {
 protected:
  // The order of these members matters: door is built from clock and dir, and members are
  // initialized in the order they are declared.
  FakeClock clock;
  TempDir dir;
  DoorRunState door{clock, dir.File("ERR.LOG")};

  // The variable belongs to the whole process. It is removed first so that one set in the shell
  // cannot steer a test, and afterwards so that later tests do not inherit it.
  void SetUp() override { unsetenv(kBbsDevVariable); }
  void TearDown() override { unsetenv(kBbsDevVariable); }

  // Runs start-up once and turns its outcome into a number: the exit code if ProgramEnded is
  // thrown, or -1 if ReadCommandLine returns. Restart comes first because a test may call this
  // several times on the same session.
  int Run(const std::vector<std::string>& args) {
    door.Restart();
    try {
      ReadCommandLine(door.session, args);
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return -1;
  }
  // Takes the last message from the end of ERR.LOG. The final four bytes are dropped and the text
  // after the CR LF before them is returned, so a log ending in CR LF, Text, CR LF, CR LF gives
  // Text. A log under four bytes gives an empty string.
  std::string LoggedMessage() {
    const std::string log = dir.Read("ERR.LOG");
    if (log.size() < 4) return "";
    const size_t end = log.size() - 4;
    const size_t begin = log.rfind("\r\n", end - 1);
    return log.substr(begin + 2, end - begin - 2);
  }
  std::string Path() const { return dir.File("BBSDEV.DRP"); }
};

TEST_F(BbsDevTest, EnigmaFileGivesTheCallerNameTimeScreenSocketAndCharset) {
  dir.Write("BBSDEV.DRP", Joined(EnigmaLines()));
  ASSERT_EQ(Run({"--bbsdev=" + Path()}), -1) << LoggedMessage();
  EXPECT_EQ(door.session.caller.userName.str(), "Zo\x89");  // ë is 89h in code page 437
  EXPECT_TRUE(door.session.caller.userNameKnown);
  EXPECT_EQ(door.session.caller.minutesAllowed, 43);  // 45 minutes left, less the usual 2
  EXPECT_EQ(Display.pageLength, 25);
  EXPECT_FALSE(Display.localMode);
  EXPECT_EQ(CurrentHandOver(door.session), HandOverKind::kSocket);
  EXPECT_EQ(door.session.caller.callerCharset, kCharsetUtf8);
  const BbsDevCaller& c = door.session.caller.bbsDev;
  ASSERT_TRUE(c.read);
  EXPECT_EQ(c.file.key, "b5e1c0de-2f7a-4a51-9d3e-000000000042");
  EXPECT_EQ(c.file.board, "Xibalba BBS");
  EXPECT_EQ(c.file.node, 3);

  // The variable, naming a link to the file (BBS packages may link their
  // drop files): the switches after it apply over it.
  ASSERT_EQ(symlink(Path().c_str(), dir.File("linked.drp").c_str()), 0);
  setenv(kBbsDevVariable, dir.File("linked.drp").c_str(), 1);
  // The underscore in /N: comes out as a blank, and /Z:30 gives 30 - 2 = 28 minutes in place of
  // the file's 43. /V moves the hand-over from the socket to standard input and output.
  ASSERT_EQ(Run({"/N:Other_Name", "/Z:30", "/V", "--charset=CP437"}), -1) << LoggedMessage();
  EXPECT_EQ(door.session.caller.userName.str(), "Other Name");
  EXPECT_EQ(door.session.caller.minutesAllowed, 28);
  EXPECT_EQ(CurrentHandOver(door.session), HandOverKind::kStandardIo);
  EXPECT_EQ(door.session.caller.callerCharset, kCharsetCp437);
}

TEST_F(BbsDevTest, WhichFileIsReadAndDuplicates) {
  dir.Write("BBSDEV.DRP", Joined(EnigmaLines()));
  dir.Write("DOOR.SYS", "Classic Caller\r\nCOM0:\r\n\r\n30\r\n");
  setenv(kBbsDevVariable, Path().c_str(), 1);
  // A classic drop-file switch: the variable changes nothing.
  ASSERT_EQ(Run({"/D:" + dir.path()}), -1) << LoggedMessage();
  EXPECT_EQ(door.session.caller.userName.str(), "Classic Caller");
  // The variable names a well-formed file, so this shows that it was passed over and not refused.
  EXPECT_FALSE(door.session.caller.bbsDev.read);

  // A code of -1 is Run's value for a start-up that goes through. With /L alone the variable is
  // still followed, and a file missing there ends the run, whereas /D: above made start-up leave
  // the variable alone.
  struct {
    std::vector<std::string> args;
    const char* variable;  // nullptr: unset
    int code;
    std::string message;
  } cases[] = {
      {{"--bbsdev=" + Path(), "/D:" + dir.path()}, nullptr, 255, "Duplicate directives."},
      {{"/D:" + dir.path(), "--bbsdev=" + Path()}, nullptr, 255, "Duplicate directives."},
      {{"--bbsdev=" + Path(), "--bbsdev=" + Path()}, nullptr, 255, "Duplicate directives."},
      {{"--bbsdev="}, nullptr, 255, "Unknown or incorrect argument on command line."},
      {{"--charset=latin1", "/L"}, nullptr, 255, "Unknown or incorrect argument on command line."},
      {{"--charset=utf-8", "--charset=utf-8", "/L"}, nullptr, 255, "Duplicate directives."},
      {{"--colour", "/L"}, nullptr, 255, "Unknown or incorrect argument on command line."},
      // The option wins over the variable, which names nothing here.
      {{"--bbsdev=" + Path()}, "/nowhere/BBSDEV.DRP", -1, ""},
      {{"/L"}, "/nowhere/BBSDEV.DRP", 255, "Unable to find /nowhere/BBSDEV.DRP.  Check implementation or notify Sysop."},
      // Its path may be longer than a classic switch's 79 characters.
      {{"--bbsdev=" + dir.path() + "/" + std::string(90, 'd') + "/BBSDEV.DRP"}, nullptr, 255,
       "Unable to find " + dir.path() + "/" + std::string(90, 'd') + "/BBSDEV.DRP.  Check implementation or notify Sysop."},
      {{"--bbsdev=" + dir.path()}, nullptr, 255, "Unable to find " + dir.path() + ".  Check implementation or notify Sysop."},
  };
  for (const auto& c : cases) {
    // The variable outlives a pass of this loop, so each case sets or removes it and does not
    // inherit the previous value.
    if (c.variable)
      setenv(kBbsDevVariable, c.variable, 1);
    else
      unsetenv(kBbsDevVariable);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(Run(c.args), c.code) << LoggedMessage();
    if (c.code == 255) {
      EXPECT_EQ(LoggedMessage(), c.message);
    }
  }
}

TEST_F(BbsDevTest, MalformedFilesNameTheirLine) {
  // Starts from a fresh set of lines on each call, so the named line is the one that differs.
  // Lines count from 1, as in the error messages, and the vector from 0.
  auto with = [](int line, const std::string& value) {
    std::vector<std::string> lines = EnigmaLines();
    lines[static_cast<size_t>(line - 1)] = value;
    return Joined(lines);
  };
  std::vector<std::string> shortFile = EnigmaLines();
  shortFile.resize(18);
  std::string bareCr = Joined(EnigmaLines());
  bareCr.replace(bareCr.find("\r\n", bareCr.find("Zo")), 2, "\r");
  struct {
    const char* what;
    std::string bytes;
    int line;
  } cases[] = {
      {"short", Joined(shortFile), 19},
      {"byte-order mark", "\xEF\xBB\xBF" + Joined(EnigmaLines()), 1},
      {"bare CR", bareCr, 4},
      {"major version 2", with(1, "2.0"), 1},
      {"no version", with(1, "one"), 1},
      {"serial type", with(2, "serial"), 2},
      {"FOSSIL type", with(2, "fossil"), 2},
      {"socket without a descriptor", with(3, ""), 3},
      {"empty alias", with(4, ""), 4},
      {"blank alias", with(4, "   "), 4},
      {"empty key", with(5, ""), 5},
      {"width 0", with(6, "0"), 6},
      {"height past 65535", with(7, "70000"), 7},
      {"ANSI neither Y nor N", with(8, "yes"), 8},
      {"past logoff time", with(11, UtcStamp(-60)), 11},
      {"logoff time without Z", with(11, "2099-01-01T00:00:00"), 11},
      {"no such day", with(11, "2099-02-30T00:00:00Z"), 11},
      {"access level", with(17, "admin"), 17},
      {"node", with(18, "one"), 18},
      {"show local", with(19, ""), 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("BBSDEV.DRP", c.bytes);
    ASSERT_EQ(Run({"--bbsdev=" + Path()}), 255);
    const std::string message = LoggedMessage();
    // With position 0, rfind can match at the very start alone, which makes this a prefix test. It
    // fixes the path and line number but leaves the reason after the colon open.
    EXPECT_EQ(message.rfind("Error in " + Path() + ", line " + std::to_string(c.line) + ": ", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with(".  Check implementation.")) << message;
  }
  // The refused type is named; nothing of a file's bytes is.
  dir.Write("BBSDEV.DRP", with(2, "winserial"));
  Run({"--bbsdev=" + Path()});
  EXPECT_NE(LoggedMessage().find("communications type winserial"), std::string::npos) << LoggedMessage();
}

TEST_F(BbsDevTest, LinesTheFormatAllowsAndTheirLimits) {
  std::vector<std::string> lines = EnigmaLines();
  lines[1] = "local";
  lines[2] = "";
  lines[6] = "900";   // counts as 255 rows
  lines[10] = "";     // no logoff time: the game's 90 minutes
  lines[11] = "ISO-8859-1";
  lines[16] = "cosysop";
  lines.push_back("a line of a later minor version");
  lines[0] = "1.3";
  dir.Write("BBSDEV.DRP", Joined(lines, "\n"));  // LF alone ends a line too
  ASSERT_EQ(Run({"--bbsdev=" + Path(), "/L"}), -1) << LoggedMessage();
  EXPECT_TRUE(Display.localMode);
  EXPECT_EQ(Display.pageLength, 255);
  EXPECT_EQ(door.session.caller.minutesAllowed, 90);
  EXPECT_EQ(door.session.caller.callerCharset, kCharsetCp437);  // a name without a form of its own
  EXPECT_EQ(door.session.caller.bbsDev.file.minor, 3);
}

// A character without an accepted form becomes one question mark, however many bytes it took. The
// last case has 40 characters in 42 bytes and is cut to 39: the first e-acute stays as 82h and the
// second goes, since the limit counts stored characters and not UTF-8 bytes.
TEST(BbsDevAlias, CodePage437WithQuestionMarksCutByWholeCharacters) {
  struct {
    std::string utf8, stored;
  } cases[] = {
      {"Zo\xC3\xAB", "Zo\x89"},
      {"\xCE\xB1\xCF\x80", "\xE0\xE3"},                 // Greek letters: E0h, E3h
      {"Box\xE2\x94\x80", "Box?"},                     // a box character is not line input
      {"Smile\xF0\x9F\x98\x80", "Smile?"},             // no code page 437 form
      {"Bad\xC3", "Bad?"},                             // a sequence cut short
      {"Tab\tStop", "Tab?Stop"},
      {std::string(38, 'a') + "\xC3\xA9\xC3\xA9", std::string(38, 'a') + "\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(BbsDevAlias(c.utf8), c.stored) << c.utf8;
}

}  // namespace
