/*
 * Works on a whole game through a GameContext alone, to show that planets, messages, news,
 * transactions, attacks, auctions and standings follow the context's directory and game number.
 * The fixture moves ctx to game 2 in a subdirectory, and Found puts planets both into the game's
 * file and into ctx.record, which most of the tests build on. The later tests add message
 * delivery, which must leave ctx.other alone, and a stage, which holds planet changes back from
 * the file and serves one game only.
 */
#include "data/game_context.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/attacks.h"
#include "data/auction.h"
#include "data/games.h"
#include "data/messages.h"
#include "data/news_items.h"
#include "data/planets.h"
#include "data/staged_game.h"
#include "data/standings.h"
#include "data/transactions.h"
#include "data_fixture.h"

namespace {

// With no directory the name stays bare, without "./" in front.
TEST(GamePathTest, BareNameInTheCurrentDirectoryElseUnderTheDirectory) {
  const struct {
    const char* directory;
    const char* name;
    const char* path;
  } cases[] = {
      {"", "GAME1.DAT", "GAME1.DAT"},
      {"", "GAMES.DAT", "GAMES.DAT"},
      {"/srv/bbs/vanto", "COMM12.DAT", "/srv/bbs/vanto/COMM12.DAT"},
      {"data", "AUCT3.DAT", "data/AUCT3.DAT"},
  };
  for (const auto& c : cases) {
    GameContext ctx;
    ctx.directory = c.directory;
    EXPECT_EQ(GamePath(ctx, c.name), c.path) << c.directory << " " << c.name;
  }
}

// A game in a directory of its own (not the current one), worked on through
// its context only.
class ContextDirectoryTest : public DataDirTest {
 protected:
  // The base has to run first: it sets ctx to the outer directory and game 1, and would overwrite
  // the values given here.
  void SetUp() override {
    DataDirTest::SetUp();
    ASSERT_EQ(::mkdir(dir.File("elsewhere").c_str(), 0755), 0);
    ctx.directory = dir.File("elsewhere");
    ctx.game = 2;
  }

  // Founds the planets of ctx's game, in join order.
  void Found(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      // Credits tell the planets apart: 100 for the first, 200 for the second, 300 for the third.
      // AppendPlanet leaves the name list and player count of ctx.record as they are, so both are
      // brought up to date below; the slot has to match the count before it is raised.
      const int slot = AppendPlanet(ctx, MakePlanet(name, 100 * (ctx.record.playerCount + 1)));
      ASSERT_EQ(slot, ctx.record.playerCount);
      ctx.record.planetNames[static_cast<size_t>(slot)] = name;
      ++ctx.record.playerCount;
    }
  }

  void ExpectNothingInTheCurrentDirectory() {
    for (const char* name : {"GAMES.DAT", "GAME1.DAT", "GAME2.DAT", "COMM2.DAT", "NEWS2.DAT", "TRANS2.DAT",
                             "ATTACK2.DAT", "AUCT2.DAT"})
      EXPECT_FALSE(dir.Exists(name)) << name << " in the current directory";
  }
};

