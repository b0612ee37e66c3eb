// The drop-file readers, one table per layout, each case a small file built
// here (binary files byte by byte) and the SessionState it leaves.
#include "door/door_session.h"
#include "door/dropfile_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "door/dropfile.h"
#include "door/serial.h"
#include "door/startup.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/pty_process.h"

namespace {

// Lines of a text file by number; missing numbers are empty lines.
std::string TextFile(const std::map<int, std::string>& lines) {
  // The map is ordered, so rbegin() holds the highest line number. An empty map gives 0, the loop
  // does not run and the file is empty.
  int last = lines.empty() ? 0 : lines.rbegin()->first;
  std::string text;
  for (int n = 1; n <= last; ++n) {
    auto it = lines.find(n);
    // A gap still writes its line end, so later lines keep their numbers: {1, "Bob"}, {2, "1"},
    // {4, "-5"} becomes four lines, the third of them empty.
    text += (it == lines.end() ? "" : it->second) + "\r\n";
  }
  return text;
}

// What a case expects; unset fields are not looked at.
struct Expect {
  std::optional<std::string> name{};
  std::optional<int> minutes{};
  std::optional<int> pageLength{};
  std::optional<bool> localMode{};
  std::optional<bool> saysLocal{};
  std::optional<int> portIndex{};
  std::optional<int> irq{};
  std::optional<std::string> detail{};  // "" means no detail known
  int fatal = 0;                      // the FatalError code, 0 for none
};

// What came before the drop-file switch on the command line.
struct Earlier {
  // The flags stand for /C, /L and /N. They matter because a drop-file reader must not overrule
  // some of what these switches settled.
  bool c = false, l = false, n = false;
};

// GoogleTest builds a fresh fixture for a TEST_F, not for a row of its table. The tables share one
// session and one directory, so their loops call door.Restart() before a row.
class DropFileTest : public ::testing::Test {
 protected:

  // Call this after door.Restart() and before the reader, because it stands for switches handled
  // earlier. The row with COM4 after /C shows the effect: portIndex must stay 1 as set here, not
  // become 3.
  void Apply(const Earlier& e) {
    if (e.c) {  // as /C:2 leaves it
      Begun().cSeen = true;
      Display.localMode = false;
      // Port indexes count from 0, so COM2 is 1.
      Caller().portIndex = 1;
      Caller().irq = 3;
    }
    // Unlike the other two flags this is assigned in either case, so a row without /L starts with
    // lSeen false.
    Begun().lSeen = e.l;
    if (e.n) {
      Begun().nSeen = true;
      // The name appears in no test file, so a row can tell a kept name from one the reader
      // replaced.
      Caller().userName = "Given Name";
      Caller().userNameKnown = true;
    }
  }

  // Runs the reader; returns the FatalError code (0 when it returned).
  int Run(const std::function<void()>& reader) {
    // Only ProgramEnded is turned into a code. Another exception passes through to GoogleTest and
    // fails the test.
    try {
      reader();
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return 0;
  }

  void Check(const Expect& x, int fatal, const std::string& what) {
    EXPECT_EQ(fatal, x.fatal) << what;
    // A reader that ended the program may have filled only part of the session, so its fields are
    // not compared. The test uses the actual code, so an unexpected fatal end reports one failure
    // and not a string of them.
    if (fatal != 0) return;
    // The value and its known flag are checked together, here and for the minutes below: a reader
    // that stores the name without setting userNameKnown fails the row.
    if (x.name) {
      EXPECT_EQ(Caller().userName.str(), *x.name) << what;
      EXPECT_TRUE(Caller().userNameKnown) << what;
    }
    if (x.minutes) {
      EXPECT_EQ(Caller().minutesAllowed, *x.minutes) << what;
      EXPECT_TRUE(Caller().timeKnown) << what;
    }
    if (x.pageLength) {
      EXPECT_EQ(Display.pageLength, *x.pageLength) << what;
    }
    if (x.localMode) {
      EXPECT_EQ(Display.localMode, *x.localMode) << what;
    }
    // This is separate from localMode. A session can be in local mode without the file having said
    // so, as when /M finds an unknown port character: localMode is true and dropFileSaysLocal
    // false.
    if (x.saysLocal) {
      EXPECT_EQ(Begun().dropFileSaysLocal, *x.saysLocal) << what;
    }
    if (x.portIndex) {
      EXPECT_EQ(Caller().portIndex, *x.portIndex) << what;
    }
    if (x.irq) {
      EXPECT_EQ(Caller().irq, *x.irq) << what;
    }
    // There are three states: unset skips the check, "" demands that callerDetailKnown is false,
    // and other text demands the flag and that exact text. The detail "# " is therefore a known
    // one, even with nothing after the number sign.
    if (x.detail) {
      EXPECT_EQ(Caller().callerDetailKnown, !x.detail->empty()) << what;
      if (!x.detail->empty()) {
        EXPECT_EQ(Caller().callerDetail.str(), *x.detail) << what;
      }
    }
  }

  // The message line of the last record in the error log.
  std::string LoggedMessage() {
    std::string log = dir.Read("ERR.LOG");
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < log.size()) {
      size_t end = log.find("\r\n", pos);
      // A last piece without CR LF still counts as a line. The step of 2 below then takes pos past
      // the end and stops the loop.
      if (end == std::string::npos) end = log.size();
      lines.push_back(log.substr(pos, end - pos));
      pos = end + 2;
    }
    // The message is the last line but one. A log of fewer than five lines gives "", so the
    // caller's comparison fails instead of the index running below zero.
    return lines.size() >= 5 ? lines[lines.size() - 2] : "";
  }

