// Runs of the built vantool over data directories written by the test.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "data/hall_of_fame.h"
#include "data/season.h"
#include "data/standings.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "vanturn_fixture.h"

namespace {

// Starts the built vantool as a child process on a directory the test has filled, and judges it by
// exit code, both output streams and the bytes left on disk. Tool() adds the data directory and
// hands the arguments to RunVantool(), which returns a ToolRun; Snapshot() before and after plus
// Changed() then shows which files a command touched. WriteThreeGames() gives many tests the same
// sound starting state, and the others write their own games and damage. A HeldLock stands in for
// a node or a turn run, and has to be alive while the tool runs for the tool to see the lock as
// held.
struct ToolRun {
  // Stays -1 when the pipes cannot be made. No finished run gives that value: a normal exit gives
  // 0..255, and a signal gives 128 plus its number.
  int exitCode = -1;
  std::string out, err;
};

// Runs vantool with `args`, standard output and standard error apart.
ToolRun RunVantool(const std::vector<std::string>& args, int timeoutMs = 20000) {
  int outPipe[2], errPipe[2];
  ToolRun run;
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The copies on 1 and 2 are enough for the tool, so all four original descriptors are closed
    // before it is started.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    // The pointers lead into the strings of `args`, which live until execv replaces the process.
    // The casts are needed because execv takes pointers to non-const char, and the first entry is
    // the program's own name.
    std::vector<char*> argv = {const_cast<char*>(VANTOOL_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VANTOOL_BIN, argv.data());
    // Reached only when execv fails. _exit leaves without running the exit handlers or flushing
    // the stdio buffers that the child inherited from the test program, so nothing of the parent's
    // is written twice.
    _exit(127);
  }
  // The parent has to give up its write ends: while one is open anywhere, read() never reports the
  // end of the stream and the loop below would run into the timeout.
  close(outPipe[1]);
  close(errPipe[1]);
  // Both pipes are watched together. Reading one to its end first could hang, with the tool
  // blocked on the other pipe once that one is full.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    // The limit applies to each wait and not to the whole run, so every piece of output starts it
    // anew. A tool that stays silent for timeoutMs is killed, and the exit code then becomes 128 +
    // 9 = 137.
    if (poll(fds, 2, timeoutMs) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed stream has fd -1, which poll() skips. POLLHUP counts as well as POLLIN because a
      // pipe closed with nothing left in it may report only the hang-up, and the read of 0 bytes
      // is what ends that stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // A negative descriptor takes the entry out of the following polls; the loop ends when
        // both streams have got here.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // Collects the child on both ways out of the loop, after a normal end of output and after a
  // kill, so no zombie process is left behind.
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// Every file of a directory (not its folders) with its bytes.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  // Folders are passed over, so a backup folder made inside the data directory does not show up as
  // a change.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.is_regular_file()) files[entry.path().filename()] = dir.Read(entry.path().filename().string());
  return files;
}

// The names of the files that differ between two snapshots (added, removed
// or changed), so that a failure names them instead of printing their bytes.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  // This loop finds removed and changed files, and the next one looks only for names that are new,
  // so no name is listed twice.
  for (const auto& [name, bytes] : before)
    if (!after.count(name) || after.at(name) != bytes) names.push_back(name);
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) names.push_back(name);
  return names;
}

// The expected result when nothing may have changed. It has a name because a bare {} cannot be an
// argument of EXPECT_EQ.
const std::vector<std::string> kNone;

// The fixture's planets on the map (a sound planet stands at 1..50).
GameFixture Placed(GameFixture g) {
  // Gives each planet a place of its own along a diagonal: the first stands at 10/40, the second
  // at 11/39. Up to 40 planets stay within 1..50, the 40th standing at 49/1.
  for (size_t i = 0; i < g.planets.size(); ++i) {
    g.planets[i].locationX = static_cast<int16_t>(10 + i);
    g.planets[i].locationY = static_cast<int16_t>(40 - i);
  }
  return g;
}

// Splits at line feeds; a line feed at the very end adds no empty line, while an empty line in the
// middle is kept. The text "a\n\nb\n" gives "a", "" and "b", the same as without the last line
// feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    // With no further line feed `end` is npos, and substr cuts the oversized length down to what
    // is left of the text.
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// A held lock file, as a node playing a game (or a turn run) holds it.
struct HeldLock {
  // Must be declared before `path`: members are initialized in the order of declaration, so the
  // lock is taken with `p` before `p` is moved away. The other way round TakeLockFile would get a
  // moved-from string.
  platform::LockFileResult lock;
  std::string path;
  explicit HeldLock(std::string p) : lock(platform::TakeLockFile(p)), path(std::move(p)) {}
  ~HeldLock() {
    // A lock that was not obtained has no descriptor and is not released. The lock ends with the
    // object's scope, which is why tests hold it in a block of its own when later steps need it
    // free.
    if (lock.fd >= 0) platform::ReleaseLockFile(path, lock.fd, lock.id);
  }
};

