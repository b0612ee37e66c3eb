// The built vanto and callers on terminals of either charset: a UTF-8
// terminal shows what a code page 437 terminal shows, cell for cell, whether
// the probe found it, --charset named it or BBSDEV.DRP did; a terminal that
// does not answer the probe gets code page 437 within a second.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

struct Terminal {
  bool utf8 = false;
  bool answers = true;
};

class CharsetE2E : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> console;
  std::unique_ptr<CallerEnd> caller;

  bool utf8 = false;

  // DOOR32.SYS with `extra` arguments, or (bbsdevCharset not empty) a
  // BBSDEV.DRP whose line 12 names that charset.
  void Start(Terminal t, const std::vector<std::string>& extra = {}, const std::string& bbsdevCharset = "") {
    utf8 = t.utf8;
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CloseOnExec(pair[0]);
    std::vector<std::string> args;
    if (bbsdevCharset.empty()) {
      dir.Write("door32.sys", Door32(2, pair[1]));
      args = {"/T:" + dir.path()};
    } else {
      const std::string lines[] = {"1.0", "socket", std::to_string(pair[1]), "Neo", "key-1", "80", "24", "Y", "N",
                                   "", "", bbsdevCharset, "en", "ENiGMA", "Board", "Sysop", "10", "1", "Y"};
      std::string file;
      for (const std::string& l : lines) file += l + "\r\n";
      dir.Write("BBSDEV.DRP", file);
      args = {"--bbsdev=" + dir.File("BBSDEV.DRP")};
    }
    args.insert(args.end(), extra.begin(), extra.end());
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    console = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
    close(pair[1]);
    caller = std::make_unique<CallerEnd>(pair[0], true, t.utf8);
    caller->AnswerQuestions(t.answers);
  }

  // The lobby with a game in its list, as the caller's terminal shows it.
  void ToTheLobby() {
    // e-acute as each terminal types it
    ASSERT_EQ(CreateGameFromTheStart(*caller, utf8 ? "nebul\xC3\xA9" : "nebul\x82", "Nebul\x82"), "");
    caller->Drain(200);
  }
  void Quit() {
    caller->Send("q");
    EXPECT_EQ(console->WaitExit(), 0);
    // The sysop's console never shows the probe.
    EXPECT_EQ(console->output().find("\x1b[6n"), std::string::npos);
  }
};

void ExpectSameCells(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= 80; ++col) {
      const ScreenModel::Cell x = a.CellAt(col, row), y = b.CellAt(col, row);
      EXPECT_TRUE(x.glyph == y.glyph && x.foreground == y.foreground && x.background == y.background &&
                  x.bold == y.bold && x.blink == y.blink)
          << "column " << col << ", row " << row << "\n"
          << a.Dump() << "\n"
          << b.Dump();
      if (::testing::Test::HasFailure()) return;
    }
}

TEST_F(CharsetE2E, Utf8TerminalShowsWhatACodePage437TerminalShows) {
  Start({false, true});
  ToTheLobby();
  ScreenModel cp437;
  cp437.FeedCp437(caller->data());
  const std::string stored = dir.Read("GAMES.DAT");
  EXPECT_EQ(stored.substr(1, static_cast<uint8_t>(stored[0])), "Nebul\x82");
  Quit();

  struct {
    const char* what;
    std::vector<std::string> args;
    std::string bbsdevCharset;
    bool answers;
  } ways[] = {
      {"found by the probe", {}, "", true},
      {"named by --charset", {"--charset=UTF-8"}, "", false},
      {"named by BBSDEV.DRP line 12", {}, "utf-8", false},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    ::unlink(dir.File("GAMES.DAT").c_str());
    ::unlink(dir.File("KEYS.DAT").c_str());
    Start({true, w.answers}, w.args, w.bbsdevCharset);
    ToTheLobby();
    ScreenModel utf8;
    utf8.FeedUtf8(caller->data());
    ExpectSameCells(utf8, cp437);
    const std::string games = dir.Read("GAMES.DAT");
    EXPECT_EQ(games.substr(1, static_cast<uint8_t>(games[0])), "Nebul\x82");  // é stored as 82h
    Quit();
  }
}

// A charset the door has no form for is taken as code page 437, and the
// run's line names it.
TEST_F(CharsetE2E, AnUnknownCharsetIsCodePage437AndLogged) {
  Start({false, false}, {}, "ISO-8859-1");
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  EXPECT_NE(caller->data().find("\xC4\xC4\xC4"), std::string::npos);
  EXPECT_EQ(caller->data().find("\x1b[6n"), std::string::npos);  // named: no probe
  Quit();
  EXPECT_NE(dir.Read("VANTO.LOG").find("charset=\"ISO-8859-1 taken as cp437\""), std::string::npos)
      << dir.Read("VANTO.LOG");
}

TEST_F(CharsetE2E, ATerminalThatDoesNotAnswerGetsCodePage437WithinASecond) {
  Start({false, false});
  ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
  const auto asked = std::chrono::steady_clock::now();
  caller->Send("y");
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
  EXPECT_EQ(caller->data().find("\xE2\x94"), std::string::npos);  // no UTF-8 box characters
  EXPECT_NE(caller->data().find("\xC4\xC4\xC4"), std::string::npos);  // code page 437 ones
  Quit();
  EXPECT_NE(dir.Read("VANTO.LOG").find("charset=\"cp437, the probe unanswered\""), std::string::npos)
      << dir.Read("VANTO.LOG");
}

}  // namespace
