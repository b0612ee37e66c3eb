// Runs of the built vanturn over data directories written by the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "data/game_lock.h"
#include "data/season.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "vanturn_fixture.h"

namespace {

const std::vector<std::string> kQuick = {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234"};

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The position of `needle` in the output, after `from`; npos when missing.
size_t Find(const std::string& s, const std::string& needle, size_t from = 0) { return s.find(needle, from); }

class VanturnTest : public ::testing::Test {
 protected:
  TempDir dir;

  std::vector<PlanetRecord> Planets(int game) { return Records<PlanetRecord>(dir.Read(PlayerFileName(game))); }
  std::vector<GameRecord> Registry() { return Records<GameRecord>(dir.Read(kGamesFileName)); }
};

TEST_F(VanturnTest, GameThatAdvances) {
  GameFixture g("Andromeda", 5, 2, 3);
  g.planets[1].credits = 300;  // wins the auction with a bid above its credits
  WriteGames(dir, {g});
  dir.Write(AuctionFileName(1), Bytes(Auction(6, 2, 500, 12, 4)));
  const std::string planetsBefore = dir.Read(PlayerFileName(1));

  // On the sysop's terminal (a log gets plain lines: PlainLogTest).
  PtyProcess::Options options;
  options.directory = dir.path();
  options.env = kQuick;
  PtyProcess tty(VANTURN_BIN, {}, options);
  ASSERT_EQ(tty.WaitExit(), 0) << tty.output();
  // (the terminal's line discipline makes each LF a CR LF: taken back here)
  std::string out = tty.output();
  for (size_t at; (at = out.find("\r\r\n")) != std::string::npos;) out.erase(at, 1);

  // Console: banner, header, turn, auction, planets, compaction, closing line.
  size_t at = Find(out, "\r\n\r\n\x1b[1;37mVanturn Version 0.92\r\n\r\n");
  EXPECT_EQ(at, 0u) << out.substr(0, 80);
  at = Find(out, "\r\n\x1b[1;36mUpdating\x1b[1;31m: \x1b[1;33mAndromeda\r\n", at);
  ASSERT_NE(at, std::string::npos);
  at = Find(out, "\r\n\x1b[1;32mTurn Number\x1b[1;33m: \x1b[1;37m6\r\n", at);
  ASSERT_NE(at, std::string::npos);
  at = Find(out, "\r\n\x1b[1;31mAndplanet2 won the auction!\r\n", at);
  ASSERT_NE(at, std::string::npos);
  at = Find(out, "\x1b[1;37mGenerating new auction\r\n\r\n\r\n\r\n\r\n\r\n", at);
  ASSERT_NE(at, std::string::npos);
  for (const char* name : {"Andplanet1", "Andplanet2", "Andplanet3"}) {
    at = Find(out, std::string("\x1b[1;36mUpdating Player\x1b[1;31m: \x1b[1;37m") + name, at);
    ASSERT_NE(at, std::string::npos) << name;
    at = Find(out, "\x1b[1;36mStatus\x1b[1;31m:", at);
    ASSERT_NE(at, std::string::npos);
    at = Find(out, "\x1b[1;37mAdding Standard Resources", at);
    ASSERT_NE(at, std::string::npos);
    at = Find(out, "Adding Science", at);
    EXPECT_NE(out.substr(at - 7, 7), "\x1b[1;37m");  // later status texts inherit the colour
    at = Find(out, "Done!", at);
    ASSERT_NE(at, std::string::npos);
  }
  at = Find(out, "Done!\r\n\r\n\x1b[1;37mProcessing Deleted Communications...\r\nProcessing Deleted News...\r\n"
                 "Processing Deleted Transactions...\r\nWriting Bulletins...\r\n\r\n\x1b[1;31mVanturn is now DONE!\r\n"
                 "\x1b[1;37m",
            at);
  EXPECT_NE(at, std::string::npos) << testing::PrintToString(out.substr(out.size() - 300));

  // The two status rows as the sysop's terminal shows them after the last planet.
  ScreenModel screen;
  screen.FeedUtf8(out.substr(0, out.rfind("Done!") + 5));
  EXPECT_EQ(screen.Row(23), "Updating Player: Andplanet3") << screen.Dump();
  EXPECT_EQ(screen.Row(24), "Status:  Done!");
  EXPECT_EQ(screen.Foreground(1, 23), 6);
  EXPECT_EQ(screen.Foreground(16, 23), 1);
  EXPECT_EQ(screen.Foreground(18, 23), 7);
  EXPECT_TRUE(screen.Bold(18, 23));
  EXPECT_EQ(screen.Foreground(7, 24), 1);
  EXPECT_EQ(screen.Foreground(10, 24), 7);
  EXPECT_TRUE(screen.Bold(10, 24));

  // The registry holds the new turn; the rest of the record is as it was.
  auto registry = Registry();
  ASSERT_EQ(registry.size(), 1u);
  GameRecord expected = g.game;
  expected.turn = 6;
  EXPECT_EQ(Bytes(registry[0]), Bytes(expected));

  // A new auction for one turn, no bid.
  auto auctions = Records<AuctionRecord>(dir.Read(AuctionFileName(1)));
  ASSERT_EQ(auctions.size(), 1u);
  EXPECT_EQ(dir.Read(AuctionFileName(1)).size(), kAuctionRecordSize);
  EXPECT_EQ(auctions[0].endTurn, 7);
  EXPECT_EQ(auctions[0].highBidder, 0);
  EXPECT_EQ(auctions[0].highBid, 0);
  EXPECT_GE(auctions[0].item, 1);
  EXPECT_LE(auctions[0].item, 12);

  // Every planet was updated. Production with manufacturing tech 30 on turn 6:
  // standard, the major resource twice more, one more food; then feeding.
  auto planets = Planets(1);
  ASSERT_EQ(planets.size(), 3u);
  for (size_t i = 0; i < planets.size(); ++i) {
    const int major = static_cast<int>(i % 3);
    EXPECT_EQ(planets[i].oil, major == 0 ? 106 : 102) << i;
    EXPECT_EQ(planets[i].ore, major == 1 ? 106 : 102) << i;
    EXPECT_EQ(planets[i].exotics, major == 2 ? 106 : 102) << i;
    EXPECT_EQ(planets[i].food, 2000 + 2 + 2 - g.planets[i].population / 250) << i;
    EXPECT_NE(planets[i].population, g.planets[i].population) << i;
    EXPECT_NE(planets[i].armyLevel, 20) << i;
  }
  // The winner paid 500 (credits were 300) and has its four IPBMs; the loan step
  // does not touch a planet without a loan, so income decides the rest.
  EXPECT_EQ(planets[1].ipbms, 4);
  EXPECT_NE(dir.Read(PlayerFileName(1)), planetsBefore);
  auto news = Records<NewsRecord>(dir.Read(NewsFileName(1)));
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].toPlanet.view(), "Andplanet2");
  EXPECT_EQ(planets[1].newNewsFlag, 1);
  EXPECT_EQ(planets[0].newNewsFlag, 0);
  EXPECT_FALSE(dir.Exists(kTempFileName));
  EXPECT_FALSE(dir.Exists(GameLockFileName(1)));
}

