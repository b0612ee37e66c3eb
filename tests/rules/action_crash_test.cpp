// The caller's actions on two planets (or a planet and another record) stopped
// at each of their file changes, by an injected write failure and by a kill:
// once the next program has taken the game's lock (which finishes a committed
// action), every file of the game is as it was before the action or as the
// action leaves it, the credits and goods of the planets add up to the sum
// before or the sum after, and an offer, an attack or a message exists only
// with what it costs paid and what it brings stored.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "data/game_action.h"
#include "data/journal_file.h"
#include "data/messages.h"
#include "data/transactions.h"
#include "platform/files.h"
#include "rules/attack_news.h"
#include "rules/covert.h"
#include "rules/messages.h"
#include "rules/military.h"
#include "rules/transactions.h"
#include "rules_fixture.h"
#include "runtime/random.h"

namespace {

class ActionCrashTest;

struct ActionCase {
  const char* what;
  std::vector<PlanetRecord> planets;  // the first is the player's
  std::function<void(ActionCrashTest&)> prepare;  // files beyond the planets
  std::function<void(GameContext&)> act;
  // Whether what the action adds exists exactly when its price is paid.
  std::function<bool(ActionCrashTest&)> consistent;
};

using GameFiles = std::map<std::string, std::string>;

class ActionCrashTest : public RulesTest {
 public:
  std::vector<MessageRecord> Messages() { return Records<MessageRecord>(MessageFileName(1)); }
  std::vector<NewsRecord> News() { return Records<NewsRecord>(NewsFileName(1)); }
  std::vector<TransactionRecord> Offers() { return Records<TransactionRecord>(TransactionFileName(1)); }
  std::vector<AttackRecord> Attacks() { return Records<AttackRecord>(AttackFileName(1)); }
  PlanetRecord StoredPlanet(int slot) { return Records<PlanetRecord>(PlayerFileName(1)).at(static_cast<size_t>(slot)); }
  GameContext& Context() { return ctx; }

 protected:
  void SetUp() override {
    RulesTest::SetUp();
    SetRandomHook([](int32_t) { return 0; });  // every attempt succeeds
    platform::SkipDiskWaits(true);
  }
  void TearDown() override {
    platform::InjectChangeFailure(0, 0);
    platform::SkipDiskWaits(false);
    SetRandomHook(nullptr);
    RulesTest::TearDown();
  }

  // The game's files, a missing one as a mark.
  GameFiles Files() {
    GameFiles files;
    for (const std::string& name : {PlayerFileName(1), MessageFileName(1), NewsFileName(1), TransactionFileName(1),
                                    AttackFileName(1)})
      files[name] = dir.Exists(name) ? dir.Read(name) : "(missing)";
    return files;
  }
  // The credits and goods of every planet of the game together.
  int64_t Wealth() {
    int64_t sum = 0;
    for (const PlanetRecord& p : Records<PlanetRecord>(PlayerFileName(1)))
      sum += int64_t{p.credits} + p.oil + p.ore + p.exotics + p.food + p.troops + p.atts + p.abms + p.ipbms;
    return sum;
  }
  bool Committed() { return dir.Exists(ActionJournalFileName(1)); }

  void Start(const ActionCase& c) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    ctx = GameContext{};
    ctx.directory = dir.path();
    ctx.game = 1;
    MakeGame(c.planets, 21);
    ctx.other = Stored(1);
    if (c.prepare) c.prepare(*this);
  }

  // What the next taker of the game's lock does first; a stop during it (at
  // each of its changes in turn) leaves the journal for the next taker again,
  // unless the action was finished.
  void FinishLikeTheNextTaker(const GameFiles& before, const GameFiles& after, bool committed) {
    for (int64_t at = 1;; ++at) {
      ASSERT_LT(at, 100);
      platform::InjectChangeFailure(at, 101);
      try {
        FinishStoppedAction(ctx);
        break;
      } catch (const RulesStopped&) {
        const GameFiles found = Files();
        ASSERT_TRUE(Committed() || found == after || (!committed && found == before))
            << "a stop while finishing lost the journal";
      }
    }
    platform::InjectChangeFailure(0, 0);
  }

