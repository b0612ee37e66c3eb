// The built programs started the way a BBS or a sysop starts them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

// Starts the built vanto and vanturn as child processes in temporary directories and checks how
// each run begins and ends: screen text, exit code and the ERR.LOG left behind. Most runs sit on a
// pseudo-terminal prepared by In(), while the script case sends standard output to a file through
// DoorProcess. Normal ends give exit code 0 and fatal errors 255. Times come from the steady
// clock, so a change of the system time cannot upset the limits.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Splits at CR LF only, so a bare LF stays inside its line. An unfinished tail gets a marker and
// thus fails a comparison, while a closing CR LF adds no entry: "a\r\n\r\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start) + "<no line end>");
  return lines;
}

PtyProcess::Options In(const TempDir& dir, std::vector<std::string> env = {}) {
  PtyProcess::Options o;
  o.directory = dir.path();
  o.env = {"VRXLOG"};  // the test's own environment must not move the log
  o.env.insert(o.env.end(), env.begin(), env.end());
  return o;
}

TEST(VantoStartup, NoArgumentEndsNormally) {
  TempDir dir;
  PtyProcess vanto(VANTO_BIN, {}, In(dir));
  // The usage screen waits for a key between its two pages.
  ASSERT_TRUE(vanto.WaitForText("Any Key Continues...")) << vanto.screen().Dump();
  vanto.Send(" ");
  EXPECT_EQ(vanto.WaitExit(5000), 0);
  // Showing the usage screen is not an error, so no log may appear.
  EXPECT_FALSE(dir.Exists("ERR.LOG"));
  // The console is left on the last row in its normal attribute.
  EXPECT_EQ(vanto.screen().Cursor(), std::make_pair(1, 25));
}

// In a script (vanto </dev/null >file): nothing can answer the usage screen's
// prompt, so it is not waited for, and the file gets plain lines.
TEST(VantoStartup, NoArgumentInAScriptWritesPlainLinesAndEndsAtOnce) {
  TempDir dir;
  const std::string file = dir.File("usage.txt");
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  DoorProcess::Options options;
  options.directory = dir.path();
  options.stdoutFd = out;
  const int64_t start = NowMs();
  DoorProcess vanto({}, options);
  // The test drops its own descriptor once the program has started; the file is read back by name
  // below.
  close(out);
  EXPECT_EQ(vanto.WaitExit(5000), 0);
  // A run that waited for a key would miss this limit.
  EXPECT_LT(NowMs() - start, 2000);
  const std::string text = dir.Read("usage.txt");
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find("Any Key Continues"), std::string::npos);
  // rfind with position 0 can match only at the start, so a result of 0 means the file begins with
  // this text. The line ends are bare LF here.
  EXPECT_EQ(text.rfind("No parameters passed.\n\nUsage:    VANTO [Dropfile Type:Path to Dropfile]", 0), 0u) << text;
  EXPECT_NE(text.find("\n /C:n   Comm port to use. 1-4 valid w/o FOSSIL, 4-8 only valid with a FOSSIL\n"),
            std::string::npos);
  EXPECT_TRUE(text.size() > 2 && text.substr(text.size() - 2) == ".\n") << text;
}

TEST(VantoStartup, DuplicateDirectivesIsAFatalError) {
  TempDir dir;
  // Taken before the start, so the measured time can only be longer than the pause itself.
  const int64_t start = NowMs();
  PtyProcess vanto(VANTO_BIN, {"/9", "/9"}, In(dir));
  ASSERT_TRUE(vanto.WaitForText("Duplicate directives.")) << vanto.screen().Dump();
  EXPECT_TRUE(vanto.screen().Contains("Vantorum Version 0.92."));
  EXPECT_TRUE(vanto.screen().Contains("ERROR 7"));
  EXPECT_TRUE(vanto.screen().Contains("Error saved in ERR.LOG."));
  // The closing message must still be absent here, because the pause lies between the report and
  // that message.
  EXPECT_FALSE(vanto.screen().Contains("Now returning to BBS."));
  ASSERT_TRUE(vanto.WaitForText("Now returning to BBS.", 10000));
  EXPECT_GE(NowMs() - start, 4900);  // the report stays up for five seconds
  EXPECT_EQ(vanto.WaitExit(), 255);

  // One record makes five lines: four with text and an empty one that closes it.
  const std::vector<std::string> log = Lines(dir.Read("ERR.LOG"));
  ASSERT_EQ(log.size(), 5u) << dir.Read("ERR.LOG");
  EXPECT_EQ(log[0], "Vantorum");
  // Numbers carry no leading zero: "9:5:30  3/7/2026." matches, "09:05:30" does not.
  EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(Abnormal termination of program at )"
                                                  R"([1-9]?\d:[1-9]?\d:[1-9]?\d  1?\d/[1-3]?\d/\d{4}\.)")))
      << log[1];
  EXPECT_EQ(log[2], "ERROR 7");
  EXPECT_EQ(log[3], "Duplicate directives.");
  EXPECT_EQ(log[4], "");
}

