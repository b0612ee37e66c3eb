/*
 * Checks the list of finished games that is kept in HALLFAME.JSON and rendered as HALLFAME.TXT and
 * HALLFAME.ANS. The tests build a game and a few planets in memory, rank them with RankPlanets,
 * append the result, then compare the files' bytes and what ReadHallOfFame gives back. Each test
 * works in the fixture's own data directory, apart from the one that names a directory that does
 * not exist. Together they pin down when an entry is added, how names are converted for the three
 * files, and that a list which cannot be parsed stays untouched.
 */
#include "data/hall_of_fame.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/computer_mark.h"
#include "data/season.h"
#include "data_fixture.h"

namespace {

// Credits are what set these planets apart in the ranking: 5000 comes out as 50 points and 1000 as
// 10. Fields not set here keep their defaults.
PlanetRecord Planet(const std::string& name, const std::string& leader, int32_t credits) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = leader;
  p.credits = credits;
  return p;
}

// Dates are numbers in year, month, day order, so 20261101 is shown as 2026-11-01. An end of 0
// means no end date: null in the JSON, and no date after "ended" in the text.
GameRecord EndedGame(const std::string& name, int32_t start, int32_t end) {
  GameRecord g;
  g.gameName = name;
  g.turn = 12;
  g.lastTurnOfGame = 12;
  SetGameState(g, GameState::Ended);
  SetGameStartDate(g, start);
  SetGameEndDate(g, end);
  return g;
}

class HallOfFameTest : public DataDirTest {};

TEST_F(HallOfFameTest, AppendsOnceAndWritesTheThreeFilesFromTheList) {
  const GameRecord first = EndedGame("Andromeda", 20261101, 20261130);
  const auto firstRanking =
      RankPlanets({Planet("Terra", "Ann", 1000), Planet("Vega", "Bob", 5000), Planet("Mars", "Cy", 3000)});
  EXPECT_FALSE(InHallOfFame(1, first, dir.path()));
  HallOfFameResult r = AppendHallOfFame(1, first, firstRanking, dir.path());
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.added);
  EXPECT_TRUE(InHallOfFame(1, first, dir.path()));

  // The same game again (a sysop's tool retiring it later) adds nothing.
  const std::string before = Bytes("HALLFAME.JSON");
  // A repeated append is no error: the caller must look at added, not at error, to learn whether
  // an entry was written.
  r = AppendHallOfFame(1, first, firstRanking, dir.path());
  EXPECT_EQ(r.error, 0);
  EXPECT_FALSE(r.added);
  EXPECT_EQ(Bytes("HALLFAME.JSON"), before);

  // Another game with the same number (a freed place used again) is another entry.
  GameRecord second = EndedGame("Bootes", 20261201, 0);
  second.turn = 5;
  second.lastTurnOfGame = 40;
  // The game is still open at turn 5 of 40 and has no planets. It is accepted all the same, so an
  // entry needs neither the ended state nor a winner.
  SetGameState(second, GameState::Open);
  EXPECT_FALSE(InHallOfFame(1, second, dir.path()));
  r = AppendHallOfFame(1, second, {}, dir.path());
  EXPECT_TRUE(r.added);

  const nlohmann::json list = nlohmann::json::parse(Bytes("HALLFAME.JSON"));
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  // Entries stay in the order they were appended, so the older game is at index 0.
  EXPECT_EQ(list[0]["name"], "Andromeda");
  EXPECT_EQ(list[0]["started"], "2026-11-01");
  EXPECT_EQ(list[0]["ended"], "2026-11-30");
  EXPECT_EQ(list[0]["winner"]["planet"], "Vega");
  EXPECT_EQ(list[0]["winner"]["leader"], "Bob");
  ASSERT_EQ(list[0]["ranking"].size(), 3u);
  // The planets were passed as Terra, Vega, Mars; by credits they rank Vega 5000, Mars 3000, Terra
  // 1000, which puts Mars at index 1 with rank 2.
  EXPECT_EQ(list[0]["ranking"][1]["planet"], "Mars");
  EXPECT_EQ(list[0]["ranking"][1]["rank"], 2);
  EXPECT_EQ(list[0]["ranking"][2]["score"], 10);
  EXPECT_TRUE(list[1]["winner"].is_null());
  EXPECT_TRUE(list[1]["ended"].is_null());

  const std::string text = Bytes("HALLFAME.TXT");
  EXPECT_NE(text.find(" Andromeda  (game 1)\r\n Started 2026-11-01, ended 2026-11-30 at turn 12 of 12\r\n"
                      " Winner: Vega (Bob), 50 points\r\n"),
            std::string::npos)
      << text;
  // The positions in the text must follow the ranking too, not the order the planets were passed
  // in.
  EXPECT_LT(text.find("Vega"), text.find("Mars"));
  EXPECT_LT(text.find("Mars"), text.find("Terra"));
  EXPECT_NE(text.find(" Bootes  (game 1)\r\n Started 2026-12-01, ended at turn 5 of 40\r\n"
                      " No planet was founded in this game.\r\n"),
            std::string::npos);
  const std::string ansi = Bytes("HALLFAME.ANS");
  EXPECT_NE(ansi.find("\x1b[1;37mVega"), std::string::npos);
  EXPECT_NE(ansi.find(std::string(79, '\xCD')), std::string::npos);
  // No temporary file is left beside them.
  for (const char* name : {"HALLFAME.JSON", "HALLFAME.TXT", "HALLFAME.ANS"})
    EXPECT_FALSE(dir.Exists(std::string(name) + "." + std::to_string(getpid()) + ".tmp"));
}