TEST_F(VanturnTest, GamesThatDoNotAdvance) {
  GameFixture few("Fewplayers", 25, 4, 3);            // too few players, past protection
  GameFixture last("Lastturn", 40, 2, 2);             // ended at its last turn
  SetGameState(last.game, GameState::Ended);
  SetGameEndDate(last.game, 20261130);
  GameFixture both("Bothrules", 40, 5, 1);            // too few and at its last turn
  GameFixture none("Noplayers", 3, 0, 0);             // may advance, no player file
  none.game.playerCount = 2;
  WriteGames(dir, {few, last, both, none});
  dir.Write(AttackFileName(2), "");  // an ended game's queue is left alone
  // Game 4 did not change its turn, but counts as advanced to it (3).
  dir.Write(TransactionFileName(4), Bytes(std::vector<TransactionRecord>{Offer(2, 0, 1), Offer(3, 0, 2)}));  // an empty queue of a game past protection
  const std::string registryBefore = dir.Read(kGamesFileName);
  const std::string planets1 = dir.Read(PlayerFileName(1)), planets2 = dir.Read(PlayerFileName(2));

  VanturnRun run = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "\nUpdating: Fewplayers\n\nNot enough players to cycle game!\n\n\nUpdating: Lastturn\n"
                             "This game has ended (2026-11-30).\n"
                             "\nUpdating: Bothrules\n\nNot enough players to cycle game!\n\n"
                             "\nUpdating: Noplayers\n\nPlayer Data File Not Found - No Players Yet!\n\n"
                             "\n\nProcessing Deleted Communications"))
      << text;
  // Nothing of these games changed; the game without a player file had its
  // record written back unchanged, and no auction.
  EXPECT_EQ(dir.Read(kGamesFileName), registryBefore);
  EXPECT_EQ(dir.Read(PlayerFileName(1)), planets1);
  EXPECT_EQ(dir.Read(PlayerFileName(2)), planets2);
  EXPECT_FALSE(dir.Exists(AuctionFileName(1)));
  EXPECT_FALSE(dir.Exists(AuctionFileName(2)));
  EXPECT_TRUE(dir.Exists(AttackFileName(2)));
  EXPECT_FALSE(dir.Exists(AuctionFileName(4)));
  EXPECT_FALSE(dir.Exists(NewsFileName(1)));
  auto offers = Records<TransactionRecord>(dir.Read(TransactionFileName(4)));
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].sendGoods.credits, 2);
}