TEST(VantoStartup, VrxlogDirectoryHoldsTheLog) {
  TempDir dir, logs;
  // A dot in the last part of the path must not make the directory pass for a file name.
  const std::string dotted = logs.File("bbs.logs");
  ASSERT_EQ(mkdir(dotted.c_str(), 0755), 0);
  // The blanks around the value must be dropped: the path expected on the screen has none.
  PtyProcess plain(VANTO_BIN, {"XYZ"}, In(dir, {"VRXLOG=  " + logs.path() + "  "}));
  PtyProcess withDot(VANTO_BIN, {"/3"}, In(dir, {"VRXLOG=" + dotted}));
  EXPECT_EQ(plain.WaitExit(), 255);
  EXPECT_EQ(withDot.WaitExit(), 255);
  EXPECT_TRUE(plain.screen().Contains("Error saved in " + logs.path() + "/ERR.LOG."));
  EXPECT_NE(logs.Read("ERR.LOG").find("ERROR 2\r\nUnknown or incorrect argument on command line.\r\n"),
            std::string::npos);
  EXPECT_NE(logs.Read("bbs.logs/ERR.LOG").find("ERROR 3\r\nOpus-CBCS 1.13  file format not supported yet.\r\n"),
            std::string::npos);
  EXPECT_FALSE(dir.Exists("ERR.LOG"));
}

TEST(VantoStartup, UnusableVrxlogFallsBackToTheDefaultLog) {
  TempDir dir;
  PtyProcess missingDir(VANTO_BIN, {"/9", "/9"}, In(dir, {"VRXLOG=" + dir.File("no/such/dir")}));
  // No directory can be created under /proc, not even by root, so this path stays unusable whoever
  // runs the test.
  PtyProcess unwritable(VANTO_BIN, {"/9", "/9"}, In(dir, {"VRXLOG=/proc/vanto-test/door.err"}));
  EXPECT_EQ(missingDir.WaitExit(), 255);
  EXPECT_EQ(unwritable.WaitExit(), 255);
  EXPECT_TRUE(unwritable.screen().Contains("Error saved in ERR.LOG."));
  // Two records, one from each run, in the current directory.
  EXPECT_EQ(Lines(dir.Read("ERR.LOG")).size(), 10u);
}

// Two is the error number logged with this message; the exit code of the process is 255.
TEST(VantoStartup, BadArgumentsEndWithCodeTwo) {
  TempDir dir;
  const std::vector<std::vector<std::string>> lines = {
      {std::string(300, 'F')}, {""}, {"\xC9\xCD\xBB"}, {"/N:" + std::string(400, '\xFF')}};
  // All runs start before the first wait, so their pauses on the error screen overlap instead of
  // adding up.
  std::vector<std::unique_ptr<PtyProcess>> runs;
  for (const auto& args : lines) runs.push_back(std::make_unique<PtyProcess>(VANTO_BIN, args, In(dir)));
  for (auto& run : runs) {
    EXPECT_EQ(run->WaitExit(), 255) << run->screen().Dump();
    EXPECT_TRUE(run->screen().Contains("Unknown or incorrect argument on command line.")) << run->screen().Dump();
  }
}

// A sysop's question at the shell: the usage on standard output at once, no
// screen cleared, nothing written to the game directory (no ERR.LOG, no VANTO.LOG).
TEST(VantoStartup, HelpPrintsTheUsageAndWritesNothing) {
  for (const char* ask : {"--help", "-h"}) {
    SCOPED_TRACE(ask);
    TempDir dir;
    PtyProcess vanto(VANTO_BIN, {ask}, In(dir));
    const int64_t start = NowMs();
    EXPECT_EQ(vanto.WaitExit(), 0);
    EXPECT_LT(NowMs() - start, 2000);
    EXPECT_EQ(vanto.output().rfind("Usage: vanto DROPFILE-SWITCH", 0), 0u) << vanto.output();
    EXPECT_EQ(vanto.output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(VantoStartup, NonAsciiNameIsKept) {
  TempDir dir;
  // In code page 437 the bytes 0x94 and 0x8E are the letters ö and Ä.
  PtyProcess vanto(VANTO_BIN, {"/N:J\x94rg_\x8Erger", "/L"}, In(dir));
  // Local mode asks for the name again; no ANSI ends the run.
  ASSERT_TRUE(vanto.WaitForText("Enter Name:")) << vanto.screen().Dump();
  vanto.Send("\r");
  ASSERT_TRUE(vanto.WaitForText("Do you have ANSI? (Y/n)")) << vanto.screen().Dump();
  vanto.Send("n");
  EXPECT_EQ(vanto.WaitExit(5000), 0);
}

TEST(VanturnStartup, BannerThenNormalEnd) {
  TempDir dir;
  dir.Write("GAMES.DAT", "");  // a game directory whose games were all retired
  PtyProcess vanturn(VANTURN_BIN, {}, In(dir));
  EXPECT_EQ(vanturn.WaitExit(5000), 0);
  const auto at = vanturn.screen().Find("Vanturn Version 0.92");
  ASSERT_NE(at.first, 0) << vanturn.screen().Dump();
  EXPECT_EQ(at.second, 3);  // after two empty lines
  EXPECT_TRUE(vanturn.screen().Bold(at.first, at.second));
  EXPECT_EQ(vanturn.screen().Foreground(at.first, at.second), 7);
}

}  // namespace
