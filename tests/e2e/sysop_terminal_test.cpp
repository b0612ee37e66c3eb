// The sysop's terminal going away or stalling under the built vanto: closed
// without a hang-up signal (a multiplexer pane, an ssh session in another
// process group), or never read. A local run ends as F10 ends it; a caller on
// a handed-over connection plays on and is never held up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "line_support.h"
#include "lobby_support.h"

namespace lobby_e2e {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class SysopTerminal : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> console;
  std::unique_ptr<CallerEnd> caller;

  // The sysop's terminal is no controlling terminal: closing it sends no SIGHUP.
  void StartConsole(const std::vector<std::string>& args) {
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    options.controlling = false;
    console = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
  }
  // A telnet caller on a socket pair, handed over through DOOR32.SYS.
  void StartSocketCall() {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CloseOnExec(pair[0]);
    dir.Write("door32.sys", Door32(2, pair[1]));
    StartConsole({"/T:" + dir.path()});
    close(pair[1]);
    caller = std::make_unique<CallerEnd>(pair[0], true);
    ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
    caller->Send("y");
    ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  }
  ::testing::AssertionResult ConsoleShows(std::string_view text) {
    if (console->WaitForText(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the sysop sees no \"" << text << "\" on\n" << console->screen().Dump();
  }
};

TEST_F(SysopTerminal, ClosedInALocalRunEndsItWithThePlanetSavedAndTheGameFree) {
  WritePlayedGame(dir);
  StartConsole({"/L"});
  ASSERT_TRUE(ConsoleShows("Enter Name:"));
  console->Send("Tester\r");
  ASSERT_TRUE(ConsoleShows("Do you have ANSI? (Y/n)"));
  console->Send("\r");
  ASSERT_TRUE(ConsoleShows("Quit Vanto"));
  console->Send("e\r");
  ASSERT_TRUE(ConsoleShows("Main Menu"));
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  // The stored planet changed behind the door's back: the end of the run must
  // store the planet it holds.
  std::string planet = dir.Read("GAME1.DAT");
  PutInt32(planet, 116, 1);
  dir.Write("GAME1.DAT", planet);

  const int64_t closed = NowMs();
  console->CloseTerminal();
  EXPECT_EQ(console->WaitExit(3000), 0);
  EXPECT_LT(NowMs() - closed, 1000);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_EQ(Int32At(dir.Read("GAME1.DAT"), 116), 10000);
}

TEST_F(SysopTerminal, ClosedDuringACallOnlyTurnsTheLocalScreenOff) {
  StartSocketCall();
  caller->Send("sd");
  ASSERT_TRUE(Shows(*caller, "Enter Game Name:"));
  caller->Send("andromeda\r");
  ASSERT_TRUE(Shows(*caller, "Andromeda"));
  ASSERT_TRUE(ConsoleShows("Andromeda"));  // mirrored so far
  console->CloseTerminal();

  // The caller goes on: into the game, a planet founded, back out, quit.
  ASSERT_EQ(FoundPlanetInFirstGame(*caller), "");
  caller->Send("x");
  ASSERT_TRUE(Shows(*caller, "Enter A Game"));
  caller->Send("q");
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(console->WaitExit(), 0);
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(dir.Read("GAME1.DAT").size(), 171u);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

// The sysop's terminal is never read: far more than a terminal buffers goes to
// the local side, and the caller's pages still come at once.
TEST_F(SysopTerminal, OneThatStopsReadingNeverHoldsUpTheCaller) {
  constexpr int kPages = 120;  // about 1.5 KB of local output each
  std::string doc;
  for (int page = 1; page <= kPages; ++page) {
    doc += "^EPage " + std::to_string(page) + "\r\n";
    for (int line = 0; line < 14; ++line) doc += "^B" + std::string(46, static_cast<char>('a' + line)) + "\r\n";
    doc += "^P\r\n";
  }
  dir.Write("ONLINE.DOC", doc);
  StartSocketCall();
  caller->Send("o");
  int64_t slowest = 0;
  for (int page = 1; page <= kPages; ++page) {
    const int64_t start = NowMs();
    ASSERT_TRUE(Shows(*caller, "Page " + std::to_string(page) + " ", 3000)) << "page " << page;
    ASSERT_TRUE(Shows(*caller, "X to Exit, Any Other Key Continues", 3000)) << "page " << page;
    slowest = std::max(slowest, NowMs() - start);
    caller->Send(" ");
  }
  EXPECT_LT(slowest, 1000);
  ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
  caller->Send("q");
  ASSERT_TRUE(Shows(*caller, "Vantorum 0.92"));
  EXPECT_EQ(console->WaitExit(), 0);
}

}  // namespace
}  // namespace lobby_e2e
