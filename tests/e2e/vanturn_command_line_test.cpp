// vanturn as a sysop meets it the first night: arguments it does not know,
// directories that are no game directory, -d, and the log of a nightly job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vanturn_fixture.h"

namespace {

const std::vector<std::string> kQuick = {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234"};

// Every file below the directory with its bytes.
std::map<std::string, std::string> Files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    files[e.path().lexically_relative(dir.path()).string()] = e.is_regular_file() ? dir.Read(
        e.path().lexically_relative(dir.path()).string()) : "(directory)";
  return files;
}

struct Call {
  VanturnRun run;   // standard output in run.output
  std::string err;  // standard error
};

// vanturn with the arguments, started in `cwd`, its standard error apart.
Call Vanturn(const std::string& cwd, const std::vector<std::string>& args,
             const std::vector<std::string>& env = kQuick) {
  TempDir errors;
  const std::string errFile = errors.File("stderr");
  Call call;
  call.run = RunVanturn(cwd, env, 60000, false, [&] {
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
  }, args);
  call.err = errors.Read("stderr");
  return call;
}

void WriteOneGame(const TempDir& dir, const std::string& name = "Andromeda") {
  GameFixture g(name, 5, 1, 2);
  WriteGames(dir, {g});
  dir.Write("ONLINE.DOC", "The guide.\r\n");
}

// None of these runs a turn: each is refused (64) or answered (0), and every
// file of the game directory stays as it was, nothing added.
TEST(VanturnCommandLine, NoArgumentItDoesNotKnowRunsATurn) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // on standard output ("" none)
    const char* err;  // on standard error ("" none)
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vanturn [-d DIR]", ""},
      {{"-h"}, 0, "Usage: vanturn [-d DIR]", ""},
      {{"--version"}, 0, "vanturn (Vantorum) 0.92", ""},
      {{"--dry-run"}, 64, "", "vanturn: unknown option '--dry-run'"},
      {{"--bogus"}, 64, "", "vanturn: unknown option '--bogus'"},
      {{"/?"}, 64, "", "vanturn: unknown argument '/?'"},
      {{"x"}, 64, "", "vanturn: unknown argument 'x'"},
      {{"-d"}, 64, "", "vanturn: option -d needs a directory"},
      {{"-d", ".", "-d", "."}, 64, "", "vanturn: option -d given twice"},
      {{"-d", ".", "now"}, 64, "", "vanturn: unknown argument 'now'"},
      {{"\x1b[2J"}, 64, "", "vanturn: unknown argument '\\x1B[2J'"},
  };
  TempDir dir;
  WriteOneGame(dir);
  const auto before = Files(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Call call = Vanturn(dir.path(), c.args);
    EXPECT_EQ(call.run.exitCode, c.exitCode) << call.run.output << call.err;
    if (*c.out) {
      EXPECT_EQ(call.run.output.rfind(c.out, 0), 0u) << call.run.output;
    } else {
      EXPECT_EQ(call.run.output, "");
    }
    if (*c.err) {
      EXPECT_EQ(call.err.rfind(c.err, 0), 0u) << call.err;
      EXPECT_NE(call.err.find("Usage: vanturn [-d DIR]"), std::string::npos) << call.err;  // the usage follows
    } else {
      EXPECT_EQ(call.err, "");
    }
    EXPECT_EQ(Files(dir), before);
  }
}

// A wrong directory is said and exits 66; a new board's directory (its guide
// copied there, no game yet) is no failure. Neither writes a file.
TEST(VanturnCommandLine, DirectoriesThatHoldNoGame) {
  TempDir empty;
  Call call = Vanturn(empty.path(), {});
  EXPECT_EQ(call.run.exitCode, 66);
  EXPECT_EQ(call.run.output, "");
  EXPECT_EQ(call.err, "vanturn: " + empty.path() +
                          ": not a game directory (no GAMES.DAT, no ONLINE.DOC): copy ONLINE.DOC here to mark a new "
                          "one\n");
  EXPECT_TRUE(Files(empty).empty());

  TempDir fresh;
  fresh.Write("ONLINE.DOC", "The guide.\r\n");
  const auto before = Files(fresh);
  call = Vanturn(fresh.path(), {});
  EXPECT_EQ(call.run.exitCode, 0) << call.err;
  EXPECT_EQ(call.run.output, "no games yet\n");
  EXPECT_EQ(call.err, "");
  EXPECT_EQ(Files(fresh), before);

  call = Vanturn(fresh.path(), {"-d", empty.File("missing")});
  EXPECT_EQ(call.run.exitCode, 66);
  EXPECT_NE(call.err.find("no such directory"), std::string::npos) << call.err;
  call = Vanturn(fresh.path(), {"-d", empty.path()});
  EXPECT_EQ(call.run.exitCode, 66);
  EXPECT_TRUE(Files(empty).empty());
}

// A scheduler that starts the run anywhere: -d names the game directory, and
// nothing lands in the directory it was started in.
TEST(VanturnCommandLine, DirectoryOptionRunsTheGamesThere) {
  TempDir games, elsewhere;
  WriteOneGame(games);
  const Call call = Vanturn(elsewhere.path(), {"-d", games.path()});
  ASSERT_EQ(call.run.exitCode, 0) << call.run.output << call.err;
  EXPECT_EQ(Records<GameRecord>(games.Read(kGamesFileName))[0].turn, 6);
  EXPECT_TRUE(games.Exists("VANTURN.LCK"));
  EXPECT_TRUE(Files(elsewhere).empty());
}

// The nightly job's log (standard output a file): plain UTF-8 lines whatever
// the locale, no escape byte, each status text of a planet a line of its own.
TEST(VanturnCommandLine, LogIsPlainText) {
  TempDir dir;
  WriteOneGame(dir, "Caf\x82");  // code page 437: Café
  std::vector<std::string> env = kQuick;
  for (const char* locale : {"LANG=C", "LC_ALL=", "LC_CTYPE="}) env.push_back(locale);
  const Call call = Vanturn(dir.path(), {}, env);
  ASSERT_EQ(call.run.exitCode, 0) << call.run.output;
  const std::string& log = call.run.output;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
  EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(log.substr(at, end - at));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Vanturn is now DONE!");
  auto index = [&](const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(index("Updating: Caf\xc3\xa9"), 0) << log;
  EXPECT_GE(index("Turn Number: 6"), 0) << log;
  for (const char* planet : {"Cafplanet1", "Cafplanet2"}) {
    SCOPED_TRACE(planet);
    const int header = index(std::string("Updating Player: ") + planet);
    ASSERT_GE(header, 0) << log;
    // The planet's status texts, one a line, in their order, right after it.
    EXPECT_EQ(lines[static_cast<size_t>(header) + 1], "Status:  Adding Standard Resources");
    EXPECT_EQ(lines[static_cast<size_t>(header) + 2], "Status:  Adding Science");
    int done = header;
    while (done < static_cast<int>(lines.size()) && lines[static_cast<size_t>(done)] != "Status:  Done!") ++done;
    ASSERT_LT(done, static_cast<int>(lines.size()));
    for (int i = header + 1; i <= done; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)].rfind("Status:  ", 0), 0u);
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
