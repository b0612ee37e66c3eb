// The lobby's rules called directly: starting a game, entering one (every
// refusal), the names of a new planet, founding it and entering play, in a
// fresh data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/game_lock.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/season.h"
#include "platform/lock_file.h"
#include "rules/create_game.h"
#include "rules/join_game.h"
#include "runtime/exit.h"
#include "runtime/random.h"
#include "support/pty_process.h"

namespace {

// Two contexts point at one temporary directory. The rules get ctx and load into it; game1 is kept
// apart, so a check through it reads the files and not what ctx remembers. dir is declared first
// because the initialiser of game1 calls GameNumbered(), which needs its path.
class LobbyRules : public ::testing::Test {
 protected:
  TempDir dir;
  GameContext ctx;                      // the game the rules work on, in the test's directory
  GameContext game1 = GameNumbered(1);  // for the test's own reads and writes

  // Fills in just the directory and the number; the loaded record and planet stay as a default
  // GameContext has them. The tests pass 0 for a caller who has not entered a game yet.
  GameContext GameNumbered(int n) const {
    GameContext c;
    c.directory = dir.path();
    c.game = static_cast<int16_t>(n);
    return c;
  }

  void SetUp() override {
    ResetExitHandlers();
    ctx.directory = dir.path();
  }
  // Locks and the random hook live outside the fixture, so they would carry over into the next
  // test of the same process.
  void TearDown() override {
    ReleaseGameLocks();
    SetRandomHook(nullptr);
  }

  // Game 1 at turn 3 with the planets named (users "User <planet>", aliases
  // "Lord <planet>"), each stored unless `stored` says fewer.
  void MakeGame(const std::vector<std::string>& planets, int stored = -1) {
    GameRecord g = NewGameRecord("Andromeda");
    g.turn = 3;
    g.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      g.userNames[i] = "User " + planets[i];
      g.planetNames[i] = planets[i];
      g.aliases[i] = "Lord " + planets[i];
    }
    // The tests refer to game 1 by number, so the registry has to be empty here; tests that call
    // this in a loop unlink GAMES.DAT first.
    ASSERT_EQ(AppendGame(game1, g), 1);
    // A negative `stored` writes a record for each planet. With {"Terra", "Mars"} and 1, the
    // registry lists two players but GAME1.DAT gets Terra alone, which is how the damaged cases
    // are made.
    for (size_t i = 0; i < planets.size() && (stored < 0 || static_cast<int>(i) < stored); ++i) {
      PlanetRecord p;
      p.planetName = planets[i];
      p.userName = "User " + planets[i];
      // Terra gets 100 and Mars 200, so a record can be told from its neighbour and from a new
      // planet's 10000.
      p.credits = 100 * static_cast<int32_t>(i + 1);
      AppendPlanet(game1, p);
    }
  }
  GameRecord Registry() { return ReadGame(game1); }
  PlanetRecord Stored(int slot) { return LoadPlanet(game1, slot); }
  void Rewrite(const GameRecord& g) { ASSERT_TRUE(RewriteGame(game1, g)); }
};

// ---- starting a game

TEST_F(LobbyRules, ADefaultGameTakesTheNextPlaceWithItsAuction) {
  const CreationResult first = StartNewGame(ctx, "andromeda");
  ASSERT_EQ(first.outcome, CreationOutcome::kCreated);
  EXPECT_EQ(first.game, 1);
  const CreationResult second = StartNewGame(ctx, "Bootes Void");
  EXPECT_EQ(second.game, 2);
  const GameRecord g = Registry();
  EXPECT_EQ(g.gameName.view(), "Andromeda");  // stored with its first letter upper case
  EXPECT_EQ(g.startingCredits, 10000);
  EXPECT_EQ(g.lastTurnOfGame, 40);
  EXPECT_EQ(GameStartDate(g), GameStartDate(first.record));
  EXPECT_NE(GameStartDate(g), 0);
  EXPECT_TRUE(dir.Exists("AUCT1.DAT"));
  EXPECT_TRUE(dir.Exists("AUCT2.DAT"));
}

