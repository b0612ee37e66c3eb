// VANTO.LOG: the line each run of the door leaves, for every way a run ends,
// and lines appended by many processes at once.
#include "door/door_session.h"
#include "runtime/activity_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "door/input.h"
#include "door/keys.h"
#include "door/serial.h"
#include "door/startup.h"
#include "platform/files.h"
#include "runtime/exit.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"
#include "support/pty_process.h"

namespace {

// Empty text gives no lines, and a last line without a newline still counts as one.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run in a data directory of its own, with a scripted caller and sysop.
class ActivityLog : public ::testing::Test {
 public:
  FakeClock clock;
  TempDir dir;
  DoorRunState door{clock, dir.File("ERR.LOG")};
  DoorSession& session = door.session;
  FakeLine line;
  FakeKeyboard keyboard;
  std::string before;

  void SetUp() override {
    // VANTO.LOG is the process's, in its current directory (the data
    // directory the door starts in): the run works in the test's directory.
    before = platform::CurrentDirectory();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    clock.AddInputProbe([this] { return line.CharAvailable() || keyboard.HasInput(); });
  }
  void TearDown() override {
    SetRemoteLine(door.session, nullptr);
    (void)!chdir(before.c_str());
  }
  // Starts a run as the door does, in a remote call or a local one.
  void StartRun(bool remote) {
    door.Restart();
    line = FakeLine{};
    keyboard = FakeKeyboard{};
    SetRemoteLine(door.session, &line);
    SetLocalKeyboard(session, &keyboard);
    StartRunLog([this] { return KnownCallerName(door.session.caller); });
    Display.localMode = !remote;
    Display.mirrorLocal = remote;
    door.session.caller.userName = "John Smith";
    door.session.caller.userNameKnown = true;
    NoteDropFile("/bbs/node2/DOOR32.SYS");
  }
  std::string EndOfRun(const std::function<void()>& run) {
    try {
      run();
    } catch (const ProgramEnded&) {
    }
    const std::vector<std::string> lines = LinesOf(dir.Read(kActivityLogName));
    return lines.empty() ? "" : lines.back();
  }
};

TEST_F(ActivityLog, OneLineForEachWayARunEnds) {
  struct Case {
    const char* end;
    bool remote;
    std::function<void(ActivityLog&)> act;  // then the door waits for a key
  };
  const Case cases[] = {
      {"normal", true, [](ActivityLog&) { EndProgram(0); }},
      {"carrier", true, [](ActivityLog& t) { t.line.carrier = false; }},
      {"time-out", true, [](ActivityLog&) {}},
      {"\"time limit\"", true,
       [](ActivityLog& t) {
         t.door.session.caller.timeKnown = true;
         Ticks.ticksLeft = 100;
       }},
      {"\"sysop F9\"", true, [](ActivityLog& t) { t.keyboard.Type("\x1b[20~"); }},
      {"\"sysop F10\"", false, [](ActivityLog& t) { t.keyboard.Type("\x1b[21~"); }},
      {"\"sysop terminal closed\"", false, [](ActivityLog& t) { t.keyboard.gone = true; }},
      {"\"error 9\"", true, [](ActivityLog& t) { FatalError(t.door.session, 9, "/nowhere/"); }},
  };
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    StartRun(c.remote);
    NoteGameEntered(1, "Andromeda");
    NoteGameEntered(1, "Andromeda");  // entered again: named once
    NoteGameEntered(3, "Orion");
    const std::string logged = EndOfRun([&] {
      c.act(*this);
      DoorReadKey(session);
    });
    ++runs;
    EXPECT_EQ(LinesOf(dir.Read(kActivityLogName)).size(), static_cast<size_t>(runs));
    // "2026-12-18 20:17:52 vanto from=... caller=... games=... end=..."
    ASSERT_GE(logged.size(), 20u) << logged;
    EXPECT_EQ(logged[4], '-');
    EXPECT_EQ(logged[13], ':');
    EXPECT_EQ(logged.substr(19), " vanto from=/bbs/node2 caller=\"John Smith\" games=\"1 Andromeda, 3 Orion\" end=" +
                                     std::string(c.end))
        << logged;
  }
}

TEST_F(ActivityLog, WhatALineShows) {
  StartRun(false);
  NoteDropFile("DOOR.SYS");  // in the current directory
  door.session.caller.userName = std::string("Bad\r\n\"Name\"");
  const std::string logged = EndOfRun([] { EndProgram(0); });
  EXPECT_EQ(logged.substr(19), " vanto from=" + dir.path() + " caller=Bad?" "?'Name' games=none end=normal");
  // A run without a drop file, unnamed.
  door.Restart();
  StartRunLog([this] { return KnownCallerName(door.session.caller); });
  EXPECT_EQ(EndOfRun([] { EndProgram(0); }).substr(19), " vanto from=local caller=\"\" games=none end=normal");
}

// Many processes appending at once: every line arrives whole, none is lost.
TEST(ActivityLogFile, ConcurrentAppendsNeverTear) {
  TempDir dir;
  const std::string path = dir.File("VANTO.LOG");
  constexpr int kWriters = 8, kLines = 300;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Each writer repeats its own letter, so mixed output shows up as a wrong length or a second
      // letter. Together they append 8 * 300 = 2400 lines of 1501 bytes.
      const std::string line = std::string(1500, static_cast<char>('a' + w)) + "\n";
      for (int i = 0; i < kLines; ++i)
        if (platform::AppendToFile(path, line) != 0) _exit(1);
      // _exit stops the child at once, so it does not go on into the parent's loop or flush output
      // buffers inherited from the parent.
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    // Waiting for each child before reading the file means that the counts below are final.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<char, int> count;
  for (const std::string& l : LinesOf(dir.Read("VANTO.LOG"))) {
    ASSERT_EQ(l.size(), 1500u);
    ASSERT_EQ(l.find_first_not_of(l[0]), std::string::npos) << "a torn line";
    ++count[l[0]];
  }
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(count[static_cast<char>('a' + w)], kLines);
}

}  // namespace