// A registry holds 15 games: the 15 places are advanced (and their files
// compacted), what lies past them is reported as damage and left as it is.
TEST_F(VanturnTest, DamagedRegistryWithMoreThanFifteenGames) {
  std::vector<GameFixture> games;
  for (int i = 1; i <= 17; ++i) games.emplace_back("Game" + std::to_string(i), 5, 1, 1);
  WriteGames(dir, games);
  for (int n : {15, 16})
    dir.Write(MessageFileName(n), Bytes(std::vector<MessageRecord>{Message("DEL", "x"), Message("Game1planet1", "y")}));
  VanturnRun run = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(run.exitCode, 65) << run.output;  // damage left untouched
  EXPECT_TRUE(Contains(PlainText(run.output), "GAMES.DAT holds 17 records, but a registry holds 15 games: the "
                                              "records after the 15th are not read: they are left untouched."))
      << run.output;
  auto registry = Registry();
  ASSERT_EQ(registry.size(), 17u);
  for (size_t k = 0; k < registry.size(); ++k) EXPECT_EQ(registry[k].turn, k < 15 ? 6 : 5) << registry[k].gameName.str();
  EXPECT_EQ(Records<MessageRecord>(dir.Read(MessageFileName(15))).size(), 1u);
  EXPECT_EQ(Records<MessageRecord>(dir.Read(MessageFileName(16))).size(), 2u);
}

// A registry whose games were all retired: no game, the compaction still runs
// (and its log holds plain lines).
TEST_F(VanturnTest, EmptyRegistry) {
  dir.Write(kGamesFileName, "");
  dir.Write(MessageFileName(2), Bytes(std::vector<MessageRecord>{Message("DEL", "x"), Message("Beta", "y")}));
  VanturnRun run = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            "\n\nVanturn Version 0.92\n\n\n\nProcessing Deleted Communications...\nProcessing Deleted News...\n"
            "Processing Deleted Transactions...\nWriting Bulletins...\n\nVanturn is now DONE!\n");
  EXPECT_EQ(Records<MessageRecord>(dir.Read(MessageFileName(2))).size(), 1u);
}

TEST_F(VanturnTest, AttacksInAGameThatDoesNotAdvance) {
  GameFixture g("Battle", 20, 5, 3);  // turn 20 = protection: attacks are resolved
  PlanetRecord& target = g.planets[0];
  target.troops = 0;
  target.population = 1000;
  target.atts = 0;
  g.planets[1].armyLevel = 60;
  WriteGames(dir, {g});
  dir.Write(AttackFileName(1), Bytes(std::vector<AttackRecord>{Attack('T', 5000, "Batplanet1", "Batplanet2"),
                                                                Attack('I', 1, "Batplanet3", "Batplanet2"),
                                                                Attack('I', 2, "Nowhere", "Batplanet2")}));
  VanturnRun run = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "\nIncoming Troops to Batplanet1 from Batplanet2\nATTs killed 0 troops.\n"
                             "Attack was successful!\n"))
      << text;
  EXPECT_TRUE(Contains(text, "Not enough players to cycle game!"));
  EXPECT_FALSE(dir.Exists(AttackFileName(1)));
  auto planets = Planets(1);
  EXPECT_EQ(planets[0].leaderAlias.view(), "Lord Batplanet2");
  EXPECT_EQ(planets[0].userName.view(), "User Batplanet2");
  EXPECT_EQ(planets[0].armyLevel, 5);
  EXPECT_GT(planets[0].troops, 0);
  EXPECT_EQ(planets[1].newNewsFlag, 1);
  EXPECT_EQ(planets[2].newNewsFlag, 1);  // the missile hit or was shot down: news either way
  // The take-over reaches the registry although the game does not advance.
  auto registry = Registry();
  EXPECT_EQ(registry[0].turn, 20);
  EXPECT_EQ(registry[0].userNames[0].view(), "User Batplanet2");
  EXPECT_EQ(registry[0].aliases[0].view(), "Lord Batplanet2");
  EXPECT_EQ(registry[0].planetNames[0].view(), "Batplanet1");
}

TEST_F(VanturnTest, AttacksWaitForTheEndOfProtection) {
  GameFixture g("Protected", 19, 5, 2);
  WriteGames(dir, {g});
  const std::string queue = Bytes(Attack('I', 1, "Proplanet1", "Proplanet2"));
  dir.Write(AttackFileName(1), queue);
  ASSERT_EQ(RunVanturn(dir.path(), kQuick).exitCode, 0);
  EXPECT_EQ(dir.Read(AttackFileName(1)), queue);
}