TEST_F(ContextDirectoryTest, EveryFileOfTheGameIsInItsDirectory) {
  GameRecord registered = ctx.record;
  registered.gameName = "First";
  // AppendGame returns the game's number, counted from 1, while planet slots count from 0.
  ASSERT_EQ(AppendGame(ctx, registered), 1);
  registered.gameName = "Second";
  ASSERT_EQ(AppendGame(ctx, registered), 2);
  Found({"Arrakis", "Caladan", "Giedi"});

  PlanetRecord caladan = LoadPlanet(ctx, 1);
  EXPECT_EQ(caladan.credits, 200);
  caladan.credits = 7;
  // No slot is passed. The lookup by name further down has to find the 7 credits in slot 1.
  SavePlanet(ctx, caladan);
  // Stepping wraps round at both ends and updates slot: from 2 on to 0, then back to 2.
  int slot = 2;
  EXPECT_EQ(NextPlanet(ctx, slot).planetName, "Arrakis");
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(PreviousPlanet(ctx, slot).planetName, "Giedi");
  const PlanetMatch found = FindPlanetRecord(ctx, "Caladan");
  EXPECT_EQ(found.slot, 1);
  EXPECT_EQ(found.record.credits, 7);
  EXPECT_EQ(FindPlanetRecord(ctx, "Kaitain").slot, -1);
  EXPECT_EQ(PlanetRecordCount(ctx), 3);

  TransactionRecord offer;
  offer.fromPlanet = "Arrakis";
  offer.toPlanet = "Giedi";
  AppendTransaction(ctx, offer);
  AppendTransaction(ctx, offer);
  EXPECT_EQ(CountOpenTransactions(ctx, "Giedi"), 2);
  // The wanted offer is counted from 1 but the returned index from 0, so the second offer has
  // index 1. Asking for a third of two gives found as false.
  const TransactionMatch second = FindOpenTransaction(ctx, "Giedi", 2);
  EXPECT_TRUE(second.found);
  EXPECT_EQ(second.index, 1);
  EXPECT_FALSE(FindOpenTransaction(ctx, "Giedi", 3).found);

  AttackRecord attack;
  attack.kind = kAttackLaunch;
  AppendAttack(ctx, attack);
  EXPECT_TRUE(AttackQueueExists(ctx));
  AuctionRecord lot;
  lot.item = 4;
  WriteAuction(ctx, lot);
  ASSERT_TRUE(AuctionExists(ctx));
  EXPECT_EQ(ReadAuction(ctx).item, 4);

  PlanetRecord giedi = LoadPlanet(ctx, 2);
  WriteTurnNews(ctx, giedi, "Test", {{4, "body"}});
  // The flag is raised in the record passed in, while the next line looks the news up through the
  // context.
  EXPECT_EQ(giedi.newNewsFlag, 1);
  EXPECT_TRUE(NewsWaiting(ctx, "Giedi"));

  EXPECT_EQ(GameCount(ctx), 2);
  // ctx.game is 2, so the second registered game comes back.
  EXPECT_EQ(ReadGame(ctx).gameName, "Second");
  ExpectNothingInTheCurrentDirectory();
}

TEST_F(ContextDirectoryTest, DeliveryFlagsTheRecipientsWithoutTouchingTheOtherPlanet) {
  Found({"Arrakis", "Caladan", "Giedi", "Kaitain"});
  ctx.planet = LoadPlanet(ctx, 0);
  // A marker: its name and 31 credits have to be unchanged after each delivery, which shows that
  // ctx.other was not used as working space.
  ctx.other = MakePlanet("Target", 31);
  const struct {
    const char* to;
    uint8_t toAll;
    std::vector<int> slots;
  } cases[] = {
      {"Giedi", 0, {2}},
      {"All", 0, {1, 2, 3}},    // not a planet: to every one but the sender
      {"Giedi", 1, {1, 2, 3}},  // toAll wins over the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // The cases share one directory, so flags and messages left by the case before would be
    // counted again.
    for (int k = 0; k < 4; ++k) {
      PlanetRecord p = LoadPlanet(ctx, k);
      p.newMessagesFlag = 0;
      SavePlanet(ctx, p);
    }
    ::unlink((ctx.directory + "/COMM2.DAT").c_str());
    MessageRecord m;
    m.fromPlanet = "Arrakis";
    m.toPlanet = c.to;
    m.toAll = c.toAll;
    // The result lists the slots of the recipients in ascending order, without slot 0, the sender.
    EXPECT_EQ(DeliverMessage(ctx, m), c.slots);
    // The caller's record keeps its addressee even when the message goes to several planets.
    EXPECT_EQ(m.toPlanet, c.to);
    std::vector<int> flagged;
    for (int k = 0; k < 4; ++k)
      if (LoadPlanet(ctx, k).newMessagesFlag) flagged.push_back(k);
    EXPECT_EQ(flagged, c.slots);
    std::vector<std::string> addressed;
    for (int k : c.slots) {
      const std::string name(ctx.record.planetNames[static_cast<size_t>(k)].view());
      EXPECT_TRUE(MessagesWaiting(ctx, name)) << name;
      WalkMessages(ctx, name, [&](MessageRecord& r, int64_t) {
        addressed.push_back(r.toPlanet.str());
        return true;
      });
    }
    // The walks of all recipients add up to one message each: three in all for "All", one for
    // Giedi alone.
    EXPECT_EQ(addressed.size(), c.slots.size());
    EXPECT_FALSE(MessagesWaiting(ctx, "Arrakis"));
    EXPECT_EQ(ctx.other.planetName, "Target");
    EXPECT_EQ(ctx.other.credits, 31);
  }
  ExpectNothingInTheCurrentDirectory();
}

