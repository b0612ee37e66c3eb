// Texts on their way to the sysop: every byte of a code page 437 name, and
// the C1 controls and line separators of a text that arrives as UTF-8,
// through the activity log, the error log, standard error and the status
// line. No control character reaches any of them; the letters of code page
// 437 at 80h-9Fh (ü, é) arrive as letters wherever the output is UTF-8.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "door/door_session.h"
#include "door/status_line.h"
#include "platform/files.h"
#include "platform/plain_log.h"
#include "platform/shown_text.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/pty_process.h"

namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Text that arrives as UTF-8: every C1 control, both line separators, a
// letter, and bytes that are no UTF-8 at all.
std::string Utf8Arrivals() {
  std::string s = "a";
  for (int b = 0x80; b <= 0x9F; ++b) s += std::string("\xC2") + static_cast<char>(b);
  return s + "\xE2\x80\xA8" "b\xE2\x80\xA9" "\xC3\xBC" "\x9B" "\xFF" "\xC2";
}

constexpr const char* kUe = "\xC3\xBC";  // ü in UTF-8
constexpr const char* kEe = "\xC3\xA9";  // é

// Valid UTF-8 with no control character but those `allowed` (line ends).
::testing::AssertionResult CleanUtf8(const std::string& text, std::string_view allowed) {
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const size_t len = platform::DecodeUtf8(text, at, c);
    if (len == 0) return ::testing::AssertionFailure() << "not UTF-8 at byte " << at;
    if (platform::IsControlCharacter(c) && (c >= 0x80 || allowed.find(static_cast<char>(c)) == std::string::npos))
      return ::testing::AssertionFailure() << "control U+" << std::hex << static_cast<uint32_t>(c) << " at byte "
                                           << std::dec << at;
    at += len;
  }
  return ::testing::AssertionSuccess();
}

// The terminal bytes less the program's own sequences (cursor save and
// restore, positions, colours).
std::string WithoutOwnSequences(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      out += bytes[i];
      continue;
    }
    if (i + 1 < bytes.size() && (bytes[i + 1] == '7' || bytes[i + 1] == '8')) {
      ++i;
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    } else {
      out += bytes[i];  // an escape of no known sequence: left for the check to find
    }
  }
  return out;
}

class ShownText : public ::testing::Test {
 public:
  FakeClock clock;
  TempDir dir;
  DoorRunState door{clock, dir.File("ERR.LOG")};
  std::string before;
  std::string locale;

  void SetUp() override {
    // VANTO.LOG is the process's, in its current directory (the data
    // directory the door starts in): the run works in the test's directory.
    before = platform::CurrentDirectory();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    if (const char* l = std::getenv("LC_ALL")) locale = l;
    setenv("LC_ALL", "C", 1);  // the logs and standard error are UTF-8 whatever the locale
  }
  void TearDown() override {
    if (locale.empty()) unsetenv("LC_ALL");
    else setenv("LC_ALL", locale.c_str(), 1);
    (void)!chdir(before.c_str());
  }