TEST_F(VanturnTest, CompactionOfMessagesNewsAndTransactions) {
  GameFixture one("First", 7, 2, 2);   // advances to turn 8
  GameFixture two("Second", 7, 9, 2);  // does not advance
  WriteGames(dir, {one, two});
  dir.Write(MessageFileName(1), Bytes(std::vector<MessageRecord>{Message("DEL", "a"), Message("Firplanet1", "b"),
                                                                  Message("DEL", "c"), Message("Firplanet2", "d")}));
  dir.Write(MessageFileName(2), Bytes(std::vector<MessageRecord>{Message("DEL", "a"), Message("DEL", "b")}));
  dir.Write(NewsFileName(12), Bytes(std::vector<NewsRecord>{News("DEL", "a"), News("Someone", "b")}));
  dir.Write(TransactionFileName(1),
            Bytes(std::vector<TransactionRecord>{Offer(7, 0, 1), Offer(8, 0, 2), Offer(9, 1, 3), Offer(12, 0, 4)}));
  dir.Write(TransactionFileName(2), Bytes(std::vector<TransactionRecord>{Offer(1, 0, 5), Offer(0, 0, 6)}));
  dir.Write(TransactionFileName(15), Bytes(std::vector<TransactionRecord>{Offer(1, 0, 7), Offer(2, 1, 8)}));
  dir.Write(kTempFileName, "left behind by a run that stopped");

  VanturnRun run = RunVanturn(dir.path(), kQuick);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto m1 = Records<MessageRecord>(dir.Read(MessageFileName(1)));
  ASSERT_EQ(m1.size(), 2u);
  EXPECT_EQ(m1[0].lines[0].view(), "b");
  EXPECT_EQ(m1[1].lines[0].view(), "d");
  EXPECT_TRUE(dir.Exists(MessageFileName(2)));
  EXPECT_EQ(dir.Read(MessageFileName(2)), "");
  auto n12 = Records<NewsRecord>(dir.Read(NewsFileName(12)));
  ASSERT_EQ(n12.size(), 1u);
  EXPECT_EQ(n12[0].lines[0].view(), "b");
  auto t1 = Records<TransactionRecord>(dir.Read(TransactionFileName(1)));
  ASSERT_EQ(t1.size(), 2u);
  EXPECT_EQ(t1[0].sendGoods.credits, 2);
  EXPECT_EQ(t1[1].sendGoods.credits, 4);
  auto t2 = Records<TransactionRecord>(dir.Read(TransactionFileName(2)));
  ASSERT_EQ(t2.size(), 1u);
  EXPECT_EQ(t2[0].sendGoods.credits, 5);
  auto t15 = Records<TransactionRecord>(dir.Read(TransactionFileName(15)));
  ASSERT_EQ(t15.size(), 1u);
  EXPECT_EQ(t15[0].sendGoods.credits, 7);
  EXPECT_FALSE(dir.Exists(kTempFileName));
}

TEST_F(VanturnTest, GameInPlayIsWaitedForThenLeftForTheNextRun) {
  GameFixture busy("Busy", 5, 2, 2);
  busy.game.protectionTurns = 1;
  GameFixture free("Free", 5, 2, 2);
  WriteGames(dir, {busy, free});
  const std::string queue = Bytes(Attack('I', 1, "Busplanet1", "Busplanet2"));
  dir.Write(AttackFileName(1), queue);
  const std::string mail = Bytes(std::vector<MessageRecord>{Message("DEL", "a")});
  dir.Write(MessageFileName(1), mail);
  dir.Write(MessageFileName(2), mail);
  const std::string registryBefore = dir.Read(kGamesFileName);
  const std::string planetsBefore = dir.Read(PlayerFileName(1));

  // A caller plays game 1: this test process holds its lock.
  GameContext registry;
  registry.directory = dir.path();
  ASSERT_TRUE(TryTakeGameLock(registry, 1));
  VanturnRun run = RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=1"});
  ReleaseGameLock(1);

  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "Updating: Busy\nGame 1 is in play on another node - waiting up to 1 seconds...\n"
                             "Game 1 is still in play - it is left for the next run.\n\nUpdating: Free\n"))
      << text;
  EXPECT_GE(run.elapsedMs, 1000);
  // Game 1 untouched: no turn, no attack resolved, its messages not compacted.
  EXPECT_EQ(Registry()[0].turn, 5);
  EXPECT_EQ(dir.Read(PlayerFileName(1)), planetsBefore);
  EXPECT_EQ(dir.Read(AttackFileName(1)), queue);
  EXPECT_EQ(dir.Read(MessageFileName(1)), mail);
  EXPECT_FALSE(dir.Exists(AuctionFileName(1)));
  // Game 2 ran as usual; the compaction did not wait for game 1 a second time.
  EXPECT_EQ(Registry()[1].turn, 6);
  EXPECT_EQ(dir.Read(MessageFileName(2)), "");
  EXPECT_LT(run.elapsedMs, 5000);
}

