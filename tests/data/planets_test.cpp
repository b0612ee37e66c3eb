#include "data/planets.h"

#include <string>
#include <vector>

#include "data_fixture.h"

namespace {

class PlayerFileTest : public DataDirTest {
 protected:
  // Founds the planets in join order: appended to GAME1.DAT and listed.
  void Found(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      // Credits are 1000 plus the slot, so each planet can be told apart by its credits alone:
      // slot 2 holds 1002.
      const int slot = AppendPlanet(ctx, MakePlanet(name, 1000 + ctx.record.playerCount));
      // The record must land at the index its name is about to take. Should the two differ, later
      // lookups by name would reach another planet's record.
      ASSERT_EQ(slot, ctx.record.playerCount);
      ctx.record.planetNames[slot] = name;
      ++ctx.record.playerCount;
    }
  }
  std::vector<std::string> Numbered(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("Planet" + std::to_string(i));
    return names;
  }
};

TEST_F(PlayerFileTest, SlotLookupIsExactAndCaseMatters) {
  Found({"Arrakis", "ARRAKIS", "arrakis"});
  EXPECT_EQ(FindPlanetSlot(ctx.record, "Arrakis"), 0);
  EXPECT_EQ(FindPlanetSlot(ctx.record, "ARRAKIS"), 1);
  EXPECT_EQ(FindPlanetSlot(ctx.record, "arrakis"), 2);
  EXPECT_EQ(FindPlanetSlot(ctx.record, "Arrakis "), -1);
  EXPECT_EQ(FindPlanetSlot(ctx.record, "ArrakiS"), -1);

  PlanetRecord p = MakePlanet("ARRAKIS", 777);
  SavePlanet(ctx, p);
  ctx.other = LoadPlanet(ctx, 1);
  EXPECT_EQ(ctx.other.credits, 777);
  ctx.other = LoadPlanet(ctx, 0);
  EXPECT_EQ(ctx.other.credits, 1000);  // untouched
  ctx.other = LoadPlanet(ctx, 2);
  EXPECT_EQ(ctx.other.credits, 1002);
}

TEST_F(PlayerFileTest, SaveLooksOnlyAtListedPlanets) {
  Found({"Arrakis", "Caladan"});
  // A name past playerCount in the list is not a planet of the game.
  ctx.record.planetNames[2] = "Giedi";
  const std::string before = Bytes("GAME1.DAT");
  SavePlanet(ctx, MakePlanet("Giedi", 5));
  SavePlanet(ctx, MakePlanet("Nowhere", 5));
  EXPECT_EQ(Bytes("GAME1.DAT"), before);
  // A listed name whose slot the file does not hold writes nothing either.
  ctx.record.playerCount = 3;
  SavePlanet(ctx, MakePlanet("Giedi", 5));
  EXPECT_EQ(Bytes("GAME1.DAT"), before);
}

TEST_F(PlayerFileTest, NextAndPreviousWrapAround) {
  const struct {
    int planets, from;
    int next, previous;
  } cases[] = {
      {1, 0, 0, 0},
      {20, 19, 0, 18},
      {20, 0, 1, 19},
      {20, 7, 8, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.planets << " planets from slot " << c.from);
    unlink(dir.File("GAME1.DAT").c_str());
    ctx.record = GameRecord{};
    Found(Numbered(c.planets));
    int k = c.from;
    ctx.other = NextPlanet(ctx, k);
    EXPECT_EQ(k, c.next);
    EXPECT_EQ(ctx.other.planetName, "Planet" + std::to_string(c.next + 1));
    k = c.from;
    ctx.other = PreviousPlanet(ctx, k);
    EXPECT_EQ(k, c.previous);
    EXPECT_EQ(ctx.other.planetName, "Planet" + std::to_string(c.previous + 1));
  }
  EXPECT_EQ(FileSize("GAME1.DAT"), 20 * 171);
}