  // After a stop: the state the next program finds is the one before or the
  // one after, and only the one after once the action was committed.
  void CheckStopped(const ActionCase& c, const GameFiles& before, const GameFiles& after, int64_t wealthBefore,
                    int64_t wealthAfter) {
    const GameFiles stopped = Files();
    const bool committed = Committed();
    EXPECT_TRUE(stopped == before || stopped == after || committed);
    FinishLikeTheNextTaker(before, after, committed);
    const GameFiles found = Files();
    if (committed)
      EXPECT_TRUE(found == after) << "a committed action was not finished";
    else
      EXPECT_TRUE(found == before || found == after);
    const int64_t wealth = Wealth();
    EXPECT_TRUE(wealth == wealthBefore || wealth == wealthAfter) << wealth;
    EXPECT_TRUE(c.consistent(*this));
    EXPECT_FALSE(Committed());
    EXPECT_FALSE(dir.Exists("ACT1.TMP"));
  }

  void RunCase(const ActionCase& c) {
    SCOPED_TRACE(c.what);
    Start(c);
    const GameFiles before = Files();
    const int64_t wealthBefore = Wealth();
    ASSERT_TRUE(c.consistent(*this));
    platform::InjectChangeFailure(0, 0);
    c.act(ctx);
    const int64_t changes = platform::ChangeOperations();
    const GameFiles after = Files();
    const int64_t wealthAfter = Wealth();
    ASSERT_NE(before, after);
    ASSERT_TRUE(c.consistent(*this));
    ASSERT_GT(changes, 4) << "not stored through the journal";

    for (int64_t k = 1; k <= changes; ++k) {
      SCOPED_TRACE("failure at change " + std::to_string(k));
      Start(c);
      platform::InjectChangeFailure(k, 101);
      EXPECT_THROW(c.act(ctx), RulesStopped);
      platform::InjectChangeFailure(0, 0);
      CheckStopped(c, before, after, wealthBefore, wealthAfter);
    }
    for (int64_t k = 1; k <= changes; ++k) {
      SCOPED_TRACE("kill at change " + std::to_string(k));
      Start(c);
      const pid_t pid = fork();
      if (pid == 0) {
        platform::InjectChangeFailure(k, platform::kKillAtChange);
        c.act(ctx);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      CheckStopped(c, before, after, wealthBefore, wealthAfter);
    }
  }
};

PlanetRecord Rich(const std::string& name) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = "Leader of " + name;
  p.credits = 5000;
  p.oil = p.ore = p.exotics = p.food = 100;
  p.troops = 200;
  p.ipbms = 10;
  p.population = 5000;
  p.generalTech = p.militaryTech = p.medicalTech = 10;
  p.locationX = 1;
  p.locationY = 1;
  return p;
}

// Vega's offer to Terra: 40 ore for 60 oil and 300 credits, Vega paying 90 for
// the transport.
TransactionRecord VegaOffer() {
  TransactionRecord t;
  t.fromPlanet = "Vega";
  t.toPlanet = "Terra";
  t.validUntilTurn = 25;
  t.cost = 90;
  t.sendGoods.ore = 40;
  t.receiveGoods.oil = 60;
  t.receiveGoods.credits = 300;
  return t;
}

MessageRecord Note(const std::string& to, const std::string& text) {
  MessageRecord m;
  m.fromPlanet = "Terra";
  m.toPlanet = to;
  m.sentTurn = 21;
  m.lines[0] = text;
  return m;
}

int AddressedTo(const std::vector<NewsRecord>& news, std::string_view planet) {
  int n = 0;
  for (const NewsRecord& r : news) n += r.toPlanet == planet;
  return n;
}