class VantoolTest : public ::testing::Test {
 protected:
  TempDir dir;

  ToolRun Tool(std::vector<std::string> args) {
    // The directory option goes in front of the command, so with an empty list the tool sees only
    // "-d" and the directory, which is the "no command given" case.
    args.insert(args.begin(), {"-d", dir.path()});
    return RunVantool(args);
  }

  // Three games: "Andromeda" open with two planets, "Bootes" ended with
  // three, "Cygnus" open without planets, each with an auction and mail.
  void WriteThreeGames() {
    // After the name come the turn, the minimum of players and the number of planets: Bootes is at
    // turn 40, needs 2 players and has 3. Cygnus has no planets and so needs no places on the map.
    GameFixture a = Placed({"Andromeda", 5, 2, 2}), b = Placed({"Bootes", 40, 2, 3}), c("Cygnus", 1, 6, 0);
    SetGameState(b.game, GameState::Ended);
    // Dates are stored as one number, year, month and day in a row: 20261201 is shown as
    // 2026-12-01.
    SetGameStartDate(b.game, 20260101);
    SetGameEndDate(b.game, 20261201);
    WriteGames(dir, {a, b, c});
    // Files are numbered from 1, so the game at index 0 of the registry owns the files with number
    // 1.
    for (int n = 1; n <= 3; ++n) {
      dir.Write(AuctionFileName(n), Bytes(Auction(6, 0, 0, 3, 40)));
      dir.Write(MessageFileName(n), Bytes(std::vector<MessageRecord>{Message("Someone", "hello")}));
    }
    dir.Write(NewsFileName(2), Bytes(std::vector<NewsRecord>{News("Booplanet1", "news")}));
  }
  // Reads the file anew on each call, so a test sees what the last command left there and not an
  // earlier copy.
  std::vector<GameRecord> Registry() { return Records<GameRecord>(dir.Read(kGamesFileName)); }
};