TEST_F(LobbyRules, CustomSettingsAreAppliedInOrder) {
  // The order matters for protection, whose upper limit is the last turn already set: 12 after a
  // last turn of 12 is just allowed, while 11 after 10 is refused in the next test.
  const std::vector<CustomSetting> settings = {{GameSetting::StartingMoney, 250000},
                                               {GameSetting::LastTurn, 12},
                                               {GameSetting::Protection, 12},
                                               {GameSetting::MinPlayers, 2}};
  ASSERT_EQ(StartNewGame(ctx, "Custom", settings).outcome, CreationOutcome::kCreated);
  const GameRecord g = Registry();
  EXPECT_EQ(g.startingCredits, 250000);
  EXPECT_EQ(g.lastTurnOfGame, 12);
  EXPECT_EQ(g.protectionTurns, 12);
  EXPECT_EQ(g.minPlayers, 2);
}

TEST_F(LobbyRules, ARefusedCreationWritesNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<CustomSetting> settings;
    CreationOutcome outcome;
  };
  const Case cases[] = {
      {"short name", "Abcd", {}, CreationOutcome::kNameNotAllowed},
      {"control byte", "Game\x1b[2J", {}, CreationOutcome::kNameNotAllowed},
      {"money off its steps", "Andromeda", {{GameSetting::StartingMoney, 1500}}, CreationOutcome::kSettingNotAllowed},
      {"money too low", "Andromeda", {{GameSetting::StartingMoney, 0}}, CreationOutcome::kSettingNotAllowed},
      {"last turn too high", "Andromeda", {{GameSetting::LastTurn, 1000}}, CreationOutcome::kSettingNotAllowed},
      {"protection past the last turn set before it", "Andromeda",
       {{GameSetting::LastTurn, 10}, {GameSetting::Protection, 11}}, CreationOutcome::kSettingNotAllowed},
      {"too many players", "Andromeda", {{GameSetting::MinPlayers, 21}}, CreationOutcome::kSettingNotAllowed},
  };
  // The directory is not emptied between cases, so a file left by one refusal fails the later
  // cases too.
  for (const Case& c : cases) {
    EXPECT_EQ(StartNewGame(ctx, c.name, c.settings).outcome, c.outcome) << c.what;
    EXPECT_FALSE(dir.Exists("GAMES.DAT")) << c.what;
    EXPECT_FALSE(dir.Exists("AUCT1.DAT")) << c.what;
  }
}

TEST_F(LobbyRules, FifteenGamesAreTheLimitUntilAPlaceIsFreed) {
  for (int n = 1; n <= kMaxGames; ++n) ASSERT_EQ(StartNewGame(ctx, "Game number " + std::to_string(n)).game, n);
  EXPECT_TRUE(GameLimitReached(ctx));
  const std::string registry = dir.Read("GAMES.DAT");
  EXPECT_EQ(StartNewGame(ctx, "One too many").outcome, CreationOutcome::kGameLimit);
  EXPECT_EQ(dir.Read("GAMES.DAT"), registry);
  // A drafted game whose place was taken meanwhile is refused the same way.
  EXPECT_EQ(PlaceGame(ctx, *DraftGame("Latecomer")).outcome, CreationOutcome::kGameLimit);
  // With a hole at place 4, the next game has to take that number rather than a sixteenth.
  ASSERT_TRUE(FreeGamePlace(GameNumbered(4)));
  EXPECT_FALSE(GameLimitReached(ctx));
  EXPECT_EQ(StartNewGame(ctx, "Into the gap").game, 4);
}

// ---- entering a game

