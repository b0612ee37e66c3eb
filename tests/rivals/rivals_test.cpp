// Computer empires over whole nights: the built vantool founds them, the built
// vanturn plays them, and the files are read as a caller's door would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "campaign/campaign.h"
#include "data/auction.h"
#include "data/computer_mark.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/planets.h"
#include "e2e/vanturn_fixture.h"
#include "rivals/computer_empire.h"
#include "rules/join_game.h"
#include "runtime/random.h"

namespace {

// Runs the built vantool in `dir` with VANTO_SEED set; its exit code.
int Vantool(const std::string& dir, const std::vector<std::string>& args, uint32_t seed = 7) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("VANTO_SEED", std::to_string(seed).c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> all = {VANTOOL_BIN, "-d", dir};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(VANTOOL_BIN, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <class R>
std::vector<R> Records(const TempDir& dir, const std::string& name) {
  std::vector<R> out;
  if (!dir.Exists(name)) return out;
  const std::string bytes = dir.Read(name);
  for (size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize) {
    R r;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), r);
    out.push_back(r);
  }
  return out;
}

std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.is_regular_file()) files[entry.path().filename()] = dir.Read(entry.path().filename().string());
  files.erase("VANTO.LOG");  // the activity log holds the times of the run
  return files;
}

void Night(const TempDir& dir, int night) {
  const VanturnRun run = RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTO_SEED=" + std::to_string(500 + night)});
  ASSERT_EQ(run.exitCode, 0) << run.output;
}

// One caller and three computer empires, as the sysop's guide sets it up.
void PlayRivals(const TempDir& dir, int nights) {
  ASSERT_EQ(Vantool(dir.path(), {"new", "Rivals", "--min-players", "4", "--computers", "3", "--protection", "3"}),
            0);
  GameContext ctx;
  ctx.directory = dir.path();
  ctx.game = 1;
  SetRandomSeed(11);
  ASSERT_EQ(FoundPlanet(ctx, "Ann Caller", "Annwyn", "Lady Ann").outcome, FoundingOutcome::kFounded);
  BeginPlay(ctx);
  for (int night = 1; night <= nights; ++night) {
    const GameRecord before = ReadGame(ctx);
    Night(dir, night);
    ASSERT_EQ(ReadGame(ctx).turn, before.turn + 1) << "night " << night;
  }
}

TEST(ComputerEmpires, RivalsGameAdvancesAndTheCallerHearsOfTheComputers) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(PlayRivals(dir, 8));
  GameContext ctx;
  ctx.directory = dir.path();
  ctx.game = 1;
  const GameRecord game = ReadGame(ctx);
  ASSERT_EQ(game.playerCount, 4);
  const PlanetRecord founded = NewPlanet(game, "x", "x", "x");  // the founding stocks
  int computers = 0;
  PlanetRecord caller;
  for (int slot = 0; slot < 4; ++slot) {
    const PlanetRecord p = LoadPlanet(ctx, slot);
    if (p.planetName == "Annwyn") {
      caller = p;
      continue;
    }
    EXPECT_TRUE(IsComputerPlanet(p)) << slot;
    ++computers;
    // By their own play: built, researched, set rates (the caller did nothing).
    EXPECT_EQ(p.lastTurn, game.turn - 1) << "played at the last night";
    EXPECT_TRUE(p.foodPlants > founded.foodPlants || p.taxRate != founded.taxRate) << p.planetName.str();
  }
  EXPECT_EQ(computers, 3);
  EXPECT_FALSE(RunByComputer(caller));
  // News or offers that the computers' play sent the caller.
  int fromComputers = 0;
  for (const NewsRecord& n : Records<NewsRecord>(dir, "NEWS1.DAT"))
    if (n.toPlanet == caller.planetName.view() && n.fromPlanet != caller.planetName.view()) ++fromComputers;
  for (const TransactionRecord& t : Records<TransactionRecord>(dir, "TRANS1.DAT"))
    if (t.toPlanet == caller.planetName.view()) ++fromComputers;
  EXPECT_GT(fromComputers, 0);
  // The bulletins mark the computers' planets, and only theirs.
  const nlohmann::json scores = nlohmann::json::parse(dir.Read("SCORES.JSON"));
  int marked = 0;
  for (const auto& planet : scores["games"][0]["planets"]) {
    const bool computer = planet.value("computer", false);
    EXPECT_EQ(computer, planet["planet"] != "Annwyn") << planet.dump();
    marked += computer ? 1 : 0;
  }
  EXPECT_EQ(marked, 3);
  const std::string text = dir.Read("SCORES1.TXT");
  size_t marks = 0;
  for (size_t at = text.find("(C)"); at != std::string::npos; at = text.find("(C)", at + 1)) ++marks;
  EXPECT_EQ(marks, 3u);
}

TEST(ComputerEmpires, SameSeedLeavesTheSameFiles) {
  TempDir first, second;
  ASSERT_NO_FATAL_FAILURE(PlayRivals(first, 5));
  ASSERT_NO_FATAL_FAILURE(PlayRivals(second, 5));
  const auto a = Snapshot(first), b = Snapshot(second);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b.count(name) && b.at(name) == bytes) << name;
}

