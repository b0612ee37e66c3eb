// VANTO.LOG from the built programs: nodes that end at the same moment each
// leave one whole line; vanturn leaves one line per game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "line_support.h"
#include "platform/lock_file.h"
#include "vanturn_fixture.h"

namespace {

// Splits at line feeds. A last piece without one still counts as a line, so a torn record shows up
// in the number of lines.
std::vector<std::string> LogLines(const TempDir& dir) {
  std::vector<std::string> lines;
  std::istringstream in(dir.Read("VANTO.LOG"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
size_t CountWith(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const auto& l : lines) n += l.find(text) != std::string::npos;
  return n;
}

TEST(ActivityLogE2E, NodesEndingAtOnceEachLeaveOneLine) {
  TempDir dir;
  constexpr int kNodes = 6;
  std::vector<std::unique_ptr<DoorProcess>> doors;
  std::vector<std::unique_ptr<CallerEnd>> callers;
  for (int node = 1; node <= kNodes; ++node) {
    const std::string drop = dir.File("node" + std::to_string(node));
    ASSERT_EQ(mkdir(drop.c_str(), 0755), 0);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Keeps the doors started later from inheriting this end. With a copy open in another door,
    // closing it here would not reach the node as a hang-up.
    CloseOnExec(pair[0]);
    // The unnamed stream is destroyed at the end of the statement, so the drop file is complete on
    // disk before the door starts.
    std::ofstream(drop + "/DOOR32.SYS", std::ios::binary) << Door32(2, pair[1], "Caller" + std::to_string(node));
    DoorProcess::Options options;
    options.directory = dir.path();
    doors.push_back(std::make_unique<DoorProcess>(std::vector<std::string>{"/T:" + drop}, options));
    // The door has its own copy of this end by now.
    close(pair[1]);
    callers.push_back(std::make_unique<CallerEnd>(pair[0], true));
  }
  // All six must be running and waiting before the first is ended, or their log writes would not
  // fall together.
  for (auto& caller : callers) ASSERT_TRUE(caller->WaitForText("Do you have ANSI? (Y/n)"));
  // The last node's sysop ends it; the others' callers hang up, all at once.
  kill(doors.back()->pid(), SIGTERM);
  // Stops one short of the last caller, so node 6 sees only the signal and its record cannot say
  // carrier.
  for (int i = 0; i + 1 < kNodes; ++i) callers[static_cast<size_t>(i)]->Close();
  for (auto& door : doors) EXPECT_EQ(door->WaitExit(), 0);

  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kNodes)) << dir.Read("VANTO.LOG");
  for (int node = 1; node <= kNodes; ++node) {
    const std::string from = " vanto from=" + dir.File("node" + std::to_string(node)) + " caller=Caller" +
                             std::to_string(node) + " games=none end=";
    // A value with a space in it is quoted, one without is not; the count of 1 rules out both a
    // lost and a doubled record.
    EXPECT_EQ(CountWith(lines, from + (node == kNodes ? "\"signal SIGTERM\"" : "carrier")), 1u) << node;
  }
}

TEST(ActivityLogE2E, VanturnLogsEachGame) {
  TempDir dir;
  GameFixture advances("Andromeda", 5, 1, 2);
  GameFixture waits("Orion Arm", 3, 4, 2);
  GameFixture played("Cygnus", 4, 1, 1);
  WriteGames(dir, {advances, waits, played});
  // A caller plays game 3 all through the run.
  const platform::LockFileResult held = platform::TakeLockFile(dir.File("GAME3.USE"));
  ASSERT_GE(held.fd, 0);
  const VanturnRun run =
      RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1", "VANTURN_LOCK_WAIT=0"});
  // The lock is given up only after vanturn has returned, so game 3 is held for the whole run.
  platform::ReleaseLockFile(dir.File("GAME3.USE"), held.fd, held.id);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 3u) << dir.Read("VANTO.LOG");
  // The first 19 characters are left out of the comparison. The lines follow the order of the
  // games, the skipped one included.
  EXPECT_EQ(lines[2].substr(19), " vanturn game=3 name=Cygnus result=\"skipped: in play\"");
  EXPECT_EQ(lines[0].substr(19), " vanturn game=1 name=Andromeda result=\"advanced to turn 6\"");
  EXPECT_EQ(lines[1].substr(19), " vanturn game=2 name=\"Orion Arm\" result=\"not advanced: too few players\"");
}

}  // namespace