TEST_F(LobbyRules, EnteringFindsTheCallersPlaceOrRefuses) {
  struct Case {
    const char* what;
    // Runs after the files of the previous case are gone and before ctx is renewed, so it may
    // still use ctx.
    std::function<void()> setUp;
    std::string user;
    EntryOutcome outcome;
    // Whether EnterGame() got as far as the registry record. Of these cases only a turn being
    // processed stops it earlier; refusals such as full or ended come after the read.
    bool recordRead;
  };
  std::vector<std::string> twenty;
  // User World19 sits in the last slot of a full game and shows that a listed caller is looked up
  // before the game is refused as full.
  for (int i = 0; i < kMaxPlanets; ++i) twenty.push_back("World" + std::to_string(i));
  auto setState = [&](GameState state) {
    GameRecord g = Registry();
    SetGameState(g, state);
    Rewrite(g);
  };
  const Case cases[] = {
      {"returning", [&] { MakeGame({"Terra", "Mars"}); }, "User Mars", EntryOutcome::kReturning, true},
      {"newcomer", [&] { MakeGame({"Terra", "Mars"}); }, "Stranger", EntryOutcome::kNewcomer, true},
      {"full", [&] { MakeGame(twenty); }, "Stranger", EntryOutcome::kFull, true},
      {"full, listed caller", [&] { MakeGame(twenty); }, "User World19", EntryOutcome::kReturning, true},
      {"ended", [&] { MakeGame({"Terra"}); setState(GameState::Ended); }, "Stranger", EntryOutcome::kEnded, true},
      {"ended, listed caller", [&] { MakeGame({"Terra"}); setState(GameState::Ended); }, "User Terra",
       EntryOutcome::kReturning, true},
      {"retired meanwhile", [&] { MakeGame({"Terra"}); FreeGamePlace(game1); }, "User Terra", EntryOutcome::kPlaceFreed,
       true},
      {"short player file", [&] { MakeGame({"Terra", "Mars"}, 1); }, "Stranger", EntryOutcome::kDamaged, true},
      {"own record missing", [&] { MakeGame({"Terra", "Mars"}, 1); }, "User Mars", EntryOutcome::kDamaged, true},
      {"stored before the damage", [&] { MakeGame({"Terra", "Mars"}, 1); }, "User Terra", EntryOutcome::kReturning,
       true},
      {"turn being processed", [&] { MakeGame({"Terra"}); MarkTurnProcessing(ctx, 1); }, "User Terra",
       EntryOutcome::kTurnBeingProcessed, false},
  };
  for (const Case& c : cases) {
    ::unlink(dir.File("GAMES.DAT").c_str());
    ::unlink(dir.File("GAME1.DAT").c_str());
    c.setUp();
    ctx = GameNumbered(0);  // a fresh context of the test's directory
    // Taken after the set-up, because entering must leave the registry as it found it, whether the
    // caller is admitted or not.
    const std::string registry = dir.Read("GAMES.DAT");
    const EntryResult r = EnterGame(ctx, 1, c.user);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.recordRead, c.recordRead) << c.what;
    // The lock and its file must follow admission exactly: a refusal that kept them would shut out
    // other nodes, and an admission without them would let two nodes into one game.
    EXPECT_EQ(HoldsGameLock(1), Admitted(r)) << c.what;
    EXPECT_EQ(dir.Exists("GAME1.USE"), Admitted(r)) << c.what;
    EXPECT_EQ(dir.Read("GAMES.DAT"), registry) << c.what;
    if (c.recordRead) {
      EXPECT_EQ(ctx.game, 1) << c.what;
    }
    if (r.outcome == EntryOutcome::kReturning) {
      // A returning player is loaded from two files, the planet from GAME1.DAT and the name list
      // from the registry; both must show the caller.
      EXPECT_EQ(ctx.planet.userName.view(), c.user) << c.what;
      EXPECT_EQ(ctx.record.userNames[static_cast<size_t>(r.slot)].view(), c.user) << c.what;
    }
    if (r.outcome == EntryOutcome::kDamaged) {
      EXPECT_EQ(r.damage, "GAME1.DAT holds 1 of 2 planets.") << c.what;
    }
    // Otherwise the next case would begin with the lock held and GAME1.USE present, and its lock
    // checks would say nothing about its own entry.
    ReleaseGameLocks();
  }
}