TEST_F(VanturnTest, GameReleasedDuringTheWaitIsProcessed) {
  GameFixture g("Late", 5, 2, 2);
  WriteGames(dir, {g});
  // A child process plays the game for about a second.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t caller = fork();
  if (caller == 0) {
    close(ready[0]);
    GameContext registry;
    registry.directory = dir.path();
    const bool held = TryTakeGameLock(registry, 1);
    (void)!write(ready[1], held ? "y" : "n", 1);
    usleep(1200 * 1000);
    ReleaseGameLock(1);
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  VanturnRun run = RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=20"});
  int status = 0;
  waitpid(caller, &status, 0);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "Game 1 is in play on another node - waiting up to 20 seconds...\n")) << text;
  EXPECT_FALSE(Contains(text, "left for the next run"));
  EXPECT_EQ(Registry()[0].turn, 6);
  EXPECT_LT(run.elapsedMs, 10000);
}

TEST_F(VanturnTest, SecondRunAtTheSameTimeRefuses) {
  GameFixture g("Single", 5, 2, 2);
  WriteGames(dir, {g});
  const std::string registryBefore = dir.Read(kGamesFileName);
  // The first run holds its lock file for as long as it runs.
  platform::OpenResult held = platform::OpenLocked(dir.File("VANTURN.LCK"), 1, platform::OpenHow::CreateEmpty,
                                                   platform::FileLock::Exclusive);
  ASSERT_EQ(held.error, 0);
  VanturnRun run = RunVanturn(dir.path(), kQuick);
  platform::CloseFile(held.fd);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(PlainText(run.output), "Vanturn is already running in this directory - this run stops."))
      << run.output;
  EXPECT_EQ(dir.Read(kGamesFileName), registryBefore);
  // Once the first run is over, the next one works.
  EXPECT_EQ(RunVanturn(dir.path(), kQuick).exitCode, 0);
  EXPECT_EQ(Registry()[0].turn, 6);
}

TEST_F(VanturnTest, TwoRunsAtOnce) {
  GameFixture g("Twice", 5, 1, 1);
  WriteGames(dir, {g});
  // The first run shows each status for 200 ms, some three seconds in all.
  PtyProcess::Options options;
  options.directory = dir.path();
  options.env = {"VANTURN_PAUSE_MS=200"};
  PtyProcess first(VANTURN_BIN, {}, options);
  ASSERT_TRUE(first.WaitForText("Adding Standard Resources", 5000));
  VanturnRun second = RunVanturn(dir.path(), kQuick);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(Contains(PlainText(second.output), "Vanturn is already running in this directory - this run stops."));
  EXPECT_FALSE(Contains(second.output, "Vanturn Version"));
  EXPECT_EQ(first.WaitExit(15000), 0);
  EXPECT_EQ(Registry()[0].turn, 6);  // advanced once
}

TEST_F(VanturnTest, SameSeedSameFiles) {
  auto build = [](const TempDir& d) {
    GameFixture a("Alpha", 18, 2, 4);  // the last turn of protection: 19
    a.planets[0].food = 10;            // starves
    a.planets[1].loan = 27000;         // past its limit of 28150 after interest
    a.planets[2].popInRoute = 5000;
    a.planets[3].diseasedPop = 800;
    GameFixture b("Beta", 30, 2, 3);
    b.planets[0].troops = 0;
    WriteGames(d, {a, b});
    d.Write(AuctionFileName(1), Bytes(Auction(20, 3, 700, 5, 3)));
    d.Write(AttackFileName(2), Bytes(std::vector<AttackRecord>{Attack('I', 3, "Betplanet1", "Betplanet2"),
                                                                Attack('T', 900, "Betplanet1", "Betplanet3")}));
    d.Write(MessageFileName(1), Bytes(std::vector<MessageRecord>{Message("DEL", "a"), Message("Alpplanet1", "b")}));
  };
  TempDir first, second;
  build(first);
  build(second);
  VanturnRun r1 = RunVanturn(first.path(), {"VANTURN_PAUSE_MS=0", "VANTO_SEED=99"});
  VanturnRun r2 = RunVanturn(second.path(), {"VANTURN_PAUSE_MS=0", "VANTO_SEED=99"});
  ASSERT_EQ(r1.exitCode, 0);
  ASSERT_EQ(r2.exitCode, 0);
  EXPECT_EQ(r1.output, r2.output);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(first.path())) names.push_back(e.path().filename());
  EXPECT_GE(names.size(), 8u);
  for (const auto& name : names) {
    if (name == "VANTO.LOG") continue;  // the activity log holds the time of each run
    ASSERT_TRUE(second.Exists(name)) << name;
    EXPECT_EQ(first.Read(name), second.Read(name)) << name;
  }
  // Treaty (4), starvation, loan and auction news went out.
  auto news = Records<NewsRecord>(first.Read(NewsFileName(1)));
  EXPECT_GE(news.size(), 7u);
}

