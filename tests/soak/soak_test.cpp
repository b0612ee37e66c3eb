// A few random campaigns through the real code (a share of the visits calling
// the rules directly, the rest typing at the screens), each a fixed seed (printed on
// failure, with the command that replays it), and the day's checks themselves
// shown to catch each kind of damage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "campaign/campaign.h"
#include "data/records.h"
#include "support/pty_process.h"

namespace {

TEST(CampaignSoak, RandomCampaignsKeepEveryFileSound) {
  TempDir dir;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    campaign::Settings s;
    s.seed = seed;
    s.planets = 2 + static_cast<int>(seed % 4);
    s.days = 8;
    s.ruleVisits = 35;  // the rest typed at the screens
    s.vanturn = VANTURN_BIN;
    s.directory = dir.File("seed-" + std::to_string(seed));
    const campaign::Outcome o = campaign::PlayCampaignIsolated(s, 60000);
    EXPECT_TRUE(o.passed) << o.failure << "\nreplay: bench/campaign-soak --seed " << seed << " --days " << s.days
                          << " --planets " << s.planets << " --rule-visits " << s.ruleVisits;
    if (o.passed) {
      EXPECT_EQ(o.days, s.days) << seed;
    }
    EXPECT_GT(o.visits, s.planets) << seed;
    // Both kinds of visit were played.
    EXPECT_GT(o.ruleVisits, 0) << seed;
    EXPECT_LT(o.ruleVisits, o.visits) << seed;
  }
}

// Files that are sound, then one kind of damage at a time.
TEST(CampaignSoak, TheDaysChecksFindEachKindOfDamage) {
  TempDir dir;
  auto planet = [](const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.population = 5000;
    p.locationX = p.locationY = 7;
    return p;
  };
  auto write = [&](const std::vector<PlanetRecord>& planets, int listed, std::string extra = {}) {
    GameRecord g;
    g.gameName = "Campaign";
    g.turn = 3;
    g.lastTurnOfGame = 10;
    g.playerCount = static_cast<int16_t>(listed);
    std::string bytes;
    for (size_t i = 0; i < planets.size(); ++i) {
      g.planetNames[i] = planets[i].planetName.view();
      uint8_t b[PlanetRecord::kSize];
      EncodeRecord(planets[i], b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
    }
    uint8_t gb[GameRecord::kSize];
    EncodeRecord(g, gb);
    dir.Write("GAMES.DAT", std::string(reinterpret_cast<char*>(gb), sizeof gb));
    dir.Write("GAME1.DAT", bytes + extra);
  };
  write({planet("Terra"), planet("Mars")}, 2);
  EXPECT_TRUE(campaign::CheckDay(dir.path()).empty());

  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string expected;
  };
  PlanetRecord wrapped = planet("Mars");
  wrapped.satellites = -32768;
  PlanetRecord badRate = planet("Mars");
  badRate.taxRate = 140;
  const Case cases[] = {
      {"torn", [&] { write({planet("Terra"), planet("Mars")}, 2, "xyz"); }, "GAME1.DAT ends in a torn record"},
      {"count", [&] { write({planet("Terra"), planet("Mars")}, 3); }, "the registry lists 3 planets"},
      {"wrap", [&] { write({planet("Terra"), wrapped}, 2); }, "Mars satellites is -32768"},
      {"rate", [&] { write({planet("Terra"), badRate}, 2); }, "Mars taxRate is 140"},
      {"lock", [&] { write({planet("Terra"), planet("Mars")}, 2); dir.Write("GAME1.USE", ""); }, "GAME1.USE was left behind"},
      {"offer",
       [&] {
         write({planet("Terra"), planet("Mars")}, 2);
         TransactionRecord t;
         t.fromPlanet = "Terra";
         t.sendGoods.ore = -5;  // goods moving backwards
         uint8_t b[TransactionRecord::kSize];
         EncodeRecord(t, b);
         dir.Write("TRANS1.DAT", std::string(reinterpret_cast<char*>(b), sizeof b));
       },
       "an offer from Terra holds -5"},
  };
  for (const Case& c : cases) {
    ::unlink(dir.File("GAME1.USE").c_str());
    ::unlink(dir.File("TRANS1.DAT").c_str());
    c.damage();
    const std::vector<std::string> faults = campaign::CheckDay(dir.path());
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].substr(0, c.expected.size()), c.expected) << c.what;
  }
}

}  // namespace
