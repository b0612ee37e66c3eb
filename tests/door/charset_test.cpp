// UTF-8 callers: the game's code page 437 sent as UTF-8 and typed UTF-8 read
// back into it, line input's wider set for every caller, the sysop's keyboard
// under a UTF-8 locale, and the probe that asks the caller's terminal.
#include <gtest/gtest.h>

#include <string>

#include "door/charset_probe.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/serial.h"
#include "platform/terminal.h"
#include "runtime/output.h"
#include "runtime/session.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"

namespace {

const std::string kProbe = "\x1b[6n\xC3\xA9\x1b[6n\r\x1b[K";

class CharsetTest : public ::testing::Test {
 protected:
  FakeClock clock;
  DoorRunState door{clock, "ERR.LOG"};
  FakeLine line;
  FakeKeyboard keyboard;

  void SetUp() override {
    door.Restart();
    SetRemoteLine(&line);
    SetLocalKeyboard(&keyboard);
    clock.AddInputProbe([this] { return line.CharAvailable() || keyboard.HasInput(); });
    Session.localMode = false;
    Session.mirrorLocal = true;
    SetLocalDisplay(kEmulationAnsi);
  }
  void TearDown() override {
    platform::LocalTerminal().SetUtf8(false);
    SetLocalKeyboard(nullptr);
    SetRemoteLine(nullptr);
  }
  std::string ReadLine(int16_t max = 20) {
    std::string text;
    DoorReadLine(text, max, ' ');
    return text;
  }
  std::string Local() {
    platform::LocalTerminal().Flush();
    std::string s;
    s.swap(door.local);
    return s;
  }
};

TEST_F(CharsetTest, Utf8CallerSeesUnicodeAndTypesCodePage437) {
  Session.callerCharset = kCharsetUtf8;
  // 80h-FFh and 7Fh as their characters; control bytes and ASCII unchanged.
  DoorWrite("\x82\xB3\xC4\x7F\xFF\a\x1b[1;1HOk", false);
  DoorFlushOutput();
  EXPECT_EQ(line.Take(), "\xC3\xA9\xE2\x94\x82\xE2\x94\x80\xE2\x8C\x82\xC2\xA0\a\x1b[1;1HOk");
  Local();

  struct {
    const char* what;
    std::string typed, stored;
  } cases[] = {
      {"e-acute is 82h", "Caf\xC3\xA9\r", "Caf\x82"},
      {"u-umlaut and a Greek letter", "\xC3\xBC\xCF\x80\r", "\x81\xE3"},
      {"no code page 437 form: dropped", "a\xF0\x9F\x98\x80" "b\r", "ab"},
      {"a box character is not line input", "a\xE2\x94\x82" "b\r", "ab"},
      {"malformed bytes: dropped", "a\xC3" "b\xA9\r", "ab"},
      {"split across reads is one character", "x\xC3", "x\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    line.Type(c.typed);
    if (std::string(c.what).starts_with("split")) line.Type("\xA9\r");
    EXPECT_EQ(ReadLine(), c.stored);
    line.Take();
  }
  // The echo of a typed character is its UTF-8 form, one column wide.
  line.Type("\xC3\xA9\r");
  ReadLine();
  EXPECT_EQ(line.Take(), "\xC3\xA9\r\n");
}

TEST_F(CharsetTest, LineInputTakesLettersCurrencyAndGreekButNoBoxes) {
  Session.callerCharset = kCharsetCp437;
  line.Type(std::string("\x80\x9B\xA5\xAF\xE0\xFE") + "\xB0\xB3\xDF\xFF\x01" + "\r");
  EXPECT_EQ(ReadLine(), "\x80\x9B\xA5\xAF\xE0\xFE");
  line.Take();
}

TEST_F(CharsetTest, SysopKeyboardUnderAUtf8Locale) {
  platform::LocalTerminal().SetUtf8(true);
  keyboard.Type("\xC3\xA9\r");
  EXPECT_EQ(ReadLine(), "\x82");
  platform::LocalTerminal().SetUtf8(false);  // another locale: its bytes are code page 437
  keyboard.Type("\x82\r");
  EXPECT_EQ(ReadLine(), "\x82");
}

TEST_F(CharsetTest, ProbeGoesToTheCallerAloneAndItsAnswersNeverReachAKey) {
  struct {
    const char* what;
    std::string answer;  // typed by the caller's terminal, with the caller's key after it
    uint8_t charset;
  } cases[] = {
      {"one column: UTF-8", "\x1b[1;1R\x1b[1;2Ry", kCharsetUtf8},
      {"two columns: code page 437", "\x1b[3;1R\x1b[3;3Ry", kCharsetCp437},
      {"a key first, then the answers", "y\x1b[1;1R\x1b[1;2R", kCharsetUtf8},
      {"no answer", "y", kCharsetCp437},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    door.Restart();
    SetRemoteLine(&line);
    SetLocalKeyboard(&keyboard);
    Session.localMode = false;
    Session.mirrorLocal = true;
    line.Take();
    Local();
    StartCharsetProbe();
    DoorFlushOutput();
    EXPECT_EQ(line.Take(), kProbe);
    EXPECT_EQ(Local(), "");  // the sysop's console never shows it
    line.Type(c.answer);
    EXPECT_EQ(DoorReadKey(), 'y');  // the question's answer, never a report
    const int64_t before = clock.now;
    SettleCharsetProbe();
    EXPECT_EQ(Session.callerCharset, c.charset);
    EXPECT_LE(clock.now - before, kCharsetProbeLimitMs);
    line.Type("n");
    EXPECT_EQ(DoorReadKey(), 'n');
  }
  // A charset named already: no probe.
  Session.callerCharset = kCharsetCp437;
  StartCharsetProbe();
  DoorFlushOutput();
  EXPECT_EQ(line.Take(), "");
}

}  // namespace