// A truncated player file: the game is reported and left as it is, the run
// goes on with the other games and ends with exit code 65 for cron to mail.
TEST_F(VanturnTest, DamagedGameIsReportedAndTheRunGoesOn) {
  GameFixture broken("Broken", 5, 2, 3), sound("Sound", 5, 1, 1);
  WriteGames(dir, {broken, sound});
  // The player file lacks its third record.
  dir.Write(PlayerFileName(1), Bytes(std::vector<PlanetRecord>{broken.planets[0], broken.planets[1]}));
  const std::string planetsBefore = dir.Read(PlayerFileName(1));
  VanturnRun run = RunVanturn(dir.path(), kQuick);
  EXPECT_EQ(run.exitCode, 65);
  const std::string text = PlainText(run.output);
  EXPECT_TRUE(Contains(text, "Updating: Broken\nGame 1 is left untouched: GAME1.DAT holds 2 planets, the registry lists 3.\n"))
      << text;
  EXPECT_TRUE(Contains(text, "Vanturn is now DONE!"));
  EXPECT_EQ(dir.Read(PlayerFileName(1)), planetsBefore);
  EXPECT_FALSE(dir.Exists(AuctionFileName(1)));
  auto registry = Registry();
  ASSERT_EQ(registry.size(), 2u);
  EXPECT_EQ(registry[0].turn, 5);
  EXPECT_EQ(registry[1].turn, 6);
  EXPECT_FALSE(dir.Exists(GameLockFileName(1)));
  EXPECT_FALSE(dir.Exists("VANTURN.RUN"));
  EXPECT_NE(dir.Read("VANTO.LOG").find(" vanturn game=1 name=Broken result=\"left untouched: GAME1.DAT holds 2 "
                                        "planets, the registry lists 3\"\n"),
            std::string::npos)
      << dir.Read("VANTO.LOG");
}

