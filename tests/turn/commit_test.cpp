// Whole runs of the turn processor in this process: a stop at any change of a
// file leaves each game as it was or fully advanced, and the next run
// advances it exactly once; damaged games are left alone while the run goes on.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "data/game_lock.h"
#include "data/staged_game.h"
#include "platform/files.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "turn/command_line.h"
#include "turn/driver.h"
#include "turn_fixture.h"

namespace {

struct Stopped {
  int code;
};

constexpr int kGames = 2;

class CommitTest : public TurnTest {
 protected:
  std::string oldCwd;
  TempDir processDir;  // the process's current directory, apart from the data

  void SetUp() override {
    TurnTest::SetUp();
    // Whole runs: their activity log (VANTO.LOG) and error log are the
    // process's, in its current directory; that is a directory apart from
    // the run's data directory, so a data file named by its bare name would
    // land there (the tear-down looks).
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(processDir.path());
    setenv("VANTURN_PAUSE_MS", "0", 1);
    setenv("VANTURN_LOCK_WAIT", "0", 1);
    unscripted = 4;  // every draw the same, so every run draws alike
    ResetExitHandlers();
    SetEndProgramHook([](int code) { throw Stopped{code}; });
    platform::SkipDiskWaits(true);
  }

  void TearDown() override {
    platform::InjectChangeFailure(0, 0);
    platform::SkipDiskWaits(false);
    SetEndProgramHook(nullptr);
    ResetExitHandlers();
    ReleaseGameLocks();
    std::filesystem::current_path(oldCwd);
    EXPECT_EQ(StrayFiles(), "");
    TurnTest::TearDown();
  }

  static GameRecord Game(const std::string& name, int16_t turn, const std::vector<PlanetRecord>& planets) {
    GameRecord g;
    g.gameName = name;
    g.turn = turn;
    g.protectionTurns = 20;
    g.lastTurnOfGame = 40;
    g.minPlayers = 1;
    for (size_t i = 0; i < planets.size(); ++i) {
      g.planetNames[i] = planets[i].planetName.view();
      g.userNames[i] = planets[i].userName.view();
      g.aliases[i] = planets[i].leaderAlias.view();
    }
    g.playerCount = static_cast<int16_t>(planets.size());
    return g;
  }

  template <class R>
  static std::string Bytes(const std::vector<R>& records) {
    std::string s;
    for (const R& r : records) {
      uint8_t b[R::kSize];
      EncodeRecord(r, b);
      s.append(reinterpret_cast<char*>(b), sizeof b);
    }
    return s;
  }

  // Game 1 past its protection with a landing, a missile launch, an auction
  // won and news already waiting; game 2 young, without an auction yet.
  void WriteCampaign() {
    std::vector<PlanetRecord> one = {Planet("Alpha"), Planet("Beta")}, two = {Planet("Gamma"), Planet("Delta")};
    one[0].troops = 500;
    one[0].armyLevel = 30;
    one[1].troops = 40;
    one[1].atts = 1;
    one[1].abms = 1;
    std::vector<GameRecord> games = {Game("First", 21, one), Game("Second", 5, two)};
    dir.Write(kGamesFileName, Bytes(games));
    dir.Write(PlayerFileName(1), Bytes(one));
    dir.Write(PlayerFileName(2), Bytes(two));
    AttackRecord landing, launch;
    landing.kind = kAttackLanding;
    landing.count = 300;
    landing.targetName = "Beta";
    landing.attackerName = "Alpha";
    launch = landing;
    launch.kind = kAttackLaunch;
    launch.count = 2;
    dir.Write(AttackFileName(1), Bytes(std::vector<AttackRecord>{launch, landing}));
    AuctionRecord lot;
    lot.endTurn = 22;
    lot.highBidder = 2;
    lot.highBid = 100;
    lot.item = 12;
    lot.quantity = 3;
    dir.Write(AuctionFileName(1), Bytes(std::vector<AuctionRecord>{lot}));
    NewsRecord waiting;
    waiting.toPlanet = "Gamma";
    waiting.lines[0] = "waiting";
    dir.Write(NewsFileName(2), Bytes(std::vector<NewsRecord>{waiting}));
  }

  // The files of game n (missing ones as a mark) and its registry record.
  std::map<std::string, std::string> GameState(int n) {
    std::map<std::string, std::string> files;
    for (const std::string& name : {PlayerFileName(n), NewsFileName(n), AuctionFileName(n), AttackFileName(n)})
      files[name] = dir.Exists(name) ? dir.Read(name) : "(missing)";
    const std::string registry = dir.Read(kGamesFileName);
    files["registry"] = registry.substr(static_cast<size_t>(n - 1) * GameRecord::kSize, GameRecord::kSize);
    return files;
  }

  std::vector<std::map<std::string, std::string>> AllGames() {
    std::vector<std::map<std::string, std::string>> all;
    for (int n = 1; n <= kGames; ++n) all.push_back(GameState(n));
    return all;
  }