TEST_F(HallOfFameTest, PlainTextStaysAsciiWithinTheWidthAndAnsiKeepsNoControlBytes) {
  // A name with code page 437 letters and an ESC (a caller typed it).
  const GameRecord g = EndedGame("G\x84nseblume\x1b[2J", 20261101, 20261130);
  // Names of 20 characters and credits near both ends of the 32-bit range make the columns as wide
  // as these tests get them, which puts the 79-column limit below under strain.
  const auto ranking = RankPlanets({Planet("\x8e" "rde\x1b", std::string(20, 'L'), 2000000000),
                                    Planet(std::string(20, 'P'), "\x1b[5m", -2000000000)});
  ASSERT_TRUE(AppendHallOfFame(3, g, ranking, dir.path()).added);
  const std::string text = Bytes("HALLFAME.TXT");
  size_t start = 0;
  // Takes the text line by line; start moves past the CR LF each time. A last line without CR LF
  // makes find return npos and fails the test.
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    for (size_t i = start; i < end; ++i)
      EXPECT_TRUE(text[i] >= 0x20 && text[i] <= 0x7E) << "byte " << int(uint8_t(text[i]));
    start = end + 2;
  }
  const std::string ansi = Bytes("HALLFAME.ANS");
  // Only the ESC becomes '?'. The letter 0x84 stays as it is in the ANSI file, and "[2J" without
  // its ESC is plain text.
  EXPECT_NE(ansi.find("G\x84nseblume?[2J"), std::string::npos);
  EXPECT_EQ(ansi.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(ansi.find("\x1b[5m"), std::string::npos);
  // The JSON carries the names in UTF-8, and reads back as code page 437.
  const nlohmann::json list = nlohmann::json::parse(Bytes("HALLFAME.JSON"));
  // 0x84 is a-umlaut in code page 437, which UTF-8 writes as the two bytes C3 A4.
  EXPECT_EQ(list[0]["name"], "G\xC3\xA4nseblume?[2J");
  std::vector<HallOfFameEntry> entries;
  ASSERT_EQ(ReadHallOfFame(dir.path(), entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ranking[0].planet, "\x8e" "rde?");
  // The list holds '?' where the game's own name still has the ESC, yet the game must be
  // recognised; otherwise it would be added again at the next append.
  EXPECT_TRUE(InHallOfFame(3, g, dir.path()));
}

TEST_F(HallOfFameTest, APlanetsBoardIsKeptAndShown) {
  const GameRecord g = EndedGame("Andromeda", 20261101, 20261130);
  PlanetRecord rob = Planet("Vega", "Rob", 5000);
  // The bracketed prefix of the user name is where the board comes from: "[XA]Rob" gives "XA".
  // Terra has no such prefix, so its row gets no origin key at all rather than an empty one.
  rob.userName = "[XA]Rob";
  ASSERT_TRUE(AppendHallOfFame(1, g, RankPlanets({Planet("Terra", "Ann", 1000), rob}), dir.path()).added);
  const nlohmann::json list = nlohmann::json::parse(Bytes("HALLFAME.JSON"));
  EXPECT_EQ(list[0]["winner"]["origin"], "XA");
  EXPECT_EQ(list[0]["ranking"][0]["origin"], "XA");
  EXPECT_FALSE(list[0]["ranking"][1].contains("origin"));
  std::vector<HallOfFameEntry> entries;
  ASSERT_EQ(ReadHallOfFame(dir.path(), entries), 0);
  EXPECT_EQ(entries[0].ranking[0].board, "XA");
  EXPECT_NE(Bytes("HALLFAME.TXT").find("Score  Board\r\n"), std::string::npos);
  EXPECT_NE(Bytes("HALLFAME.TXT").find("50  XA\r\n"), std::string::npos);
}

TEST_F(HallOfFameTest, AComputerEmpireIsMarkedAndReadBack) {
  const GameRecord g = EndedGame("Andromeda", 20261101, 20261130);
  PlanetRecord machine = Planet("Kessara", "Lord Vexar", 5000);
  SetMark(machine, ComputerMark{true, false, Personality::kWarlord, 2});
  ASSERT_TRUE(AppendHallOfFame(1, g, RankPlanets({Planet("Terra", "Ann", 1000), machine}), dir.path()).added);
  const nlohmann::json list = nlohmann::json::parse(Bytes("HALLFAME.JSON"));
  EXPECT_EQ(list[0]["ranking"][0]["computer"], true);
  EXPECT_FALSE(list[0]["ranking"][1].contains("computer"));  // a caller's row as before
  std::vector<HallOfFameEntry> entries;
  ASSERT_EQ(ReadHallOfFame(dir.path(), entries), 0);
  EXPECT_TRUE(entries[0].ranking[0].computer);
  EXPECT_FALSE(entries[0].ranking[1].computer);
  // In the text the mark follows the leader's name.
  EXPECT_NE(Bytes("HALLFAME.TXT").find("Lord Vexar       (C)"), std::string::npos);
}

TEST_F(HallOfFameTest, ADamagedListIsNeverWrittenOver) {
  // The object and the array are never closed, so parsing fails although the beginning looks
  // right.
  dir.Write("HALLFAME.JSON", "[{\"game\": 1, \"name\": \"Old\"");  // cut short
  const GameRecord g = EndedGame("New", 20261101, 20261130);
  const HallOfFameResult r = AppendHallOfFame(1, g, {}, dir.path());
  EXPECT_EQ(r.error, kHallOfFameDamaged);
  EXPECT_FALSE(r.added);
  EXPECT_EQ(Bytes("HALLFAME.JSON"), "[{\"game\": 1, \"name\": \"Old\"");
  // The text is not written either, as there is no readable list to make it from.
  EXPECT_FALSE(dir.Exists("HALLFAME.TXT"));
  EXPECT_NE(HallOfFameErrorText(r.error).find("damaged"), std::string::npos);
}

TEST_F(HallOfFameTest, AMissingDirectoryIsAnErrorNumber) {
  const HallOfFameResult r = AppendHallOfFame(1, EndedGame("X", 0, 0), {}, "no/such/dir");
  EXPECT_NE(r.error, 0);
  EXPECT_FALSE(r.added);
}

}  // namespace