TEST_F(LobbyRules, AGameHeldByAnotherNodeIsInUse) {
  MakeGame({"Terra"});
  // Taken through the platform layer, past the rules' own record of held locks, so
  // HoldsGameLock(1) has to stay false.
  const platform::LockFileResult other = platform::TakeLockFile(dir.File("GAME1.USE"));  // another open: another node
  ASSERT_EQ(other.error, 0);
  EXPECT_EQ(EnterGame(ctx, 1, "User Terra").outcome, EntryOutcome::kInUse);
  EXPECT_FALSE(HoldsGameLock(1));
  platform::ReleaseLockFile(dir.File("GAME1.USE"), other.fd, other.id);
  EXPECT_EQ(EnterGame(ctx, 1, "User Terra").outcome, EntryOutcome::kReturning);
}

TEST_F(LobbyRules, NewNamesAreTrimmedCapitalisedAndUnique) {
  MakeGame({"Terra", "Mars"});
  GameRecord g = Registry();
  g.planetNames[2] = "Venus";  // past playerCount: not listed
  // Each text is tried as a planet name and as an alias, which are compared with separate lists:
  // "terra" clashes with the planet Terra but not with the alias Lord Terra.
  struct Case {
    std::string typed;
    NameOutcome planet, alias;
    std::string stored;
  };
  const Case cases[] = {
      {"  abcd  ", NameOutcome::kTooShort, NameOutcome::kTooShort, "abcd"},
      {"terra", NameOutcome::kTaken, NameOutcome::kAllowed, "Terra"},
      {"  Lord Mars ", NameOutcome::kAllowed, NameOutcome::kTaken, "Lord Mars"},
      {"venus", NameOutcome::kAllowed, NameOutcome::kAllowed, "Venus"},
      {"terra nova", NameOutcome::kAllowed, NameOutcome::kAllowed, "Terra nova"},
  };
  for (const Case& c : cases) {
    const NameCheck planet = CheckPlanetName(g, c.typed), alias = CheckAlias(g, c.typed);
    EXPECT_EQ(planet.outcome, c.planet) << c.typed;
    EXPECT_EQ(alias.outcome, c.alias) << c.typed;
    // The cleaned name comes back with a refusal too. "  abcd  " has eight characters as typed but
    // four once trimmed, so it is too short, and its small first letter is kept.
    EXPECT_EQ(planet.name, c.stored) << c.typed;
  }
}

// ---- founding and entering play

TEST_F(LobbyRules, FoundingStoresThePlanetThenListsIt) {
  MakeGame({"Terra", "Mars"});
  ASSERT_EQ(EnterGame(ctx, 1, "Stranger").outcome, EntryOutcome::kNewcomer);
  // The turn advanced while the caller typed the names: it stays advanced.
  GameRecord advanced = Registry();
  advanced.turn = 4;
  Rewrite(advanced);
  // ctx.record still says turn 3 from the entry, while the registry says 4. Founding has to add
  // the player to the registry as it stands now; writing back the copy in ctx would undo the turn.
  const FoundingResult r = FoundPlanet(ctx, "Stranger", "venus", "newbie");
  ASSERT_EQ(r.outcome, FoundingOutcome::kFounded);
  EXPECT_EQ(r.slot, 2);
  const GameRecord g = Registry();
  EXPECT_EQ(g.turn, 4);
  EXPECT_EQ(g.playerCount, 3);
  EXPECT_EQ(g.userNames[2].view(), "Stranger");
  EXPECT_EQ(g.planetNames[2].view(), "Venus");
  EXPECT_EQ(g.aliases[2].view(), "Newbie");
  EXPECT_EQ(ctx.record.playerCount, 3);
  ASSERT_EQ(PlanetRecordCount(game1), 3);
  const PlanetRecord stored = Stored(2);
  EXPECT_EQ(stored.planetName.view(), "Venus");
  EXPECT_EQ(stored.credits, 10000);
  EXPECT_EQ(stored.locationX, ctx.planet.locationX);
}