// While vanturn waits for a game a caller plays, a new caller is refused
// (the turn is being processed), so the run gets the game as soon as the
// caller inside leaves; afterwards the game is open again, one turn on.
TEST_F(VanturnTest, NoNewCallerEntersAGameTheRunWaitsFor) {
  GameFixture g("Andromeda", 3, 1, 1);
  WriteGames(dir, {g});
  PtyProcess::Options options;
  options.directory = dir.path();
  options.env = {"VANTO_SEED=4711"};
  auto enter = [&](PtyProcess& door) {
    ASSERT_TRUE(door.WaitForText("Enter Name:"));
    door.Send("User Andplanet1\r");
    ASSERT_TRUE(door.WaitForText("Do you have ANSI? (Y/n)"));
    door.Send("\r");
    ASSERT_TRUE(door.WaitForText("Quit Vanto"));
    door.Send("e\r");
  };
  PtyProcess inside(VANTO_BIN, {"/L"}, options);
  enter(inside);
  ASSERT_TRUE(inside.WaitForText("Main Menu"));

  std::future<VanturnRun> turn = std::async(std::launch::async, [&] {
    return RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=60"});
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!platform::LockFileHeld(dir.File("TURN1.USE")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(platform::LockFileHeld(dir.File("TURN1.USE")));

  PtyProcess newcomer(VANTO_BIN, {"/L"}, options);
  enter(newcomer);
  ASSERT_TRUE(newcomer.WaitForText("The turn is being processed.")) << newcomer.screen().Dump();
  EXPECT_TRUE(newcomer.WaitForText("Please wait a moment..."));
  // The run waits for the caller inside: after its five seconds the newcomer
  // is sent back to the lobby.
  EXPECT_TRUE(newcomer.WaitForText("Please come back in a few minutes.", 10000));
  EXPECT_EQ(Registry()[0].turn, 3);

  inside.Send("x");
  ASSERT_TRUE(inside.WaitForText("Enter A Game"));
  const VanturnRun run = turn.get();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Registry()[0].turn, 4);
  EXPECT_FALSE(dir.Exists("TURN1.USE"));

  newcomer.Send("e\r");
  EXPECT_TRUE(newcomer.WaitForText("Main Menu")) << newcomer.screen().Dump();
  newcomer.Send("x");
  ASSERT_TRUE(newcomer.WaitForText("Enter A Game"));
  newcomer.Send("q");
  EXPECT_EQ(newcomer.WaitExit(), 0);
  inside.Send("q");
  EXPECT_EQ(inside.WaitExit(), 0);
}

// A caller in local mode up to the lobby; he then enters the listed game at
// `row` (1 the first).
void ToLobby(PtyProcess& door, const std::string& user) {
  ASSERT_TRUE(door.WaitForText("Enter Name:"));
  door.Send(user + "\r");
  ASSERT_TRUE(door.WaitForText("Do you have ANSI? (Y/n)"));
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText("Quit Vanto"));
}
void EnterListedGame(PtyProcess& door, const std::string& user, int row) {
  ToLobby(door, user);
  door.Send("e" + std::string(static_cast<size_t>(row - 1), '2') + "\r");
}

// Callers inside two games when the run starts: both are told how long they
// have, both visits end after the one grace (together, not one after the
// other), with what they did stored, and both games advance in that run.
TEST_F(VanturnTest, CallersInsideTwoGamesHaveOneGraceAndBothGamesAdvance) {
  GameFixture a("Andromeda", 3, 1, 1), b("Bootes", 5, 1, 1);
  WriteGames(dir, {a, b});
  PtyProcess::Options options;
  options.directory = dir.path();
  options.env = {"VANTO_SEED=4711"};
  PtyProcess one(VANTO_BIN, {"/L"}, options), two(VANTO_BIN, {"/L"}, options);
  EnterListedGame(one, "User Andplanet1", 1);
  EnterListedGame(two, "User Booplanet1", 2);
  ASSERT_TRUE(one.WaitForText("Main Menu"));
  ASSERT_TRUE(two.WaitForText("Main Menu"));
  // The first caller raises his tax rate from 10 to 13 and is still on that
  // screen (the rate is stored when he leaves it).
  one.Send("et");
  ASSERT_TRUE(one.WaitForText("Change Tax Rate")) << one.screen().Dump();
  one.Send("666");
  ASSERT_TRUE(one.WaitFor([](const ScreenModel& s) { return s.Text(60, 16, 2) == "13"; })) << one.screen().Dump();

  const auto start = std::chrono::steady_clock::now();
  std::future<VanturnRun> turn = std::async(std::launch::async, [&] {
    return RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=40", "VANTURN_GRACE=3"});
  });
  for (PtyProcess* door : {&one, &two}) {
    ASSERT_TRUE(door->WaitFor(
        [](const ScreenModel& s) { return s.Text(2, 24, 43) == "The turn is about to be processed: you have"; }, 3000))
        << door->screen().Dump();
    EXPECT_TRUE(door->screen().Contains("left in this game."));
  }
  for (PtyProcess* door : {&one, &two}) {
    ASSERT_TRUE(door->WaitForText("Please come back in a few minutes.", 8000)) << door->screen().Dump();
    EXPECT_TRUE(door->screen().Contains("The turn is being processed."));
    EXPECT_TRUE(door->screen().Contains("Available Games"));
    EXPECT_EQ(door->screen().Text(2, 24, 10), "          ") << "the notice goes with the visit";
  }
  const int64_t endedAfterMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(endedAfterMs, 2500);
  EXPECT_LT(endedAfterMs, 6500) << "one grace for both, not one after the other";

  const VanturnRun run = turn.get();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(PlainText(run.output), "Callers in play have 3 seconds before the turn is processed."));
  EXPECT_LT(run.elapsedMs, 7000);
  EXPECT_EQ(Registry()[0].turn, 4);
  EXPECT_EQ(Registry()[1].turn, 6);
  EXPECT_EQ(Planets(1)[0].taxRate, 13) << "the visit's planet was stored before the turn";
  EXPECT_FALSE(dir.Exists("VANTURN.DUE"));
  EXPECT_FALSE(dir.Exists("GAME1.USE"));

  // After the run the game is open again.
  one.Send("e\r");
  EXPECT_TRUE(one.WaitForText("Main Menu")) << one.screen().Dump();
  one.Send("x");
  ASSERT_TRUE(one.WaitForText("Enter A Game"));
  for (PtyProcess* door : {&one, &two}) {
    door->Send("q");
    EXPECT_EQ(door->WaitExit(), 0);
  }
}