TEST_F(PlayerFileTest, ReadWriteAndFindBySlot) {
  Found({"Arrakis", "Caladan", "Giedi"});
  EXPECT_EQ(PlanetRecordCount(ctx), 3);
  PlanetRecord p;
  p = LoadPlanet(ctx, 2);
  EXPECT_EQ(p.planetName, "Giedi");
  p.troops = 99;
  EXPECT_TRUE(WritePlanetRecord(ctx, 2, p));
  EXPECT_FALSE(WritePlanetRecord(ctx, 3, p));  // no such record: nothing appended
  EXPECT_EQ(PlanetRecordCount(ctx), 3);
  const PlanetMatch found = FindPlanetRecord(ctx, "Giedi");
  EXPECT_EQ(found.slot, 2);
  EXPECT_EQ(found.record.troops, 99);
  EXPECT_EQ(FindPlanetRecord(ctx, "giedi").slot, -1);
}

TEST_F(PlayerFileTest, MissingFileHasNoPlanetsAndLoadingStops) {
  EXPECT_EQ(PlanetRecordCount(ctx), 0);
  EXPECT_FALSE(dir.Exists("GAME1.DAT"));
  try {
    ctx.other = LoadPlanet(ctx, 0);
    FAIL() << "loading from a missing file went on";
  } catch (const ProgramStopped& s) {
    // A missing file stops with code 2, while a missing record in an existing file stops with 100,
    // as the torn tail test shows.
    EXPECT_EQ(s.code, 2);
  }
}

TEST_F(PlayerFileTest, PartialTailIsIgnoredAndReplacedByTheNextAppend) {
  Found({"Arrakis"});
  // 50 bytes are less than one 171-byte record, so the count stays at 1.
  AppendBytes("GAME1.DAT", std::string(50, '\x7f'));  // a torn write left behind
  EXPECT_EQ(PlanetRecordCount(ctx), 1);
  try {
    ctx.other = LoadPlanet(ctx, 1);  // the tail is no record
    FAIL();
  } catch (const ProgramStopped& s) {
    EXPECT_EQ(s.code, 100);
  }
  // Found continues from playerCount 1, so the append must give slot 1. It writes at byte 171,
  // over the tail, and the file ends at 342 bytes.
  Found({"Caladan"});
  EXPECT_EQ(FileSize("GAME1.DAT"), 2 * 171);
  ctx.other = LoadPlanet(ctx, 1);
  EXPECT_EQ(ctx.other.planetName, "Caladan");
}

TEST_F(PlayerFileTest, DamagedPlayerCountNeverLeavesTheLists) {
  Found({"Arrakis"});
  ctx.record.playerCount = 0;  // as a damaged count decodes
  int k = 0;
  ctx.other = NextPlanet(ctx, k);
  EXPECT_EQ(k, 0);
  ctx.other = PreviousPlanet(ctx, k);
  EXPECT_EQ(k, 0);
  // The name list has 20 entries, so a search that trusted 500 would read beyond it.
  ctx.record.playerCount = 500;  // set in memory past the lists
  EXPECT_EQ(FindPlanetSlot(ctx.record, "Nowhere"), -1);
}

// The food a turn eats (population div 250) and the turns the food lasts
// (food div (use - plants)), "covered" when the plants grow the use.
TEST(FoodOutlook, UseAndTurnsLeft) {
  struct Case {
    int32_t population, food;
    int16_t plants;
    int32_t eats, lasts;
    bool covered, soon;
  } const cases[] = {
      {50000, 1000, 150, 200, 20, false, false},
      {50000, 1000, 0, 200, 5, false, false},
      {50000, 399, 0, 200, 1, false, true},
      {50000, 400, 0, 200, 2, false, false},  // two turns: no warning
      {50000, 0, 199, 200, 0, false, true},
      {50000, 0, 200, 200, 0, true, false},   // the plants grow what is eaten
      {7464, 7, 0, 29, 0, false, true},       // the famine that came unannounced
      {249, 0, 0, 0, 0, true, false},
      {-5, -10, -3, 0, 0, true, false},       // damaged fields count as none
      {2147483647, 2147483647, 0, 8589934, 250, false, false},
  };
  for (const auto& c : cases) {
    PlanetRecord p;
    p.population = c.population;
    p.food = c.food;
    p.foodPlants = c.plants;
    const FoodOutlook o = FoodOutlookOf(p);
    EXPECT_EQ(o.eats, c.eats) << c.population;
    EXPECT_EQ(o.lasts, c.lasts) << c.population << " " << c.food;
    EXPECT_EQ(o.covered, c.covered) << c.population;
    EXPECT_EQ(FoodRunsOutSoon(p), c.soon) << c.population << " " << c.food;
  }
}

}  // namespace