TEST_F(LobbyRules, FoundingOverwritesARecordLeftUnlisted) {
  MakeGame({"Terra", "Mars"});
  GameRecord g = Registry();
  g.playerCount = 1;  // a run ended between the planet's write and the registry's
  Rewrite(g);
  ASSERT_EQ(EnterGame(ctx, 1, "Stranger").outcome, EntryOutcome::kNewcomer);
  // The slot follows playerCount, not the length of the player file: with one player listed, the
  // new planet gets slot 1 and replaces Mars there. Appending would make it record 2, out of step
  // with the registry.
  ASSERT_EQ(FoundPlanet(ctx, "Stranger", "Venus", "Newbie").slot, 1);
  EXPECT_EQ(PlanetRecordCount(game1), 2);
  const PlanetRecord stored = Stored(1);
  EXPECT_EQ(stored.planetName.view(), "Venus");
}

TEST_F(LobbyRules, ARefusedFoundingWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> change;  // between the entry and the founding
    std::string planet;
    FoundingOutcome outcome;
  };
  const Case cases[] = {
      {"name taken", [] {}, "Mars", FoundingOutcome::kNameNotAllowed},
      {"name too short", [] {}, " Abc ", FoundingOutcome::kNameNotAllowed},
      {"player file cut short", [&] { ::truncate(dir.File("GAME1.DAT").c_str(), PlanetRecord::kSize); }, "Venus",
       FoundingOutcome::kDamaged},
      {"filled up", [&] {
         GameRecord g = Registry();
         // Two stored records for a full list of players would also pass for damage; expecting
         // kFull means the limit is tested first.
         g.playerCount = kMaxPlanets;
         Rewrite(g);
       },
       "Venus", FoundingOutcome::kFull},
  };
  // Stays in force for the whole loop, so the set-up and the entry must not draw either.
  // ADD_FAILURE() marks the test as failed without stopping it.
  SetRandomHook([](int32_t) -> int32_t { ADD_FAILURE() << "a refused founding drew"; return 0; });
  for (const Case& c : cases) {
    ::unlink(dir.File("GAMES.DAT").c_str());
    ::unlink(dir.File("GAME1.DAT").c_str());
    MakeGame({"Terra", "Mars"});
    ctx = GameNumbered(0);  // a fresh context of the test's directory
    ASSERT_EQ(EnterGame(ctx, 1, "Stranger").outcome, EntryOutcome::kNewcomer) << c.what;
    // Happens after EnterGame() filled ctx, so founding has to notice the change in the files and
    // cannot rely on what was loaded.
    c.change();
    const std::string registry = dir.Read("GAMES.DAT"), planets = dir.Read("GAME1.DAT");
    EXPECT_EQ(FoundPlanet(ctx, "Stranger", c.planet, "Newbie").outcome, c.outcome) << c.what;
    EXPECT_EQ(dir.Read("GAMES.DAT"), registry) << c.what;
    EXPECT_EQ(dir.Read("GAME1.DAT"), planets) << c.what;
    ReleaseGameLocks();
  }
}

TEST_F(LobbyRules, EnteringPlayStampsTheTurnExceptInAnEndedGame) {
  // In the open game the planet's last turn becomes the game's turn, 3. In the ended game it stays
  // 0 and the player file must be the same byte for byte.
  for (bool ended : {false, true}) {
    ::unlink(dir.File("GAMES.DAT").c_str());
    ::unlink(dir.File("GAME1.DAT").c_str());
    MakeGame({"Terra", "Mars"});
    if (ended) {
      GameRecord g = Registry();
      SetGameState(g, GameState::Ended);
      Rewrite(g);
    }
    ctx = GameNumbered(0);  // a fresh context of the test's directory
    ASSERT_EQ(EnterGame(ctx, 1, "User Mars").outcome, EntryOutcome::kReturning);
    const std::string before = dir.Read("GAME1.DAT");
    // Works from the planet and record that EnterGame() put into ctx, so it has to follow a
    // successful entry.
    BeginPlay(ctx);
    const PlanetRecord mars = Stored(1);
    EXPECT_EQ(mars.lastTurn, ended ? 0 : 3) << ended;
    if (ended) {
      EXPECT_EQ(dir.Read("GAME1.DAT"), before);
    }
    EXPECT_EQ(mars.credits, 200);  // the rest of the record as it was
    ReleaseGameLocks();
  }
}

}  // namespace
