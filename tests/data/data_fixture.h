// A fresh data directory, game 1 of it in play (ctx names the directory: the
// current one is left alone, so code that opened a file by its bare name would
// miss it), and the I/O error stop turned into an exception the test can catch.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "data/game_context.h"
#include "data/records.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"
#include "support/pty_process.h"

struct ProgramStopped {
  int code;
};

class DataDirTest : public ::testing::Test {
 protected:
  TempDir dir;
  GameContext ctx;  // game 1 of the test's directory

  void SetUp() override {
    ResetExitHandlers();
    SetEndProgramHook([](int code) { throw ProgramStopped{code}; });
    // The error log is the process's, named at its start: the test's own.
    SetFileNameConstant(kErrorLogFile, dir.File("ERR.LOG"));
    ctx.directory = dir.path();
    ctx.game = 1;
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    SetFileNameConstant(kErrorLogFile, "ERR.LOG");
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