  // The session's parts the readers fill.
  SessionState& Caller() { return door.session.caller; }
  StartupState& Begun() { return door.session.startup; }

  // Members are built in the order they are declared. The clock and the directory must stay above
  // door, whose initializer uses both, and they also outlive it on destruction.
  FakeClock clock;
  TempDir dir;
  DoorRunState door{clock, dir.File("ERR.LOG")};
};

// Rows fill these fields by position, so a new field in the middle would shift the values of the
// existing rows.
struct TextCase {
  const char* what;
  // The switch letter picks the layout, not the file name: DOOR.SYS is read as 'S' in some rows
  // and as 'D' in others.
  char letter;
  const char* fileName;
  std::map<int, std::string> lines;
  Earlier earlier;
  Expect expect;
};

// The expected minutes are the file's whole minutes less 2, held between 8 and 90. So 45 gives 43,
// 45.9 also 43, 5 and -5 give 8, and 200 gives 90. Layouts that count seconds divide first: 3600
// is 60 minutes and gives 58, 600.5 is 10 and gives 8.
TEST_F(DropFileTest, TextLayouts) {
  // Where a row checks the port fully, COM1 and COM3 go with IRQ 4, COM2 and COM4 with IRQ 3, and
  // portIndex is one less than the COM number. Fields a row leaves out are not checked, so each
  // row names only what it is about.
  const TextCase cases[] = {
      {"/S: COM2 and 45 minutes", 'S', "DOOR.SYS",
       {{1, "COM2:"}, {10, "JOHN DOE"}, {19, "45"}, {21, "24"}}, {},
       {.name = "JOHN DOE", .minutes = 43, .pageLength = 24, .localMode = false, .saysLocal = false,
        .portIndex = 1, .irq = 3}},
      {"/S: page length 25 loses a row", 'S', "DOOR.SYS", {{1, "COM1:"}, {10, "X"}, {19, "45"}, {21, " 25 "}}, {},
       {.pageLength = 24, .portIndex = 0, .irq = 4}},
      {"/S: page length not a number", 'S', "DOOR.SYS", {{1, "COM1:"}, {10, "X"}, {19, "45"}, {21, "abc"}}, {},
       {.fatal = 255}},
      {"/S: port ignored after /C", 'S', "DOOR.SYS", {{1, "COM4:"}, {10, "X"}, {19, "45"}, {21, "24"}},
       {.c = true}, {.localMode = false, .portIndex = 1}},
      {"/S: port ignored after /L", 'S', "DOOR.SYS", {{1, "COM0:"}, {10, "X"}, {19, "45"}, {21, "24"}},
       {.l = true}, {.localMode = true, .saysLocal = false}},
      {"/R1: COM0 and JOHN SMITH", 'R', "DORINFO1.DEF", {{4, "COM0"}, {7, "JOHN"}, {8, "SMITH"}, {12, "30"}}, {},
       {.name = "JOHN SMITH", .minutes = 28, .localMode = true, .saysLocal = true}},
      {"/R: name cut to 39", 'R', "DOORINFO.DEF",
       {{4, "COM3"}, {7, std::string(30, 'A')}, {8, std::string(30, 'B')}, {12, "30"}}, {},
       {.name = std::string(30, 'A') + " " + std::string(8, 'B'), .localMode = false, .portIndex = 2}},
      {"/4: one hour in seconds", '4', "CHAIN.TXT",
       {{1, "17"}, {2, "Jim"}, {3, "Jim Beam"}, {10, "23"}, {15, "1"}, {16, "3600"}, {21, "3"}}, {},
       {.name = "Jim", .minutes = 58, .pageLength = 23, .localMode = false, .saysLocal = false, .portIndex = 2,
        .irq = 4, .detail = "#17 Jim Beam"}},
      {"/4: line 15 begins with 0", '4', "CHAIN.TXT", {{2, "Jim"}, {10, "24"}, {15, "  0 "}, {16, "600.5"}}, {},
       {.minutes = 8, .saysLocal = true, .detail = "# "}},
      {"/4: time not a number", '4', "CHAIN.TXT", {{2, "Jim"}, {10, "24"}, {16, "an hour"}}, {}, {.fatal = 255}},
      {"/2: first and last name, city", '2', "JUMPER.DAT",
       {{3, "Springfield"}, {5, "HOMER"}, {6, "SIMPSON"}, {8, "20"}, {9, "COM4"}}, {},
       {.name = "HOMER SIMPSON", .minutes = 18, .localMode = false, .portIndex = 3, .irq = 3,
        .detail = "Springfield"}},
      {"/5: short time gives 8 minutes", '5', "CURRUSER.BBS", {{1, "Bart"}, {6, "1"}, {13, "5"}}, {},
       {.name = "Bart", .minutes = 8, .localMode = false, .portIndex = 0}},
      {"/6: record number and local flag", '6', "SFDOORS.DAT",
       {{1, "42"}, {2, "Lisa"}, {5, "0"}, {6, "2"}, {7, "60"}}, {},
       {.name = "Lisa", .minutes = 58, .saysLocal = true, .portIndex = 1, .detail = "#42"}},
      {"/D: local call, long time capped at 90", 'D', "DOOR.SYS", {{1, "Bob"}, {2, "0"}, {4, "200"}}, {},
       {.name = "Bob", .minutes = 90, .localMode = true, .saysLocal = true}},
      {"/F: seconds", 'F', "USERINFO.TXT", {{1, "Ann"}, {4, "1200"}, {5, "2"}}, {},
       {.name = "Ann", .minutes = 18, .portIndex = 1, .irq = 3}},
      {"/M: other port character changes nothing", 'M', "NUMBER.TXT", {{1, "Moe"}, {4, "59"}, {5, "x"}}, {},
       {.minutes = 8, .localMode = true, .saysLocal = false}},
      {"/G: LOCAL on line 28", 'G', "CALLINFO.BBS",
       {{1, "Ned"}, {5, "30"}, {23, "50"}, {25, "1"}, {28, "LOCAL"}}, {},
       {.name = "Ned", .minutes = 28, .pageLength = 49, .saysLocal = true, .portIndex = 0}},
      {"/W: port in column 4", 'W', "CALLINFO.BBS", {{1, "Ned"}, {5, "30"}, {23, "24"}, {29, "COM3"}}, {},
       {.localMode = false, .saysLocal = false, .portIndex = 2}},
      {"/H: LOCAL on line 2", 'H', "INFO.TXT", {{1, "Edna"}, {2, "  LOCAL  "}, {3, "4"}, {7, "25"}}, {},
       {.name = "Edna", .minutes = 23, .saysLocal = true, .portIndex = 3, .irq = 3}},
      {"negative time", 'D', "DOOR.SYS", {{1, "Bob"}, {2, "1"}, {4, "-5"}}, {}, {.minutes = 8}},
      {"decimal time", 'D', "DOOR.SYS", {{1, "Bob"}, {2, "1"}, {4, " 45.9 "}}, {}, {.minutes = 43}},
      {"missing lines read as empty", 'D', "DOOR.SYS", {{1, "Bob"}}, {}, {.fatal = 255}},
  };
  for (const auto& c : cases) {
    door.Restart();
    Apply(c.earlier);
    dir.Write(c.fileName, TextFile(c.lines));
    // The lookup result is dereferenced without a test, so a row's letter must belong to a known
    // layout.
    int fatal = Run([&] { ReadDropFileAs(door.session, *FindDropFileLayout(c.letter), dir.File(c.fileName)); });
    Check(c.expect, fatal, c.what);
  }
}

// The standard 52-line DOOR.SYS as BBS packages write it today: port, speed,
// data bits, node number, ... the caller on line 10, minutes on 19, page
// length on 21.
std::string LongDoorSys(const std::string& port, const std::string& eol, int blankLinesAfter) {
  const char* lines[52] = {
      "", "38400", "8", "3", "38400", "Y", "Y", "Y", "Y", "John Smith", "Springfield, IL", "555-1234",
      "555-5678", "", "110", "42", "12/18/26", "2700", "45", "GR", "24", "N", "1,2,3", "1", "12/31/99", "17",
      "Z", "0", "0", "0", "9999", "01/01/70", "/bbs/main", "/bbs/gen", "Sysop", "Neo", "00:05", "Y", "N",
      "Y", "7", "0", "12/18/26", "19:00", "18:30", "32768", "0", "0", "0", "", "0", "0"};
  std::string text = port + eol;
  // Starting at 1 skips the placeholder. Starting at 0 would add an empty line and move the later
  // fields down by one.
  for (int i = 1; i < 52; ++i) text += std::string(lines[i]) + eol;
  for (int i = 0; i < blankLinesAfter; ++i) text += eol;
  return text;
}

TEST_F(DropFileTest, LongDoorSysUnderTheShortSwitch) {
  struct Case {
    const char* what;
    std::string file;
    Expect expect;
  };
  const Case cases[] = {
      {"52 lines, CR LF", LongDoorSys("COM1:", "\r\n", 0),
       {.name = "John Smith", .minutes = 43, .pageLength = 24, .localMode = false, .portIndex = 0}},
      {"52 lines, LF", LongDoorSys("COM2:", "\n", 0),
       {.name = "John Smith", .minutes = 43, .localMode = false, .portIndex = 1, .irq = 3}},
      {"trailing blank lines", LongDoorSys("COM1:", "\r\n", 3), {.name = "John Smith", .minutes = 43}},
      {"local node", LongDoorSys("COM0:", "\r\n", 1),
       {.name = "John Smith", .minutes = 43, .localMode = true, .saysLocal = true}},
      // The short form as before: name on line 1, minutes on 4, port on 2.
      {"short form", "Bob\r\n2\r\n\r\n30\r\n", {.name = "Bob", .minutes = 28, .portIndex = 1, .irq = 3}},
      {"a name that only looks like a port", "COM1\r\n1\r\n\r\n30\r\n",
       {.name = "COM1", .minutes = 28, .portIndex = 0}},
  };
  for (const auto& c : cases) {
    door.Restart();
    dir.Write("DOOR.SYS", c.file);
    const int fatal = Run([&] { ReadDropFileAs(door.session, *FindDropFileLayout('D'), dir.File("DOOR.SYS")); });
    Check(c.expect, fatal, c.what);
  }
}

TEST_F(DropFileTest, UnparsableNumberNamesTheFile) {
  dir.Write("Chain.Txt", TextFile({{2, "Jim"}, {10, "24"}, {16, "lots"}}));
  EXPECT_EQ(Run([&] { ReadDropFileAs(door.session, *FindDropFileLayout('4'), dir.File("Chain.Txt")); }), 255);
  EXPECT_EQ(LoggedMessage(), "Error in " + dir.File("Chain.Txt") + ".  Check implementation.");
}

TEST_F(DropFileTest, ReadDropLineEndsAndLimits) {
  // CR LF, a lone LF and a lone CR are mixed in one file, and each must end exactly one line. The
  // escape \x1A stops where it should because the h after it is no hex digit; a letter from a to f
  // there would be taken into it.
  dir.Write("x.txt", std::string("one\r\ntwo\nthree\rfour\r\n") + std::string(300, 'L') + "\r\nafter\x1Ahidden\r\n");
  const std::string text = dir.Read("x.txt");
  EXPECT_EQ(DropFileLine(text, 1), "one");
  EXPECT_EQ(DropFileLine(text, 2), "two");
  EXPECT_EQ(DropFileLine(text, 3), "three");
  EXPECT_EQ(DropFileLine(text, 4), "four");
  EXPECT_EQ(DropFileLine(text, 5), std::string(255, 'L'));
  EXPECT_EQ(DropFileLine(text, 6), "after");
  EXPECT_EQ(DropFileLine(text, 7), "");  // Ctrl-Z ends the file
  EXPECT_EQ(DropFileLine(text, 99), "");
}

// Binary files, byte by byte.
std::string Bytes(size_t size, const std::map<size_t, std::string>& at) {
  // Bytes that no field covers stay NUL, so a text field shorter than its place is ended by NULs.
  std::string b(size, '\0');
  // Replacing as many bytes as are put in overwrites in place and leaves later offsets alone. A
  // field has to fit within size, or the string grows and the file is no longer the length the
  // test asked for.
  for (const auto& [offset, bytes] : at) b.replace(offset, bytes.size(), bytes);
  return b;
}
// The low byte comes first: 60 becomes 3C 00. Negative values come out in two's complement, so -3
// becomes FD FF.
std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The text must not be longer than n, because the subtraction is unsigned and would wrap to a huge
// count.
std::string Padded(const std::string& s, size_t n, char pad = ' ') { return s + std::string(n - s.size(), pad); }

struct BinaryCase {
  const char* what;
  std::string bytes;
  Earlier earlier;
  Expect expect;
};

// The port is accepted as a raw byte or as a digit character, counted from 1: byte 2 gives
// portIndex 1 and '3' gives 2. Byte 0 and 'L' mean a local call, but byte 0 after /C leaves the
// chosen port and remote mode alone.
TEST_F(DropFileTest, PcboardSys) {
  auto pcb = [](int minutes, char port, const std::string& name = Padded("JOHN SMITH", 25)) {
    // The name takes 25 bytes from offset 84 and so ends right before the minutes at 109. The port
    // is the byte at 125, which is why a file of 125 bytes is one too short.
    return Bytes(128, {{0, "-1 0 -1 0"}, {84, name}, {109, Le16(minutes)}, {125, std::string(1, port)}});
  };
  const BinaryCase cases[] = {
      {"port byte 2", pcb(60, 2), {}, {.name = "JOHN SMITH", .minutes = 58, .localMode = false, .portIndex = 1, .irq = 3}},
      {"port character 3", pcb(60, '3'), {}, {.localMode = false, .portIndex = 2, .irq = 4}},
      {"port byte 0 after /C:2", pcb(30, 0), {.c = true},
       {.minutes = 28, .localMode = false, .saysLocal = false, .portIndex = 1, .irq = 3}},
      {"port byte 0", pcb(30, 0), {}, {.localMode = true, .saysLocal = true}},
      {"port L", pcb(30, 'L'), {}, {.saysLocal = true}},
      {"port byte 9 changes nothing", pcb(30, 9), {}, {.localMode = true, .saysLocal = false}},
      {"name cut at NUL", pcb(30, 1, std::string("NEO\0 TRINITY", 12)), {}, {.name = "NEO"}},
      {"/N keeps its name", pcb(30, 1), {.n = true}, {.name = "Given Name"}},
      {"negative minutes", pcb(-3, 1), {}, {.minutes = 8}},
      {"file too short", Bytes(125, {}), {}, {.fatal = 255}},
  };
  for (const auto& c : cases) {
    door.Restart();
    Apply(c.earlier);
    dir.Write("PCBOARD.SYS", c.bytes);
    int fatal = Run([&] { ReadPcboardSys(door.session, dir.File("PCBOARD.SYS")); });
    Check(c.expect, fatal, c.what);
    // The reader must leave the path in the session: RewritePcboardSysAfterLostCall receives
    // nothing but that session and has to find the file again.
    if (fatal == 0) {
      EXPECT_TRUE(Caller().pcboardSysMode) << c.what;
      EXPECT_EQ(Caller().dropFilePath.str(), dir.File("PCBOARD.SYS")) << c.what;
    }
  }
}

// The alias becomes the user name and the full name the detail. With no alias the full name is the
// user name and no detail is known. After /N the given name stays, and the full name still serves
// as the detail.
TEST_F(DropFileTest, LastUserDat) {
  auto opus = [](const std::string& fullName, const std::string& alias, int screen, int remote, int port,
                 int minutes) {
    // The port byte here counts from 0, unlike the one in PCBOARD.SYS, so 1 is portIndex 1. The
    // minutes fill offsets 1030 and 1031, so a file needs at least 1032 bytes and the row with
    // 1031 must fail.
    return Bytes(1100, {{0, fullName},
                        {104, alias},
                        {173, std::string(1, static_cast<char>(screen))},
                        {1024, std::string(1, static_cast<char>(remote))},
                        {1026, std::string(1, static_cast<char>(port))},
                        {1030, Le16(minutes)}});
  };
  const BinaryCase cases[] = {
      {"empty alias: the full name is the name", opus("John Smith", "", 22, 1, 1, 45), {},
       {.name = "John Smith", .minutes = 43, .pageLength = 24, .localMode = false, .portIndex = 1, .irq = 3,
        .detail = ""}},
      {"alias and full name", opus("John Smith", "Neo", 23, 1, 0, 45), {},
       {.name = "Neo", .pageLength = 24, .portIndex = 0, .irq = 4, .detail = "John Smith"}},
      {"local call", opus("John Smith", "Neo", 22, 0, 3, 45), {}, {.localMode = true, .saysLocal = true}},
      {"/N: the full name is the detail", opus("John Smith", "Neo", 22, 1, 2, 45), {.n = true},
       {.name = "Given Name", .portIndex = 2, .detail = "John Smith"}},
      {"blank-padded names are trimmed", opus(Padded(" Ann", 36), Padded("Zed ", 32), 22, 1, 0, 45), {},
       {.name = "Zed", .detail = "Ann"}},
      {"file too short", Bytes(1031, {}), {}, {.fatal = 255}},
  };
  for (const auto& c : cases) {
    door.Restart();
    Apply(c.earlier);
    dir.Write("LASTUSER.DAT", c.bytes);
    Check(c.expect, Run([&] { ReadLastUserDat(door.session, dir.File("LASTUSER.DAT")); }), c.what);
  }
}

// The last byte is the exponent, and the top bit of the third is the sign, which hides the leading
// 1 of the mantissa. For 20 82 the exponent is 82h - 81h = 1 and the mantissa 1 + 32/128 = 1.25,
// giving 2.5. An exponent byte of 0 means zero whatever the other bytes hold.
TEST_F(DropFileTest, MicrosoftBinaryFormat) {
  struct {
    uint8_t bytes[4];
    double value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0},     {{0x00, 0x00, 0x80, 0x81}, -1.0},
      {{0x00, 0x00, 0x20, 0x82}, 2.5},     {{0x00, 0x00, 0x61, 0x8B}, 1800.0},
      {{0x00, 0x00, 0x61, 0x8C}, 3600.0},  {{0x12, 0x34, 0x56, 0x00}, 0.0},
      {{0x00, 0x00, 0x4C, 0x7D}, 0.099609375},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(MbfToDouble(c.bytes), c.value);
}

// This layout has no port, so a call not marked 'L' stays in local mode without the file having
// said it is local. Unlike ReadPcboardSys, this reader replaces a name given by /N.
TEST_F(DropFileTest, OldPcboardLayout) {
  auto old = [](char local, const std::string& name, const std::string& seconds) {
    // The seconds are four bytes at 76 to 79, so 80 bytes are the least a file can have and the
    // row with 79 must fail.
    return Bytes(90, {{10, std::string(1, local)}, {14, name}, {76, seconds}});
  };
  // The length is given because the value starts with NUL bytes; without it the string would come
  // out empty. 1800 seconds are 30 minutes, hence the 28 expected below.
  const std::string halfHour("\x00\x00\x61\x8B", 4);  // 1800 seconds
  const BinaryCase cases[] = {
      {"no port: the call stays local", old('R', Padded("JANE DOE", 25), halfHour), {},
       {.name = "JANE DOE", .minutes = 28, .localMode = true, .saysLocal = false}},
      {"L is a local call", old('L', Padded("JANE DOE", 25), halfHour), {}, {.saysLocal = true}},
      {"L ignored after /C", old('L', Padded("JANE DOE", 25), halfHour), {.c = true},
       {.localMode = false, .saysLocal = false}},
      {"name cut at NUL", old('R', std::string("JANE\0DOE", 8), halfHour), {}, {.name = "JANE"}},
      {"the name replaces /N", old('R', Padded("JANE DOE", 25), halfHour), {.n = true}, {.name = "JANE DOE"}},
      {"file too short", Bytes(79, {}), {}, {.fatal = 255}},
  };
  // The same rows run under both names, since the result must not depend on what the file is
  // called.
  for (const char* name : {"PCBOARD.SYS", "AUNTIE.SYS"}) {
    for (const auto& c : cases) {
      door.Restart();
      Apply(c.earlier);
      dir.Write(name, c.bytes);
      Check(c.expect, Run([&] { ReadOldPcboardSys(door.session, dir.File(name)); }), std::string(name) + ": " + c.what);
    }
  }
}

// The file is one line of words separated by runs of blanks. Words 2 and 3 are the name, with ";"
// standing for no last name, word 5 is LOCAL or something else for a remote call, and word 8 is
// the minutes.
TEST_F(DropFileTest, GtUserBbs) {
  struct {
    const char* what;
    std::string line;
    Earlier earlier;
    Expect expect;
  } cases[] = {
      {"local call", "1 JOHN SMITH x LOCAL a b 45", {},
       {.name = "JOHN SMITH", .minutes = 43, .localMode = true, .saysLocal = true}},
      {"no last name, remote", "7 CHER ; x 2400 a b 30", {},
       {.name = "CHER", .minutes = 28, .localMode = false, .saysLocal = false, .portIndex = 0}},
      {"runs of blanks", "1   JOHN    SMITH  x   2400   a b    45", {}, {.name = "JOHN SMITH", .minutes = 43}},
      {"remote after /C keeps its port", "1 A B x 2400 a b 45", {.c = true}, {.localMode = false, .portIndex = 1}},
      {"too few words", "1 BOB", {}, {.fatal = 255}},
      {"time not a number", "1 A B x LOCAL a b soon", {}, {.fatal = 255}},
  };
  for (const auto& c : cases) {
    door.Restart();
    Apply(c.earlier);
    dir.Write("GTUSER.BBS", c.line + "\r\n");
    Check(c.expect, Run([&] { ReadGtUserBbs(door.session, dir.File("GTUSER.BBS")); }), c.what);
  }
}

TEST_F(DropFileTest, Door32Sys) {
  auto door32 = [](const std::string& type, const std::string& handle, const std::string& real,
                   const std::string& alias, const std::string& minutes) {
    return TextFile({{1, type}, {2, handle}, {3, "38400"}, {4, "Some BBS 1.0"}, {5, "7"}, {6, real},
                     {7, alias}, {8, "100"}, {9, minutes}, {10, "1"}, {11, "3"}});
  };
  struct {
    const char* what;
    std::string file;
    bool stdio;
    Expect expect;
    HandOverKind handOver;
  } cases[] = {
      {"telnet", door32("2", "5", "John Smith", "Neo", "45"), false,
       {.name = "Neo", .minutes = 43, .localMode = false, .saysLocal = false, .detail = "John Smith"},
       HandOverKind::kSocket},
      {"serial", door32("1", "4", "John Smith", "", "45"), false,
       {.name = "John Smith", .localMode = false, .detail = ""}, HandOverKind::kSerialHandle},
      {"local", door32("0", "0", "John Smith", "Neo", "45"), false, {.localMode = true, .saysLocal = true},
       HandOverKind::kNone},
      {"/V keeps standard I/O", door32("2", "-1", "John Smith", "Neo", "45"), true, {.localMode = false},
       HandOverKind::kStandardIo},
      {"comm type not a number", door32("telnet", "5", "A", "B", "45"), false, {.fatal = 255}, HandOverKind::kNone},
      {"comm type out of range", door32("3", "5", "A", "B", "45"), false, {.fatal = 255}, HandOverKind::kNone},
      {"time not a number", door32("2", "5", "A", "B", "many"), false, {.fatal = 255}, HandOverKind::kNone},
  };
  for (const auto& c : cases) {
    door.Restart();
    // This stands for /V earlier on the command line, so it comes after the restart and before the
    // reader. The reader must then keep standard I/O although the file's type 2 would otherwise
    // choose a socket.
    if (c.stdio) SetHandOver(door.session, HandOverKind::kStandardIo, 0);
    dir.Write("door32.sys", c.file);
    Check(c.expect, Run([&] { ReadDoor32Sys(door.session, dir.File("door32.sys")); }), c.what);
    // This also runs for rows that end fatally, where Check compares no fields. The row with type
    // 2 and the time "many" shows why: a file refused for its minutes must not leave a socket
    // chosen.
    EXPECT_EQ(CurrentHandOver(door.session), c.handOver) << c.what;
  }
}

TEST_F(DropFileTest, PcboardSysRewrittenOnlyAfterALostCall) {
  std::string original = Bytes(128, {{0, "123456789"}, {84, Padded("JOHN SMITH", 25)}, {109, Le16(60)},
                                     {125, std::string(1, '\x01')}});
  // The first 9 bytes survive and the other 119 become blanks, so the file keeps its length of
  // 128.
  std::string blanked = original.substr(0, 9) + std::string(128 - 9, ' ');
  struct {
    const char* what;
    bool carrierLost;
    bool local;
    std::string after;
  } cases[] = {
      {"carrier lost", true, false, blanked},
      {"normal end", false, false, original},
      {"local call", true, true, original},
  };
  for (const auto& c : cases) {
    door.Restart();
    dir.Write("PCBOARD.SYS", original);
    ReadPcboardSys(door.session, dir.File("PCBOARD.SYS"));
    // These are set after the read because the reader sets localMode itself: port byte 1 makes the
    // call remote, which would undo the local row.
    Display.localMode = c.local;
    Caller().carrierLost = c.carrierLost;
    RewritePcboardSysAfterLostCall(Caller());
    EXPECT_EQ(dir.Read("PCBOARD.SYS"), c.after) << c.what;
  }
}

}  // namespace