// A game whose turn is done stays closed until its compaction: a caller who
// comes meanwhile (the run waits for another game's caller) waits on the line
// and gets in when the run is done with it, so the compaction never waits for
// him.
TEST_F(VanturnTest, AGameWhoseTurnIsDoneOpensAgainAfterItsCompaction) {
  GameFixture a("Andromeda", 3, 1, 1), b("Bootes", 5, 1, 1);
  a.planets[0].userName = "User Late";
  a.game.userNames[0] = "User Late";
  WriteGames(dir, {a, b});
  PtyProcess::Options options;
  options.directory = dir.path();
  PtyProcess inside(VANTO_BIN, {"/L"}, options), late(VANTO_BIN, {"/L"}, options);
  EnterListedGame(inside, "User Booplanet1", 2);
  ASSERT_TRUE(inside.WaitForText("Main Menu"));
  ToLobby(late, "User Late");
  std::future<VanturnRun> turn = std::async(std::launch::async, [&] {
    return RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=0", "VANTURN_LOCK_WAIT=40", "VANTURN_GRACE=3"});
  });
  ASSERT_TRUE(inside.WaitForText("The turn is about to be processed", 3000)) << inside.screen().Dump();
  // The run has done game 1 and waits for game 2's caller.
  late.Send("e\r");
  ASSERT_TRUE(late.WaitForText("Please wait a moment...")) << late.screen().Dump();
  ASSERT_TRUE(late.WaitForText("Main Menu", 6000)) << late.screen().Dump();
  const VanturnRun run = turn.get();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_LT(run.elapsedMs, 6000) << "the compaction did not wait for the late caller";
  EXPECT_EQ(Registry()[0].turn, 4);
  EXPECT_EQ(Registry()[1].turn, 6);
  for (PtyProcess* door : {&late, &inside}) {
    if (door == &late) {
      door->Send("x");
      ASSERT_TRUE(door->WaitForText("Enter A Game"));
    }
    door->Send("q");
    EXPECT_EQ(door->WaitExit(), 0);
  }
}

// A caller who comes while the run holds a game for a moment waits on the
// line and gets in as soon as the game is free, without a key.
TEST_F(VanturnTest, ACallerRefusedDuringAShortLockGetsInWithoutAKey) {
  GameFixture g("Andromeda", 3, 1, 1);
  WriteGames(dir, {g});
  // The mark the run holds while it works on a game, held here for 1.5 s.
  const platform::LockFileResult mark = platform::TakeLockFile(dir.File("TURN1.USE"));
  ASSERT_EQ(mark.error, 0);
  PtyProcess::Options options;
  options.directory = dir.path();
  PtyProcess door(VANTO_BIN, {"/L"}, options);
  EnterListedGame(door, "User Andplanet1", 1);
  ASSERT_TRUE(door.WaitForText("Please wait a moment...")) << door.screen().Dump();
  EXPECT_TRUE(door.screen().Contains("The turn is being processed."));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(door.screen().Contains("Main Menu"));
  const auto freed = std::chrono::steady_clock::now();
  ASSERT_EQ(platform::ReleaseLockFile(dir.File("TURN1.USE"), mark.fd, mark.id), 0);
  ASSERT_TRUE(door.WaitForText("Main Menu", 3000)) << door.screen().Dump();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - freed).count(),
            1500);
  door.Send("x");
  ASSERT_TRUE(door.WaitForText("Enter A Game"));
  door.Send("q");
  EXPECT_EQ(door.WaitExit(), 0);
}

TEST_F(VanturnTest, StatusPauseOnlyOnATerminal) {
  GameFixture g("Pause", 5, 1, 1);
  WriteGames(dir, {g});
  // A log (standard output a pipe) takes no pause by default...
  VanturnRun quick = RunVanturn(dir.path());
  ASSERT_EQ(quick.exitCode, 0);
  EXPECT_LT(quick.elapsedMs, 1500);
  // ...VANTURN_PAUSE_MS sets one: at least 14 status texts of 60 ms for the
  // one planet (arrivals and the draft show theirs only when they happen).
  VanturnRun paused = RunVanturn(dir.path(), {"VANTURN_PAUSE_MS=60"});
  ASSERT_EQ(paused.exitCode, 0);
  EXPECT_GE(paused.elapsedMs, 14 * 60);
  // On a terminal each status text stays half a second.
  PtyProcess::Options options;
  options.directory = dir.path();
  PtyProcess tty(VANTURN_BIN, {}, options);
  EXPECT_TRUE(tty.WaitForText("Adding Standard Resources", 5000));
  tty.Drain(700);
  EXPECT_FALSE(Contains(tty.output(), "Calculating Income"));
  EXPECT_TRUE(Contains(tty.output(), "Adding Science"));
}

}  // namespace