  // What an I/O error stop naming `detail` writes to standard error (the
  // stdio door's report) and to standard output (the caller's copy).
  void StopNaming(const std::string& detail, std::string& err, std::string& out) {
    const int errFile = open(dir.File("stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int outFile = open(dir.File("stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int savedErr = dup(2), savedOut = dup(1);
    dup2(errFile, 2);
    dup2(outFile, 1);
    SetReportToStandardError(true);
    KeepErrorLog(true);
    try {
      FileErrorStop(2, "Cannot open " + detail);
    } catch (const ProgramEnded&) {
    }
    KeepErrorLog(false);
    SetReportToStandardError(false);
    dup2(savedErr, 2);
    dup2(savedOut, 1);
    for (int fd : {savedErr, savedOut, errFile, outFile}) close(fd);
    err = dir.Read("stderr");
    out = dir.Read("stdout");
  }
};

TEST_F(ShownText, ActivityLogIsCleanUtf8) {
  BeginGameLog(1, AllBytes());
  LogGameResult("ended");
  StartRunLog([this] { return KnownCallerName(door.session.caller); });
  NoteDropFile(Utf8Arrivals() + "/DOOR32.SYS");
  try {
    EndProgram(0);
  } catch (const ProgramEnded&) {
  }
  const std::string log = dir.Read(kActivityLogName);
  EXPECT_TRUE(CleanUtf8(log, "\n")) << log;
  EXPECT_NE(log.find(std::string(kUe) + kEe), std::string::npos) << log;  // 81h 82h
  EXPECT_NE(log.find(std::string(" from=a") + std::string(32, '?') + "?b?" + kUe + "??? caller="), std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(ShownText, ErrorLogAndStandardErrorAreCleanUtf8) {
  for (const std::string& detail : {platform::ShownFromCp437(AllBytes()), Utf8Arrivals()}) {
    std::string err, out;
    StopNaming(detail, err, out);
    EXPECT_TRUE(CleanUtf8(err, "\r\n")) << err;
    EXPECT_NE(err.find("Runtime error 2"), std::string::npos) << err;
    // The caller's copy, in code page 437: no control byte but the line ends.
    for (char c : out) EXPECT_TRUE((static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) || c == '\r' || c == '\n') << out;
  }
  const std::string errLog = dir.Read("ERR.LOG");
  EXPECT_TRUE(CleanUtf8(errLog, "\r\n")) << errLog;
  EXPECT_NE(errLog.find(std::string(kUe) + kEe), std::string::npos) << errLog;
  std::string err, out;
  StopNaming(platform::ShownFromCp437("\x81\x82"), err, out);
  EXPECT_NE(err.find(std::string("Cannot open ") + kUe + kEe), std::string::npos) << err;
  EXPECT_NE(out.find("Cannot open \x81\x82"), std::string::npos) << out;  // ü é in code page 437
}

TEST_F(ShownText, StatusLineUnderBothLocales) {
  const std::string bytes = AllBytes();
  for (const uint8_t emulation : {kEmulationAnsi, kEmulationDirectConsole})
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(std::string(utf8 ? "UTF-8 locale" : "C locale") + (emulation == kEmulationAnsi ? ", ANSI" : ", console"));
    for (size_t at = 0; at < bytes.size(); at += 32) {
      Display.localMode = false;
      Display.localEmulation = emulation;
      door.session.caller.userName = bytes.substr(at, 32);
      door.session.caller.userNameKnown = true;
      platform::LocalTerminal().SetUtf8(utf8);
      door.local.clear();
      ShowStatusLine(door.session);
      platform::LocalTerminal().Flush();
      const std::string shown = WithoutOwnSequences(door.local);
      if (utf8) {
        EXPECT_TRUE(CleanUtf8(shown, "")) << shown;
        if (at == 0x80) {
          EXPECT_NE(shown.find(std::string(kUe) + kEe), std::string::npos) << shown;
        }
      } else {
        for (char c : shown) {
          const auto b = static_cast<uint8_t>(c);
          EXPECT_FALSE(b < 0x20 || (b >= 0x7F && b <= 0x9F)) << "byte " << int{b} << " in " << shown;
        }
        if (at == 0x80) {
          EXPECT_NE(shown.find("toggle " + std::string(32, '?')), std::string::npos) << shown;
        }
      }
    }
  }
  platform::LocalTerminal().SetUtf8(false);
}

// vanturn's log when its standard output is no terminal: a line naming a
// game with every byte, the console's own bytes (ESC, CR, LF, BS) less.
TEST(ShownTextPlainLog, EveryByteOfANameIsCleanUtf8) {
  std::string name;
  for (int b = 0; b < 256; ++b)
    if (b != 0x1B && b != '\r' && b != '\n' && b != '\b') name += static_cast<char>(b);
  platform::PlainLog log;
  std::string out;
  log.Feed("\x1b[1;33mUpdating: " + name + "\r\n", out);
  EXPECT_TRUE(CleanUtf8(out, "\n")) << out;
  EXPECT_NE(out.find(std::string(kUe) + kEe), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST(ShownTextFunctions, Utf8Decoding) {
  struct Case {
    const char* what;
    std::string in;
    std::string shown;
  } cases[] = {
      {"letters kept", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x9A\x80", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x9A\x80"},
      {"C0 and DEL", "a\x1b[2J\x7f\r\n", "a?[2J???"},
      {"C1 as characters", "\xC2\x9B" "2J\xC2\x85", "?2J?"},
      {"line separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a?b?"},
      {"stray and cut bytes", "\x9B\xC3", "??"},
      {"overlong ESC and NUL", "\xC1\x9B\xC0\x80\xE0\x80\x9B", "???????"},
      {"surrogate, past U+10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80", "???????"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::ShownFromUtf8(c.in), c.shown);
  }
  EXPECT_EQ(platform::ShownCp437FromUtf8("\xC3\xBC\xC2\x9B\xE2\x82\xAC\x1b"), "\x81???");
  EXPECT_EQ(platform::ShownFromCp437("\x81\x9B\x1b\xDB"), "\xC3\xBC\xC2\xA2?\xE2\x96\x88");
  std::string legacy = "\x80\x9F\xA0\xC4\xDB";
  platform::HideC1Bytes(legacy);
  EXPECT_EQ(legacy, "??\xA0\xC4\xDB");  // box characters stay
}

}  // namespace