namespace {

// Drop files are outside input: random bytes, random lines of digits and
// blanks, cut-off files. Every reader either takes them or ends with
// FatalError 5; none reads out of bounds (the sanitizer build watches).
TEST_F(DropFileTest, RandomFilesEndCleanly) {
  // The fixed seed makes the files the same on each run, so a failure that names its round can be
  // repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the lowest eight are dropped.
    return seed >> 8;
  };
  // These fragments look like parts of real drop files, so odd rounds get past the first checks
  // more often than raw bytes do: ports, line ends, Ctrl-Z, and numbers too large, fractional or
  // cut short.
  const char* pieces[] = {"0", "1", "COM2:", " ", "\r\n", "\n", "\r", "LOCAL", "-", ".", "9999999999", "\x1A",
                          "\xFF", "\0", ";", "60", "3600.5", "e5"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Lengths run from 0 to 1399, on both sides of the 1032 bytes that the LASTUSER.DAT layout
    // needs.
    const size_t length = next() % 1400;
    if (round % 2 == 0) {
      while (bytes.size() < length) bytes += static_cast<char>(next() & 0xFF);
    } else {
      while (bytes.size() < length) {
        const char* p = pieces[next() % (sizeof pieces / sizeof pieces[0])];
        // The "\0" piece has a strlen of 0, so it is added as one byte by hand; otherwise the NUL
        // would never reach the file.
        bytes.append(p, *p ? std::strlen(p) : 1);
      }
    }
    dir.Write("RANDOM.DAT", bytes);
    const std::string name = dir.File("RANDOM.DAT");
    for (const DropFileLayout& layout : DropFileLayouts()) {
      // Layouts without a file of their own have nothing to read here and are skipped.
      if (!layout.file) continue;
      door.Restart();
      int code = Run([&] { ReadDropFileAs(door.session, layout, name); });
      EXPECT_TRUE(code == 0 || code == 255) << round << " /" << layout.letter;
      // The limits on name and minutes are checked after a fatal end too, so a reader may not
      // leave an overlong name or too much time behind when it gives up halfway.
      EXPECT_LE(Caller().userName.size(), 39u);
      EXPECT_LE(Caller().minutesAllowed, 90);
    }
  }
}

}  // namespace