TEST_F(ContextDirectoryTest, StandingsOfTheContextsGame) {
  Found({"Arrakis", "Caladan"});
  PlanetRecord rich = LoadPlanet(ctx, 1);
  // Caladan, second in the file, now leads the ranking, so rank and slot differ: the first
  // standing has to carry slot 1.
  rich.credits = 1'000'000;
  SavePlanet(ctx, rich);
  ctx.record.planetNames[2] = "Unstored";  // listed, no record: left out
  ctx.record.playerCount = 3;
  const std::vector<Standing> s = ReadStandings(ctx);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].planet.planetName, "Caladan");
  EXPECT_EQ(s[0].slot, 1);
  EXPECT_EQ(s[1].planet.planetName, "Arrakis");
  ExpectNothingInTheCurrentDirectory();
}

TEST_F(ContextDirectoryTest, AStageServesOnlyTheContextItWasOpenedIn) {
  GameRecord registered;
  ASSERT_EQ(AppendGame(ctx, registered), 1);
  ASSERT_EQ(AppendGame(ctx, registered), 2);
  Found({"Arrakis"});
  // Found raised the player count only in ctx.record; this stores it in the registered game before
  // the stage is opened.
  ASSERT_TRUE(RewriteGame(ctx, ctx.record));
  GameStage stage;
  // An empty string means that the stage was opened. From here on ctx refers to a local object of
  // this test, although ctx itself belongs to the fixture.
  ASSERT_EQ(OpenGameStage(ctx, stage), "");
  ASSERT_EQ(StageOf(ctx), &stage);
  // Kept to show that a write through the stage leaves the file's bytes alone.
  const std::string before = dir.Read("elsewhere/GAME2.DAT");
  PlanetRecord staged = LoadPlanet(ctx, 0);
  staged.credits = 999;
  ASSERT_TRUE(WritePlanetRecord(ctx, 0, staged));
  EXPECT_EQ(LoadPlanet(ctx, 0).credits, 999);  // from the stage
  EXPECT_EQ(dir.Read("elsewhere/GAME2.DAT"), before);

  // ContextOfGame drops the stage, unlike the plain copy below, which keeps it when only the game
  // number is changed.
  const GameContext first = ContextOfGame(ctx, 1);
  EXPECT_EQ(StageOf(first), nullptr);
  EXPECT_EQ(PlanetRecordCount(first), 0);  // GAME1.DAT of that directory: none
  // A stage carried over into a context of another game is a fault of the
  // program: it stops instead of serving one game's planets as another's.
  GameContext carried = ctx;
  carried.game = 1;
  // The fixture's end-of-program hook turns the stop into this exception.
  EXPECT_THROW(LoadPlanet(carried, 0), ProgramStopped);
  ctx.stage = nullptr;  // closed without a commit: the file is as it was
  // 100 is the amount Found gave the first planet; the staged 999 never reached the file.
  EXPECT_EQ(LoadPlanet(ctx, 0).credits, 100);
}

}  // namespace
