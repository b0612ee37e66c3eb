// Entering and leaving a game through the lobby: a game whose player file
// holds fewer planets than the registry lists refuses founding with the damage
// named and writes nothing, a listed planet whose record is missing cannot be
// entered either; leaving a game, normally or at the end of the run, tells the
// targets of the caller's failed attempts.
#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "lobby/join_game.h"
#include "lobby/lobby_fixture.h"
#include "lobby/record_bytes.h"
#include "runtime/random.h"

namespace {

using namespace lobby_e2e;

class EnterGameTest : public InProcessLobby {
 protected:
  std::string shown;  // what the caller saw in the last Refused

  // Game 1 lists Terra and Mars; the player file holds `stored` of their records.
  void MakeGame(int stored) {
    std::string game = GameBytes("Andromeda", 3, 2);
    ListPlayer(game, 0, "Tester", "Terra", "Bossman");
    ListPlayer(game, 1, "Other", "Mars", "Foe");
    dir.Write("GAMES.DAT", game);
    std::string planets = PlanetBytes("Tester", "Terra", "Bossman", 10000) + PlanetBytes("Other", "Mars", "Foe", 500);
    dir.Write("GAME1.DAT", planets.substr(0, kPlanetSize * static_cast<size_t>(stored)));
  }
  // The caller picks the first game and would then go on typing `then`.
  bool Refused(const std::string& user, const std::string& then) {
    session.caller.userName = user;
    line.Type("\r" + then);
    const std::string gamesBefore = dir.Read("GAMES.DAT"), planetsBefore = dir.Read("GAME1.DAT");
    try {
      JoinGame(ctx);
    } catch (const RunEnded&) {
      return false;  // the caller got in and the keys ran out
    }
    EXPECT_EQ(dir.Read("GAMES.DAT"), gamesBefore);
    EXPECT_EQ(dir.Read("GAME1.DAT"), planetsBefore);
    EXPECT_FALSE(dir.Exists("GAME1.USE"));
    shown = line.Take();
    return shown.find("Game damaged: GAME1.DAT holds") != std::string::npos;
  }
};

TEST_F(EnterGameTest, FoundingIntoAShortOrMissingPlayerFileIsRefused) {
  for (int stored : {1, 0}) {
    MakeGame(stored);
    EXPECT_TRUE(Refused("Newcomer", "Venus\rNewbie\r\r")) << stored;
  }
  ::unlink(dir.File("GAME1.DAT").c_str());
  EXPECT_TRUE(Refused("Newcomer", "Venus\rNewbie\r\r"));
  EXPECT_FALSE(dir.Exists("GAME1.DAT"));
}

TEST_F(EnterGameTest, AListedPlanetWithoutItsRecordCannotBeEntered) {
  MakeGame(1);
  EXPECT_TRUE(Refused("Other", "x"));
  EXPECT_NE(shown.find("1 of 2 planets."), std::string::npos);
}

TEST_F(EnterGameTest, APlanetStoredBeforeTheDamageIsStillPlayed) {
  MakeGame(1);
  session.caller.userName = "Tester";
  line.Type("\rx");
  JoinGame(ctx);
  EXPECT_EQ(line.Take().find("Game damaged"), std::string::npos);
  EXPECT_EQ(Int16At(dir.Read("GAME1.DAT"), 144), 3);  // entered play: lastTurn stored
}

TEST_F(EnterGameTest, LeavingTheGameReportsTheFailedAttempts) {
  SetRandomHook([](int32_t n) { return n - 1; });  // every attempt fails
  for (bool timedOut : {false, true}) {
    MakeGame(2);
    ::unlink(dir.File("NEWS1.DAT").c_str());
    std::string game = dir.Read("GAMES.DAT");
    PutInt16(game, 27, 30);  // past the protection
    dir.Write("GAMES.DAT", game);
    std::string planets = dir.Read("GAME1.DAT");
    for (size_t offset : {82, 86, 90}) PutInt32(planets, offset, 10);  // Terra's resources to bomb with
    dir.Write("GAME1.DAT", planets);
    session.caller.userName = "Tester";
    line.Type(std::string("\r" "m" "by" "t" "t" "a" "m") + (timedOut ? "" : "x"));
    try {
      JoinGame(ctx);
      EXPECT_FALSE(timedOut);
    } catch (const RunEnded&) {
      EXPECT_TRUE(timedOut);
    }
    int items = 0;
    WalkNews(ctx, "Mars", [&](NewsRecord& r, int64_t) {
      ++items;
      EXPECT_EQ(r.lines[4].view(), "2 attempts to bomb your people");
      return true;
    });
    EXPECT_EQ(items, 1) << timedOut;
    EXPECT_EQ(ByteAt(dir.Read("GAME1.DAT"), kPlanetSize + 170), 1);  // Mars's newNewsFlag
    EXPECT_FALSE(dir.Exists("GAME1.USE"));
    ResetExitHandlers();
  }
  SetRandomHook(nullptr);
}

// Entering the game warns when the food lasts fewer than two turns (Terra's
// 5000 people eat 20 a turn and it has no food plants).
TEST_F(EnterGameTest, EnteringWarnsWhenTheFoodRunsOutWithinTwoTurns) {
  const struct {
    int32_t food;
    const char* warning;  // nullptr: none
  } cases[] = {{0, "your food will not last the turn!"}, {39, "your food lasts only 1 more turn!"}, {40, nullptr}};
  for (const auto& c : cases) {
    MakeGame(2);
    std::string planets = dir.Read("GAME1.DAT");
    PutInt32(planets, 94, c.food);
    dir.Write("GAME1.DAT", planets);
    session.caller.userName = "Tester";
    line.Type("\rx");
    JoinGame(ctx);
    const std::string out = line.Take();
    if (c.warning) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.food;
      EXPECT_NE(out.find("They eat 20 a turn, plants grow 0."), std::string::npos) << c.food;
    } else {
      EXPECT_EQ(out.find("Warning"), std::string::npos) << c.food;
    }
    ResetExitHandlers();
  }
}

}  // namespace
