// A fresh data directory as the current directory, game 1 in play (ctx), and the I/O
// error stop turned into an exception the test can catch.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "data/game_context.h"
#include "data/records.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"
#include "support/pty_process.h"

struct ProgramStopped {
  int code;
};

class DataDirTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string oldCwd;
  GameContext ctx;  // game 1 of the test's directory (the current one)

  void SetUp() override {
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResetExitHandlers();
    SetEndProgramHook([](int code) { throw ProgramStopped{code}; });
    ctx = GameContext{};
    ctx.game = 1;
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    (void)!chdir(oldCwd.c_str());
  }

  int64_t FileSize(const std::string& name) const {
    struct stat st {};
    return ::stat(dir.File(name).c_str(), &st) == 0 ? st.st_size : -1;
  }
  std::string Bytes(const std::string& name) const { return dir.Read(name); }
  void AppendBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream f(dir.File(name), std::ios::binary | std::ios::app);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// Lists planets in ctx.record and writes their records to GAME1.DAT.
inline PlanetRecord MakePlanet(const std::string& name, int credits = 0) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = "Alias of " + name;
  p.credits = credits;
  return p;
}