std::vector<ActionCase> Cases() {
  PlanetRecord poorVega = Rich("Vega");
  poorVega.credits = 50;
  return {
      {"accepting an offer",
       {Rich("Terra"), poorVega},
       [](ActionCrashTest& t) { AppendTransaction(t.Context(), VegaOffer()); },
       [](GameContext& ctx) {
         OpenOffer offer;
         ASSERT_TRUE(ReadOpenOffer(ctx, 1, offer));
         ASSERT_EQ(AcceptOffer(ctx, offer).outcome, AcceptOutcome::kAccepted);
       },
       [](ActionCrashTest& t) {
         const bool done = t.Offers().at(0).done == 1;
         const PlanetRecord terra = t.StoredPlanet(0), vega = t.StoredPlanet(1);
         const bool terraSettled = terra.oil == 40 && terra.ore == 140 && terra.credits == 4700;
         const bool vegaSettled = vega.oil == 160 && vega.ore == 60 && vega.credits == 260;
         const bool told = AddressedTo(t.News(), "Vega") == 1;
         return done == terraSettled && done == vegaSettled && done == told;
       }},
      {"sending an offer",
       {Rich("Terra"), Rich("Vega")},
       nullptr,
       [](GameContext& ctx) {
         TransactionRecord offer = NewOffer(ctx);
         offer.toPlanet = "Vega";
         offer.sendGoods.credits = 750;
         ASSERT_EQ(SendOffer(ctx, offer, true), SendOutcome::kSent);
       },
       [](ActionCrashTest& t) { return t.Offers().size() == (t.StoredPlanet(1).newTransactionsFlag == 1 ? 1u : 0u); }},
      {"launching missiles",
       {Rich("Terra"), Rich("Vega")},
       nullptr,
       [](GameContext& ctx) { ASSERT_EQ(QueueAttack(ctx, AttackAction::kLaunch, 3), QueueOutcome::kQueued); },
       [](ActionCrashTest& t) {
         const bool queued = t.Attacks().size() == 1;
         const PlanetRecord terra = t.StoredPlanet(0);
         const bool paid = terra.credits == 5000 - 3 * kMissilePrice && terra.ipbms == 7;
         const bool announced = AddressedTo(t.News(), "Vega") == 1 && t.StoredPlanet(1).newNewsFlag == 1;
         return queued == paid && queued == announced;
       }},
      {"sending troops",
       {Rich("Terra"), Rich("Vega")},
       nullptr,
       [](GameContext& ctx) { ASSERT_EQ(QueueAttack(ctx, AttackAction::kDispatch, 120), QueueOutcome::kQueued); },
       [](ActionCrashTest& t) {
         const PlanetRecord terra = t.StoredPlanet(0);
         const bool paid = terra.credits == 5000 - 120 * kTroopPrice && terra.troops == 80;
         return (t.Attacks().size() == 1) == paid;
       }},
      {"a bombing",
       {Rich("Terra"), Rich("Vega")},
       nullptr,
       [](GameContext& ctx) { ASSERT_EQ(TryBombing(ctx).outcome, BombingOutcome::kSucceeded); },
       [](ActionCrashTest& t) {
         const bool paid = t.StoredPlanet(0).oil == 99;
         const bool struck = t.StoredPlanet(1).population < 5000;
         const bool told = AddressedTo(t.News(), "Vega") == 1;
         return paid == struck && paid == told;
       }},
      {"spreading a disease",
       {Rich("Terra"), Rich("Vega")},
       nullptr,
       [](GameContext& ctx) {
         ASSERT_EQ(TryCovertOperation(ctx, CovertKind::kBioWarfare).outcome, CovertOutcome::kSucceeded);
       },
       [](ActionCrashTest& t) {
         return (t.StoredPlanet(0).credits == 5000 - CovertPrice(CovertKind::kBioWarfare)) ==
                (t.StoredPlanet(1).diseasedPop > 0);
       }},
      {"jamming",
       {Rich("Terra"), Rich("Vega")},
       [](ActionCrashTest& t) {
         AppendMessageRecord(t.Context(), Note("Vega", "one"));
         AppendMessageRecord(t.Context(), Note("Terra", "kept"));
         AppendMessageRecord(t.Context(), Note("Vega", "two"));
         PlanetRecord vega = t.StoredPlanet(1);
         vega.newMessagesFlag = 1;
         ASSERT_TRUE(WritePlanetRecord(t.Context(), 1, vega));
         t.Context().other = vega;
       },
       [](GameContext& ctx) { ASSERT_EQ(TryCovertOperation(ctx, CovertKind::kJam).outcome, CovertOutcome::kSucceeded); },
       [](ActionCrashTest& t) {
         const auto messages = t.Messages();
         const bool jammed = messages.at(0).toPlanet == kDeletedMarker && messages.at(2).toPlanet == kDeletedMarker;
         const bool untouched = messages.at(0).toPlanet == "Vega" && messages.at(2).toPlanet == "Vega";
         const bool paid = t.StoredPlanet(0).credits == 5000 - CovertPrice(CovertKind::kJam);
         const bool flagOut = t.StoredPlanet(1).newMessagesFlag == 0;
         return messages.at(1).toPlanet == "Terra" && (jammed || untouched) && jammed == paid && jammed == flagOut;
       }},
      {"a message to every planet",
       {Rich("Terra"), Rich("Vega"), Rich("Rigel")},
       nullptr,
       [](GameContext& ctx) {
         MessageRecord m = Note("", "to all");
         m.toAll = 1;
         SendMessage(ctx, m);
       },
       [](ActionCrashTest& t) {
         const size_t copies = t.Messages().size();
         const bool flags = t.StoredPlanet(1).newMessagesFlag == 1 && t.StoredPlanet(2).newMessagesFlag == 1;
         const bool none = t.StoredPlanet(1).newMessagesFlag == 0 && t.StoredPlanet(2).newMessagesFlag == 0;
         return (copies == 2 && flags) || (copies == 0 && none);
       }},
      {"the news of failed attempts",
       {Rich("Terra"), Rich("Vega"), Rich("Rigel")},
       [](ActionCrashTest& t) {
         t.Context().failedAttempts = {{AttemptNumber(AttemptKind::kBombing), "Terra", "Vega", 2},
                                       {AttemptNumber(AttemptKind::kJam), "Terra", "Rigel", 1}};
       },
       [](GameContext& ctx) { ReportFailedAttempts(ctx); },
       [](ActionCrashTest& t) {
         const auto news = t.News();
         const bool vega = AddressedTo(news, "Vega") == 1 && t.StoredPlanet(1).newNewsFlag == 1;
         const bool rigel = AddressedTo(news, "Rigel") == 1 && t.StoredPlanet(2).newNewsFlag == 1;
         return news.empty() ? t.StoredPlanet(1).newNewsFlag == 0 && t.StoredPlanet(2).newNewsFlag == 0 : vega && rigel;
       }},
  };
}