// A whole season of computer empires alone: every day's files hold what the
// campaign's checks demand, and the season ends.
TEST(ComputerEmpires, ComputerOnlySeasonKeepsTheFilesSound) {
  TempDir dir;
  ASSERT_EQ(Vantool(dir.path(), {"new", "Machines", "--min-players", "6", "--computers", "6", "--protection", "4",
                                 "--last-turn", "24"}),
            0);
  for (int night = 1; night <= 24; ++night) {
    ASSERT_NO_FATAL_FAILURE(Night(dir, night));
    const std::vector<std::string> faults = campaign::CheckDay(dir.path());
    ASSERT_TRUE(faults.empty()) << "night " << night << ": " << faults.front();
  }
  GameContext ctx;
  ctx.directory = dir.path();
  ctx.game = 1;
  EXPECT_EQ(ReadGame(ctx).turn, 24);
}

// A caller who stays away: after the game's caretaker turns a caretaker runs
// his planet and reports to him; entering play hands it back.
TEST(ComputerEmpires, CaretakerRunsAnAbsentCallersPlanetUntilHeReturns) {
  TempDir dir;
  ASSERT_EQ(Vantool(dir.path(), {"new", "Away Day", "--min-players", "2", "--computers", "1", "--caretakers", "2"}), 0);
  GameContext ctx;
  ctx.directory = dir.path();
  ctx.game = 1;
  SetRandomSeed(3);
  const FoundingResult founded = FoundPlanet(ctx, "Bo Caller", "Bowery", "Lord Bo");
  ASSERT_EQ(founded.outcome, FoundingOutcome::kFounded);
  BeginPlay(ctx);
  for (int night = 1; night <= 2; ++night) ASSERT_NO_FATAL_FAILURE(Night(dir, night));
  EXPECT_FALSE(RunByComputer(LoadPlanet(ctx, founded.slot))) << "entered at turn 1, now turn 3";
  for (int night = 3; night <= 5; ++night) ASSERT_NO_FATAL_FAILURE(Night(dir, night));
  ctx.record = ReadGame(ctx);
  PlanetRecord p = LoadPlanet(ctx, founded.slot);
  EXPECT_TRUE(IsCaretaken(p));
  EXPECT_EQ(p.lastTurn, 1) << "a caretaker does not enter play for him";
  int reports = 0;
  for (const NewsRecord& n : Records<NewsRecord>(dir, "NEWS1.DAT"))
    if (n.toPlanet == "Bowery" && n.lines[0].str().find("Caretaker") != std::string::npos) ++reports;
  EXPECT_GE(reports, 1);
  EXPECT_NE(dir.Read("SCORES1.TXT").find("(T)"), std::string::npos);
  bool markedInJson = false;
  const nlohmann::json scores = nlohmann::json::parse(dir.Read("SCORES.JSON"));
  for (const auto& planet : scores["games"][0]["planets"])
    if (planet["planet"] == "Bowery") markedInJson = planet.value("caretaken", false);
  EXPECT_TRUE(markedInJson);
  // He comes back.
  ctx.planet = p;
  BeginPlay(ctx);
  p = LoadPlanet(ctx, founded.slot);
  EXPECT_FALSE(RunByComputer(p));
  EXPECT_EQ(p.lastTurn, ctx.record.turn);
}

TEST(ComputerEmpires, ToolMarksAndRefuses) {
  TempDir dir;
  ASSERT_EQ(Vantool(dir.path(), {"new", "Marked", "--rules", "balanced", "--caretakers", "3", "--computers", "2"}),
            0);
  GameContext ctx;
  ctx.directory = dir.path();
  ctx.game = 1;
  GameRecord game = ReadGame(ctx);
  EXPECT_TRUE(BalancedRules(game));
  EXPECT_EQ(CaretakerTurns(game), 3);
  // The balanced first lot: two days, opening at its reserve, held by nobody.
  const std::vector<AuctionRecord> lots = Records<AuctionRecord>(dir, "AUCT1.DAT");
  ASSERT_EQ(lots.size(), 1u);
  EXPECT_EQ(lots[0].endTurn, 3);
  EXPECT_EQ(lots[0].highBidder, 0);
  EXPECT_EQ(lots[0].highBid, LotUnitWorth(lots[0].item) * lots[0].quantity * kBalancedReservePercent / 100);
  EXPECT_EQ(game.playerCount, 2);
  EXPECT_EQ(Vantool(dir.path(), {"add-computer", "1", "18"}), 0);
  EXPECT_EQ(ReadGame(ctx).playerCount, 20);
  for (int slot = 0; slot < 20; ++slot) {
    const ComputerMark mark = MarkOf(LoadPlanet(ctx, slot));
    EXPECT_TRUE(mark.computer && !mark.caretaken && mark.skill <= kHighestSkill) << slot;
  }
  EXPECT_NE(Vantool(dir.path(), {"add-computer", "1"}), 0);  // full
  EXPECT_EQ(Vantool(dir.path(), {"new", "Wrong", "--rules", "chaos"}), 64);
  EXPECT_EQ(Vantool(dir.path(), {"new", "Wrong", "--computers", "21"}), 64);
  EXPECT_EQ(Vantool(dir.path(), {"add-computer", "2"}), 66);  // no such game
  EXPECT_EQ(GameCount(ctx), 1);
  // A caller under the computers' name is a newcomer, not their player.
  GameContext entry;
  entry.directory = dir.path();
  const EntryResult r = EnterGame(entry, 1, kComputerUserName);
  EXPECT_EQ(r.outcome, EntryOutcome::kFull);  // every planet is a computer's: no place for him
}

}  // namespace