TEST_F(VantoolTest, ListAndShow) {
  WriteThreeGames();
  // Makes game 1 count as being played. The table then says "in play" in place of "open", while
  // the JSON keeps the stored state "open" and reports the lock apart as inPlay.
  HeldLock playing(dir.File("GAME1.USE"));
  ASSERT_GE(playing.lock.fd, 0);

  ToolRun list = Tool({"list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(Lines(list.out), (std::vector<std::string>{
                                 " #  Name                  Turn  Last  Players  Min  Prot  State",
                                 " 1  Andromeda                5    40        2    2    20  in play",
                                 " 2  Bootes                  40    40        3    2    20  ended",
                                 " 3  Cygnus                   1    40        0    6    20  open",
                             }));
  ToolRun json = Tool({"list", "--json"});
  EXPECT_EQ(json.out,
            "[{\"game\":1,\"name\":\"Andromeda\",\"turn\":5,\"lastTurn\":40,\"players\":2,\"minPlayers\":2,"
            "\"protection\":20,\"state\":\"open\",\"inPlay\":true},"
            "{\"game\":2,\"name\":\"Bootes\",\"turn\":40,\"lastTurn\":40,\"players\":3,\"minPlayers\":2,"
            "\"protection\":20,\"state\":\"ended\",\"inPlay\":false},"
            "{\"game\":3,\"name\":\"Cygnus\",\"turn\":1,\"lastTurn\":40,\"players\":0,\"minPlayers\":6,"
            "\"protection\":20,\"state\":\"open\",\"inPlay\":false}]\n");

  // The game record, field by field; only the listed entries of the lists.
  ToolRun game = Tool({"show", "2"});
  ASSERT_EQ(game.exitCode, 0) << game.err;
  // The output is compared line by line, so that "turn             40" has to be a whole line and
  // cannot be found inside a longer one.
  const auto lines = Lines(game.out);
  for (const char* line : {"gameName         Bootes", "turn             40", "playerCount      3",
                           "planetNames[3]   Booplanet3", "aliases[1]       Lord Booplanet1",
                           "state            1  (ended)", "startDate        20260101  (2026-01-01)",
                           "endDate          20261201  (2026-12-01)"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << game.out;
  // Bootes has three players, so a fourth entry would be an unused place of the record shown as if
  // it were a planet.
  EXPECT_FALSE(Contains(game.out, "planetNames[4]"));
  // An open game has not ended: no "unknown" end date.
  const auto open = Lines(Tool({"show", "3"}).out);
  EXPECT_NE(std::find(open.begin(), open.end(), "endDate          0  (not ended)"), open.end())
      << Tool({"show", "3"}).out;
  for (const std::string& text : {json.out, Tool({"show", "2", "--json"}).out, Tool({"show", "2", "1", "--json"}).out})
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
  const auto parsed = nlohmann::json::parse(Tool({"show", "2", "--json"}).out);
  EXPECT_EQ(parsed["state"], "ended");
  EXPECT_EQ(parsed["userNames"].size(), 3u);
  EXPECT_EQ(parsed["aliases"][2], "Lord Booplanet3");
  // Parts of the raw text are compared here because the parsed object does not keep the order of
  // the keys, and the order is part of what is checked.
  ToolRun gameJson = Tool({"show", "1", "--json"});
  EXPECT_TRUE(Contains(gameJson.out, "{\"game\":1,\"inPlay\":true,\"gameName\":\"Andromeda\",\"startingCredits\":10000,"))
      << gameJson.out;
  EXPECT_TRUE(Contains(gameJson.out, ",\"planetNames\":[\"Andplanet1\",\"Andplanet2\"],")) << gameJson.out;
  EXPECT_TRUE(Contains(gameJson.out, ",\"state\":\"open\",\"startDate\":0,\"endDate\":0}\n")) << gameJson.out;

  // A planet by its number and by its name: the same record.
  ToolRun byNumber = Tool({"show", "2", "3"});
  ToolRun byName = Tool({"show", "2", "Booplanet3"});
  ASSERT_EQ(byNumber.exitCode, 0) << byNumber.err;
  EXPECT_EQ(byNumber.out, byName.out);
  for (const char* line : {"planetName           Booplanet3", "leaderAlias          Lord Booplanet3",
                           "population           22000", "taxRate              10", "majorResource        2"})
    EXPECT_TRUE(Contains(byNumber.out, std::string(line) + "\n")) << line << "\n" << byNumber.out;
  ToolRun planetJson = Tool({"show", "2", "1", "--json"});
  EXPECT_TRUE(Contains(planetJson.out, "{\"game\":2,\"planet\":1,\"leaderAlias\":\"Lord Booplanet1\","
                                       "\"userName\":\"User Booplanet1\",\"planetName\":\"Booplanet1\",\"oil\":100,"))
      << planetJson.out;

  // A planet or game that does not exist ends with 66; a game number outside 1..15 is a wrong
  // argument and ends with 64, as BadArgumentsChangeNothing shows.
  ToolRun missing = Tool({"show", "2", "Nowhere"});
  EXPECT_EQ(missing.exitCode, 66);
  EXPECT_EQ(missing.err, "vantool: game 2 has no planet Nowhere\n");
  ToolRun noGame = Tool({"show", "4"});
  EXPECT_EQ(noGame.exitCode, 66);
  EXPECT_TRUE(Contains(noGame.err, "there is no game 4")) << noGame.err;
}

// A name with control bytes is shown escaped, so that a file cannot send
// sequences to the sysop's terminal; code page 437 letters come out as UTF-8.
TEST_F(VantoolTest, NamesAreShownSafely) {
  // \x82 is the code page 437 byte for e with an acute accent, which is C3 A9 in UTF-8. ESC [2J
  // would clear the terminal if it came out raw.
  GameFixture a("Evil\x1b[2J\x82", 5, 2, 1);
  WriteGames(dir, {a});
  ToolRun list = Tool({"list"});
  // The doubled backslash expects the four visible characters \x1b, not the control byte itself.
  EXPECT_TRUE(Contains(list.out, " 1  Evil\\x1b[2J\xc3\xa9 ")) << list.out;
  ToolRun json = Tool({"show", "1", "--json"});
  EXPECT_TRUE(Contains(json.out, "\"gameName\":\"Evil\\u001b[2J\xc3\xa9\"")) << json.out;
  ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
  EXPECT_EQ(nlohmann::json::parse(json.out)["gameName"], "Evil\x1b[2J\xc3\xa9");
}

// Shows that the shared starting state is free of findings, so a finding in a test that begins
// with WriteThreeGames() comes from what that test adds.
TEST_F(VantoolTest, CheckFindsNothingInSoundFiles) {
  WriteThreeGames();
  ToolRun check = Tool({"check"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(check.out, "No damage found.\n");
}

// KEYS.DAT: whole records, and no name bound to two accounts.
TEST_F(VantoolTest, CheckReadsTheKeyBindings) {
  WriteThreeGames();
  auto binding = [](const std::string& key, const std::string& name) {
    KeyBindingRecord r;
    r.key = key;
    r.boardName = "Xibalba";
    r.userName = name;
    // The buffer is given the full record size first, because EncodeRecord writes into memory it
    // is handed and gets no length.
    std::string bytes(KeyBindingRecord::kSize, '\0');
    EncodeRecord(r, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
  };
  // Two accounts with different names are in order; the same two accounts become a finding below
  // once both have the name Zoe.
  dir.Write(kKeysFileName, binding("k-1", "Zoe") + binding("k-2", "Sam"));
  EXPECT_EQ(Tool({"check"}).out, "No damage found.\n");
  // Two records of 187 bytes and 4 stray bytes make 378. The torn tail does not keep the whole
  // records before it from being checked.
  dir.Write(kKeysFileName, binding("k-1", "Zoe") + binding("k-2", "Zoe") + "torn");
  ToolRun check = Tool({"check"});
  EXPECT_EQ(check.exitCode, 1);
  const std::vector<std::string> expected = {
      "KEYS.DAT: 378 bytes are not a whole number of 187-byte records (a torn tail of 4 bytes)",
      "KEYS.DAT: binding 2 binds the name \"Zoe\" of binding 1 to another account",
      "2 problems found.",
  };
  EXPECT_EQ(Lines(check.out), expected) << check.out;
}

// A registry longer than its 15 places: the records past them are reported,
// not read (a game there never shows), and a caller's action put aside as
// damaged is reported with it.
TEST_F(VantoolTest, CheckReportsARegistryPastItsPlacesAndADamagedActionJournal) {
  std::vector<GameFixture> games;
  // Two games more than the 15 places. The exact list below shows that the records 16 and 17 lead
  // to one line about the registry and to no findings of their own.
  for (int i = 1; i <= 17; ++i) games.push_back(Placed({"Game" + std::to_string(i), 5, 1, 1}));
  WriteGames(dir, games);
  dir.Write("ACT3.BAD", "half of a journal");
  ToolRun check = Tool({"check"});
  EXPECT_EQ(check.exitCode, 1);
  const std::vector<std::string> expected = {
      "GAMES.DAT holds 17 records, but a registry holds 15 games: the records after the 15th are not read "
      "(left as they are)",
      "ACT3.BAD: the journal of a caller's action that did not read back whole, put aside and not carried out "
      "(the game's files may lack that action; remove it once the game is checked)",
      "2 problems found.",
  };
  EXPECT_EQ(Lines(check.out), expected) << check.out;
}

// Damage of every kind the check knows; check only reports (no file
// changes), --repair backs up each file it changes and mends what is safe.
TEST_F(VantoolTest, CheckAndRepairDamagedFiles) {
  // Both games start sound except for the minimum of 30 players in Bootes; the lines that follow
  // add one kind of damage each.
  GameFixture a = Placed({"Andromeda", 5, 2, 3}), b = Placed({"Bootes", 5, 30, 2});
  a.planets[1].taxRate = 150;
  a.planets[2].armyLevel = -5;
  a.game.planetNames[2] = "Renamed";    // the registry disagrees with the planet file
  b.game.planetNames[1] = "Booplanet1";  // listed twice
  WriteGames(dir, {a, b});
  // Two records of 1695 bytes and 100 more make the 3490 bytes of the report.
  dir.Write(kGamesFileName, dir.Read(kGamesFileName) + std::string(100, 'y'));  // the registry's own torn tail
  // Kept without the tail, since this is what the file has to hold again after the repair. Two
  // records of 772 bytes and the 100 added below make 1644.
  std::string mail = Bytes(std::vector<MessageRecord>{Message("Andplanet1", "one"), Message("Andplanet2", "two")});
  dir.Write(MessageFileName(1), mail + std::string(100, 'x'));  // a torn tail
  dir.Write(AuctionFileName(2), Bytes(Auction(6, 0, 0, 99, 40)));  // an item no table holds
  dir.Write("GAME2.USE", "");                                      // nobody holds it
  dir.Write(kTempFileName, "left over");
  // Taken after the last piece of damage is written, so it serves both as the proof that a plain
  // check changes nothing and as the originals the backup must hold.
  const auto before = Snapshot(dir);

  ToolRun check = Tool({"check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(Changed(before, Snapshot(dir)), kNone);
  // The whole report is compared, so the order of the findings matters too. The swapped name in
  // Bootes gives two lines: it differs from the planet file, and it stands in the list twice.
  const std::vector<std::string> expected = {
      "GAME2.USE: a stale lock (no program holds it)",
      "GAMES.DAT: 3490 bytes are not a whole number of 1695-byte records (a torn tail of 100 bytes)",
      "GAMES.DAT: game 2 \"Bootes\": minPlayers is 30, outside 1..20",
      "game 1 lists planet \"Renamed\" at position 3, but GAME1.DAT holds \"Andplanet3\" there",
      "GAME1.DAT: planet 2 \"Andplanet2\": taxRate is 150, outside 0..99",
      "GAME1.DAT: planet 3 \"Andplanet3\": armyLevel is -5, outside 0..100",
      "COMM1.DAT: 1644 bytes are not a whole number of 772-byte records (a torn tail of 100 bytes)",
      "game 2 lists planet \"Booplanet1\" at position 2, but GAME2.DAT holds \"Booplanet2\" there",
      "game 2 lists planet \"Booplanet1\" twice, at positions 1 and 2",
      "AUCT2.DAT: record 1: item is 99, outside 1..12",
      "TEMP.FIL: left behind by a turn run that stopped (the file it would have replaced is intact)",
      "11 problems found.",
  };
  EXPECT_EQ(Lines(check.out), expected) << check.out;

  // The backup folder lies inside the data directory; Snapshot() passes over folders, so it does
  // not disturb the comparisons below.
  ToolRun repair = Tool({"check", "--repair", "--backup", dir.File("saved")});
  EXPECT_EQ(repair.exitCode, 1) << repair.out << repair.err;  // damage a repair must not guess at is left
  const auto repaired = Lines(repair.out);
  // The seven repairs are two removed files, two cut tails and three clamped values. The four left
  // are the two names that differ from the planet files, the name listed twice and the auction
  // item.
  for (const char* line : {
           "GAME2.USE: a stale lock (no program holds it) -- removed",
           "GAMES.DAT: 3490 bytes are not a whole number of 1695-byte records (a torn tail of 100 bytes) -- cut",
           "GAMES.DAT: game 2 \"Bootes\": minPlayers is 30, outside 1..20 -- clamped",
           "GAME1.DAT: planet 2 \"Andplanet2\": taxRate is 150, outside 0..99 -- clamped",
           "GAME1.DAT: planet 3 \"Andplanet3\": armyLevel is -5, outside 0..100 -- clamped",
           "COMM1.DAT: 1644 bytes are not a whole number of 772-byte records (a torn tail of 100 bytes) -- cut",
           "AUCT2.DAT: record 1: item is 99, outside 1..12 -- left for the sysop",
           "game 2 lists planet \"Booplanet1\" twice, at positions 1 and 2 -- left for the sysop",
           "TEMP.FIL: left behind by a turn run that stopped (the file it would have replaced is intact) -- removed",
           "11 problems found, 7 repaired, 4 left.",
       })
    EXPECT_NE(std::find(repaired.begin(), repaired.end(), line), repaired.end()) << line << "\n" << repair.out;

  // The backup holds the original bytes of every file changed, and only those.
  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("saved")))
    saved[entry.path().filename()] = dir.Read("saved/" + entry.path().filename().string());
  std::map<std::string, std::string> originals;
  // AUCT2.DAT is not among them: its damage was only reported, so the file was not changed and
  // must not have been backed up.
  for (const char* name : {"GAMES.DAT", "GAME1.DAT", "COMM1.DAT", "GAME2.USE", "TEMP.FIL"})
    originals[name] = before.at(name);
  // Changed() looks in both directions, so a file absent from the backup fails here as well as one
  // saved without need.
  EXPECT_EQ(Changed(originals, saved), kNone);

  // The repairs: only the mended bytes changed.
  EXPECT_FALSE(dir.Exists("GAME2.USE"));
  EXPECT_FALSE(dir.Exists(kTempFileName));
  EXPECT_EQ(dir.Read(MessageFileName(1)), mail);
  std::vector<PlanetRecord> planets = Records<PlanetRecord>(dir.Read(PlayerFileName(1)));
  // A value is moved to the nearest end of its range: 150 becomes 99 with the range 0..99, and -5
  // becomes 0 with 0..100.
  EXPECT_EQ(planets[1].taxRate, 99);
  EXPECT_EQ(planets[2].armyLevel, 0);
  // The fixture gets the same corrections and is encoded again; equal bytes then prove that no
  // other field of any planet was touched. EXPECT_TRUE keeps binary data out of a failure message.
  a.planets[1].taxRate = 99;
  a.planets[2].armyLevel = 0;
  EXPECT_TRUE(dir.Read(PlayerFileName(1)) == Bytes(a.planets));
  // Only the minimum of players is corrected. The fixtures still hold the names "Renamed" and the
  // second "Booplanet1", so the comparison also shows that the repair left those alone.
  b.game.minPlayers = 20;
  EXPECT_TRUE(dir.Read(kGamesFileName) == Bytes(a.game) + Bytes(b.game));
  auto after = Snapshot(dir);
  // The files that were meant to change get their old bytes back in the snapshot, so whatever
  // Changed() still finds was altered without a reason.
  for (const char* name : {"GAMES.DAT", "GAME1.DAT", "COMM1.DAT"}) after[name] = before.at(name);
  after["GAME2.USE"] = before.at("GAME2.USE");
  after[kTempFileName] = before.at(kTempFileName);
  after.erase("VANTURN.LCK");  // the run lock's file stays, as vanturn leaves it
  EXPECT_EQ(Changed(before, after), kNone);

  // What is left is what the repair did not touch.
  ToolRun again = Tool({"check"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(Contains(again.out, "4 problems found.")) << again.out;
}

// A game a node plays is checked, not repaired; a running turn stops a repair.
TEST_F(VantoolTest, RepairLeavesAGameInPlayAndWaitsForVanturn) {
  GameFixture a = Placed({"Andromeda", 5, 2, 2});
  a.planets[0].taxRate = 150;
  WriteGames(dir, {a});
  const auto before = Snapshot(dir);
  {
    // Ends with this block, so the game is free again before the turn run's lock is tried.
    HeldLock playing(dir.File("GAME1.USE"));
    ToolRun repair = Tool({"check", "--repair"});
    EXPECT_EQ(repair.exitCode, 1);
    EXPECT_TRUE(Contains(repair.out, "note: game 1 is in play on a node: its files are checked, not repaired\n"))
        << repair.out;
    EXPECT_TRUE(Contains(repair.out, "taxRate is 150, outside 0..99 -- not repaired: the game is in play\n"))
        << repair.out;
  }
  {
    // While a turn run holds the directory, its TEMP.FIL is no damage.
    HeldLock running(dir.File("VANTURN.LCK"));
    dir.Write(kTempFileName, "compacting");
    ToolRun check = Tool({"check"});
    EXPECT_TRUE(Contains(check.out, "note: vanturn is running: TEMP.FIL is its work file\n")) << check.out;
    EXPECT_FALSE(Contains(check.out, "TEMP.FIL: left behind")) << check.out;
    // The work file has done its part and goes away here, or the comparison at the end would list
    // it as added.
    std::filesystem::remove(dir.File(kTempFileName));
    ToolRun repair = Tool({"check", "--repair"});
    // The running turn stops the repair as a whole with 75, while a game in play above only keeps
    // its own files from being mended and ends with 1.
    EXPECT_EQ(repair.exitCode, 75);
    EXPECT_EQ(repair.err,
              "vantool: vanturn is running in this directory: nothing was repaired; try again when it has finished\n");
  }
  auto after = Snapshot(dir);
  after.erase("VANTURN.LCK");
  EXPECT_EQ(Changed(before, after), kNone);
  // Snapshot() does not see folders, so a backup folder made without need has to be looked for
  // separately.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.is_directory()) << entry.path();  // no backup: nothing changed
}

TEST_F(VantoolTest, RetireThenNewTakesTheFreedPlace) {
  WriteThreeGames();
  const auto before = Snapshot(dir);

  ToolRun retire = Tool({"retire", "2"});
  ASSERT_EQ(retire.exitCode, 0) << retire.err;
  EXPECT_TRUE(Contains(retire.err, "retired game 2 \"Bootes\"; its place is free for the next game")) << retire.err;
  // Its final standings went to the hall of fame, best first.
  EXPECT_TRUE(Contains(retire.err, "wrote the standings of game 2 \"Bootes\" to the hall of fame")) << retire.err;
  ASSERT_TRUE(dir.Exists("HALLFAME.JSON"));
  const auto fame = nlohmann::json::parse(dir.Read("HALLFAME.JSON"));
  ASSERT_EQ(fame.size(), 1u);
  EXPECT_EQ(fame[0]["name"], "Bootes");
  EXPECT_EQ(fame[0]["game"], 2);
  ASSERT_EQ(fame[0]["ranking"].size(), 3u);
  // Best first means planet 3, then 2, then 1: r = 0 expects Booplanet3 and r = 2 expects
  // Booplanet1.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(fame[0]["ranking"][r]["planet"], "Booplanet" + std::to_string(3 - r));
  EXPECT_EQ(fame[0]["winner"]["planet"], "Booplanet3");
  EXPECT_TRUE(dir.Exists("HALLFAME.TXT"));
  for (const std::string& file : GameDataFileNames(2)) EXPECT_FALSE(dir.Exists(file)) << file;
  std::vector<GameRecord> registry = Registry();
  // The record stays in the registry as a free place. If it were taken out, Cygnus would move from
  // number 3 to 2 and no longer match its own files.
  ASSERT_EQ(registry.size(), 3u);
  EXPECT_TRUE(GamePlaceFree(registry[1]));
  ToolRun list = Tool({"list"});
  EXPECT_TRUE(Contains(list.out, "\n 2  -                                                free\n")) << list.out;
  EXPECT_TRUE(Contains(list.out, "\n 3  Cygnus ")) << list.out;

  ToolRun created = Tool({"new", "fresh start", "--money", "25000", "--last-turn", "12", "--min-players", "3"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // Standard output carries nothing but the number of the new game, here the place that Bootes
  // left.
  EXPECT_EQ(created.out, "2\n");
  registry = Registry();
  ASSERT_EQ(registry.size(), 3u);
  // The name was given as "fresh start"; the first letter is stored as a capital.
  EXPECT_EQ(registry[1].gameName, "Fresh start");
  EXPECT_EQ(registry[1].startingCredits, 25000);
  EXPECT_EQ(registry[1].lastTurnOfGame, 12);
  EXPECT_EQ(registry[1].protectionTurns, 12);  // the default 20, held to the last turn
  EXPECT_EQ(registry[1].minPlayers, 3);
  EXPECT_EQ(registry[1].turn, 1);
  EXPECT_EQ(GameStateOf(registry[1]), GameState::Open);
  ASSERT_TRUE(dir.Exists(AuctionFileName(2)));
  EXPECT_EQ(Records<AuctionRecord>(dir.Read(AuctionFileName(2)))[0].endTurn, 2);

  // Nothing of the other games changed: their records and every file.
  const std::string registryBytes = dir.Read(kGamesFileName);
  // Record 1 ends where record 2 begins, and record 3 starts at twice the record size, so the two
  // comparisons leave out exactly the place that was filled again.
  EXPECT_EQ(registryBytes.substr(0, kGameRecordSize), before.at(kGamesFileName).substr(0, kGameRecordSize));
  EXPECT_EQ(registryBytes.substr(2 * kGameRecordSize), before.at(kGamesFileName).substr(2 * kGameRecordSize));
  // Not every game has every file, for instance only game 2 was given news, so only the files that
  // were there before are compared.
  for (int n : {1, 3})
    for (const std::string& file : GameDataFileNames(n))
      if (before.count(file)) {
        EXPECT_TRUE(dir.Read(file) == before.at(file)) << file;
      }
  // The next one goes to the end.
  EXPECT_EQ(Tool({"new", "Another"}).out, "4\n");
}

// A game the hall of fame holds already (its last turn run wrote it) is not
// added twice; a game retired before its end is added with today's end date;
// a game without planets has no standings to add.
TEST_F(VantoolTest, RetireWritesTheHallOfFameOnce) {
  WriteThreeGames();
  GameRecord bootes = Registry()[1];
  std::vector<PlanetRecord> planets = Records<PlanetRecord>(dir.Read(PlayerFileName(2)));
  // Enters Bootes the way its last turn run would, with the same ranking; the retire that follows
  // has to recognize the entry and leave the file as it is, byte for byte.
  ASSERT_EQ(AppendHallOfFame(2, bootes, RankPlanets(planets), dir.path()).error, 0);
  const std::string fameBefore = dir.Read("HALLFAME.JSON");
  ToolRun retire = Tool({"retire", "2"});
  ASSERT_EQ(retire.exitCode, 0) << retire.err;
  EXPECT_FALSE(Contains(retire.err, "hall of fame")) << retire.err;
  EXPECT_EQ(dir.Read("HALLFAME.JSON"), fameBefore);

  // Cygnus has not ended and can be retired only with --force; the same holds for Andromeda below.
  ASSERT_EQ(Tool({"retire", "3", "--force"}).exitCode, 0);  // no planets
  EXPECT_EQ(dir.Read("HALLFAME.JSON"), fameBefore);
  ToolRun forced = Tool({"retire", "1", "--force"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  const auto fame = nlohmann::json::parse(dir.Read("HALLFAME.JSON"));
  ASSERT_EQ(fame.size(), 2u);
  EXPECT_EQ(fame[1]["name"], "Andromeda");
  // The fixture gave Andromeda no end date, so the date in its entry can only have come from the
  // retire.
  EXPECT_FALSE(fame[1]["ended"].is_null()) << fame[1];

  // A damaged list is never written over: nothing is retired.
  GameFixture d = Placed({"Draco", 40, 1, 1});
  SetGameState(d.game, GameState::Ended);
  // All three places are free by now, so the new game gets number 1. It only provides a registry
  // record, which is then replaced by the ended Draco.
  ASSERT_EQ(Tool({"new", "Placeholder"}).out, "1\n");
  std::string registry = dir.Read(kGamesFileName);
  // Overwrites exactly the first record; the two free places behind it stay where they are.
  registry.replace(0, kGameRecordSize, Bytes(d.game));
  dir.Write(kGamesFileName, registry);
  dir.Write(PlayerFileName(1), Bytes(d.planets));
  dir.Write("HALLFAME.JSON", "{ not a list");
  auto before = Snapshot(dir);
  // Taken out of both snapshots, because whether the lock file is there says nothing about the
  // game's data.
  before.erase("HALLFAME.LCK");  // the hall of fame's lock file stays in place
  ToolRun refused = Tool({"retire", "1"});
  EXPECT_EQ(refused.exitCode, 65);
  EXPECT_TRUE(Contains(refused.err, "cannot write the hall of fame: HALLFAME.JSON is damaged")) << refused.err;
  auto after = Snapshot(dir);
  after.erase("HALLFAME.LCK");
  // The planets and the registry record are still there, so the hall of fame has to be written
  // before anything of the game is removed.
  EXPECT_EQ(Changed(before, after), kNone);
}

// Retire waits for nobody: a game in play or a turn run make it refuse.
TEST_F(VantoolTest, RetireRefusedWhileTheGameIsPlayedOrVanturnRuns) {
  WriteThreeGames();
  const auto before = Snapshot(dir);
  {
    HeldLock playing(dir.File("GAME2.USE"));
    ToolRun retire = Tool({"retire", "2"});
    EXPECT_EQ(retire.exitCode, 75);
    EXPECT_EQ(retire.err, "vantool: game 2 \"Bootes\" is in play on a node: nothing was retired\n");
  }
  auto after = Snapshot(dir);
  after.erase("VANTURN.LCK");  // the run lock's file stays, as vanturn leaves it
  EXPECT_EQ(Changed(before, after), kNone);
  {
    // A real turn run: each status line stays 100 ms, some seconds in all.
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTURN_PAUSE_MS=100"};
    PtyProcess vanturn(VANTURN_BIN, {}, options);
    // Waits for a status line from the middle of the run, so that vanturn is surely at work when
    // the retire is tried. Without this the retire could come first and succeed.
    ASSERT_TRUE(vanturn.WaitForText("Adding Standard Resources", 5000));
    ToolRun retire = Tool({"retire", "2"});
    EXPECT_EQ(retire.exitCode, 75);
    EXPECT_EQ(retire.err,
              "vantool: vanturn is running in this directory: nothing was retired; try again when it has finished\n");
    // The turn run itself changes files, so snapshots cannot be compared here; it is enough that
    // the planets and the place of game 2 are still there.
    EXPECT_TRUE(dir.Exists(PlayerFileName(2)));
    EXPECT_FALSE(GamePlaceFree(Registry()[1]));
    // Lets the run come to its end, so that it is not still writing to the directory when the test
    // finishes.
    vanturn.WaitExit(20000);
  }
}

// Bad arguments: a clear message on standard error, a non-zero exit, no file
// changed.
TEST_F(VantoolTest, BadArgumentsChangeNothing) {
  WriteThreeGames();
  const auto before = Snapshot(dir);
  // The names and numbers lie just outside their limits where possible: 4 and 21 letters against 5
  // to 20, game 0 and 16 against 1 to 15. The limit for protection follows the last turn given, so
  // 11 is refused with a last turn of 10.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{}, 64, "vantool: no command given\n"},
      {{"frob"}, 64, "vantool: unknown command frob\n"},
      {{"list", "--frob"}, 64, "vantool: unknown option --frob\n"},
      {{"list", "--repair"}, 64, "vantool: the list command takes no option --repair\n"},
      {{"show"}, 64, "vantool: the show command needs more arguments\n"},
      {{"show", "0"}, 64, "vantool: game number 0 is not a number from 1 to 15\n"},
      {{"show", "16"}, 64, "vantool: game number 16 is not a number from 1 to 15\n"},
      {{"retire", "two"}, 64, "vantool: game number two is not a number from 1 to 15\n"},
      {{"retire", "9"}, 66, "vantool: there is no game 9 (the registry holds 3 places)\n"},
      {{"retire", "1"}, 64, "vantool: game 1 \"Andromeda\" has not ended: add --force to retire it all the same\n"},
      {{"new", "Abcd"}, 64, "vantool: the game name Abcd must be 5 to 20 printable characters\n"},
      {{"new", "Abcdefghijklmnopqrstu"}, 64,
       "vantool: the game name Abcdefghijklmnopqrstu must be 5 to 20 printable characters\n"},
      {{"new", "Ab\x1b[2Jc"}, 64, "vantool: the game name Ab\\x1b[2Jc must be 5 to 20 printable characters\n"},
      {{"new", "Andes", "--money", "1500"}, 64,
       "vantool: the starting money 1500 is not a number from 1000 to 1000000 in steps of 1000\n"},
      {{"new", "Andes", "--last-turn", "1"}, 64, "vantool: the last turn 1 is not a number from 2 to 999\n"},
      {{"new", "Andes", "--last-turn", "10", "--protection", "11"}, 64,
       "vantool: the turns of protection 11 is not a number from 1 to 10\n"},
      {{"new", "Andes", "--min-players", "-3"}, 64, "vantool: the minimum players -3 is not a number from 1 to 20\n"},
      {{"new", "Andes", "--money"}, 64, "vantool: option --money needs a value\n"},
      {{"new", "Andes", "Bree"}, 64, "vantool: too many arguments for the new command: Bree\n"},
      {{"check", "--backup", "x"}, 64, "vantool: --backup goes with --repair\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(run.exitCode, c.exitCode) << shown;
    // Only the beginning is compared, so the tool may print more after the message.
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << shown;
    EXPECT_EQ(run.out, "") << shown;
    // Compared after each case and not once at the end, so a failure names the arguments that
    // changed something.
    EXPECT_EQ(Changed(before, Snapshot(dir)), kNone) << shown;
  }
  // Calls RunVantool() directly, since Tool() would put the existing directory in front.
  ToolRun noDir = RunVantool({"-d", dir.File("nowhere"), "list"});
  EXPECT_EQ(noDir.exitCode, 66);
  EXPECT_TRUE(Contains(noDir.err, "no data directory")) << noDir.err;
}

TEST_F(VantoolTest, NewRefusedWhenEveryPlaceHoldsAGame) {
  std::vector<GameFixture> games;
  // The games have no planets, yet each takes its place: what counts is the record in the
  // registry, not whether anybody plays.
  for (int n = 1; n <= 15; ++n) games.emplace_back("Game" + std::to_string(n), 1, 2, 0);
  WriteGames(dir, games);
  const auto before = Snapshot(dir);
  ToolRun run = Tool({"new", "Sixteen"});
  EXPECT_EQ(run.exitCode, 73);
  EXPECT_EQ(run.err, "vantool: every one of the 15 places holds a game: retire one first\n");
  EXPECT_EQ(Changed(before, Snapshot(dir)), kNone);
}

}  // namespace