TEST_F(ActionCrashTest, EveryActionStoppedAtEachChangeIsFoundWholeOrNotAtAll) {
  for (const ActionCase& c : Cases()) RunCase(c);
}

// A journal that does not read back as written (a damaged disk) is put aside
// for the sysop, and nothing of it is written; one naming a file by a number
// it does not know is refused the same way.
TEST_F(ActionCrashTest, DamagedJournalIsPutAsideUnapplied) {
  const std::vector<ActionCase> cases = Cases();
  const ActionCase& accept = cases.front();
  Start(accept);
  const GameFiles before = Files();
  // A journal committed but not carried out: the first stop that leaves one.
  for (int64_t k = 1; !Committed(); ++k) {
    ASSERT_LT(k, 10);
    Start(accept);
    platform::InjectChangeFailure(k, 101);
    EXPECT_THROW(accept.act(ctx), RulesStopped);
    platform::InjectChangeFailure(0, 0);
  }
  ASSERT_EQ(Files(), before);
  const std::string journal = dir.Read(ActionJournalFileName(1));
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string unknownFile = journal.substr(0, journal.size() - 4);
  unknownFile[12] = 9;  // the first write's file, the checksum made again
  journal_file::PutChecksum(unknownFile);
  const Damage damages[] = {
      {"a byte changed", journal.substr(0, 40) + char(journal[40] ^ 1) + journal.substr(41)},
      {"cut short", journal.substr(0, journal.size() - 200)},
      {"an unknown file", unknownFile},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    dir.Write(ActionJournalFileName(1), d.bytes);
    EXPECT_EQ(FinishStoppedAction(ctx), ActionJournalState::kDamaged);
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(Committed());
    EXPECT_EQ(dir.Read(DamagedActionJournalFileName(1)), d.bytes);
  }
  dir.Write(ActionJournalFileName(1), journal);
  EXPECT_EQ(FinishStoppedAction(ctx), ActionJournalState::kFinished);
  EXPECT_NE(Files(), before);
  EXPECT_TRUE(accept.consistent(*this));
  EXPECT_EQ(FinishStoppedAction(ctx), ActionJournalState::kNone);
}

}  // namespace