  // The files of the process's current directory besides its logs: data
  // files named without the run's directory.
  std::string StrayFiles() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(processDir.path())) {
      const std::string name = entry.path().filename().string();
      if (name != kActivityLogName && name != "ERR.LOG") names += name + " ";
    }
    return names;
  }

  // Empties the test's directory (the current directory, which stays).
  void ClearDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
  }

  // One run; the exit code, or the code of the stop.
  int Run() {
    ResetExitHandlers();
    ReleaseGameLocks();
    try {
      return RunTurnProcessor(dir.path());
    } catch (const Stopped& s) {
      return -s.code;
    }
  }
};

TEST_F(CommitTest, StopAtEveryChangeLeavesEachGameWholeAndTheNextRunAdvancesOnce) {
  WriteCampaign();
  const auto before = AllGames();
  platform::InjectChangeFailure(0, 0);
  ASSERT_EQ(Run(), 0);
  const int64_t changes = platform::ChangeOperations();
  const auto after = AllGames();
  ASSERT_GT(changes, 10);
  // The run changed both games: the turn, the queue, the auction, the news.
  for (int n = 0; n < kGames; ++n) {
    EXPECT_NE(after[n].at("registry"), before[n].at("registry"));
    EXPECT_NE(after[n].at(AuctionFileName(n + 1)), before[n].at(AuctionFileName(n + 1)));
  }
  EXPECT_EQ(after[0].at(AttackFileName(1)), "(missing)");

  int committed = 0;  // stops that left a journal
  for (int64_t k = 1; k <= changes; ++k) {
    SCOPED_TRACE("stop at change " + std::to_string(k));
    ClearDirectory();
    WriteCampaign();
    platform::InjectChangeFailure(k, 101);
    testing::internal::CaptureStdout();
    const int stopped = Run();
    const std::string output = testing::internal::GetCapturedStdout();
    platform::InjectChangeFailure(0, 0);
    ASSERT_EQ(stopped, -101);
    EXPECT_EQ(StrayFiles(), "");
    if (k == 1) {
      EXPECT_NE(output.find("Runtime error 101: Disk write error (" + dir.File("GAME1.NEW") + ")."), std::string::npos);
    }
    const auto stoppedState = AllGames();
    // Each game is as it was, or fully advanced, or committed: its journal
    // holds the rest, which the next run carries out first.
    for (int n = 0; n < kGames; ++n)
      EXPECT_TRUE(stoppedState[n] == before[n] || stoppedState[n] == after[n] || dir.Exists(JournalFileName(n + 1)))
          << "game " << n + 1;
    committed += dir.Exists(JournalFileName(1)) || dir.Exists(JournalFileName(2));
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(AllGames(), after);
    for (int n = 1; n <= kGames; ++n) {
      EXPECT_FALSE(dir.Exists(JournalFileName(n)));
      EXPECT_FALSE(dir.Exists(StagedPlayerFileName(n)));
      EXPECT_FALSE(dir.Exists(StagedAuctionFileName(n)));
    }
    EXPECT_FALSE(dir.Exists("VANTURN.RUN"));
  }
  EXPECT_GT(committed, 0);
}

// A game whose files cannot be used is reported and left as it is; the other
// game advances and has its files compacted; the run ends with exit code 65,
// and so does the next one, which again advances the healthy game.
TEST_F(CommitTest, DamagedGameIsLeftUntouchedAndTheRunGoesOn) {
  struct Case {
    const char* what;
    std::function<void(TempDir&)> damage;
  } cases[] = {
      {"a truncated player file",
       [](TempDir& d) { d.Write(PlayerFileName(1), d.Read(PlayerFileName(1)).substr(0, PlanetRecord::kSize + 40)); }},
      {"a player file naming other planets",
       [](TempDir& d) {
         std::string bytes = d.Read(PlayerFileName(1));
         bytes.replace(62, 5, "Omega");
         d.Write(PlayerFileName(1), bytes);
       }},
      {"an attack queue without its player file", [](TempDir& d) { std::remove(d.File(PlayerFileName(1)).c_str()); }},
      {"a damaged journal", [](TempDir& d) { d.Write(JournalFileName(1), "VTJ1 cut short"); }},
      {"a news file that is a directory",
       [](TempDir& d) {
         std::remove(d.File(NewsFileName(1)).c_str());
         ::mkdir(d.File(NewsFileName(1)).c_str(), 0755);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteCampaign();
    NewsRecord deleted;
    deleted.toPlanet = std::string(kDeletedMarker);
    dir.Write(NewsFileName(1), Bytes(std::vector<NewsRecord>{deleted}));
    c.damage(dir);
    const auto damaged = GameState(1);
    const std::string journal = dir.Exists(JournalFileName(1)) ? dir.Read(JournalFileName(1)) : "";
    int16_t turn = 5;
    for (int run = 1; run <= 2; ++run) {
      EXPECT_EQ(Run(), kTurnExitGameLeftUntouched);
      EXPECT_EQ(GameState(1), damaged);  // compaction included: the deleted item stays
      if (!journal.empty()) {
        EXPECT_EQ(dir.Read(JournalFileName(1)), journal);
      }
      const std::string registry = dir.Read(kGamesFileName);
      GameRecord second;
      DecodeRecord(reinterpret_cast<const uint8_t*>(registry.data()) + GameRecord::kSize, second);
      EXPECT_EQ(second.turn, ++turn);
    }
  }
}

}  // namespace
