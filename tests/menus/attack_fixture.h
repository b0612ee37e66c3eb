// The in-game fixture set up for the attack menus: the caller's planet "Home"
// among others in a game past its protection, and the random draws pinned.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/attacks.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/record_file.h"
#include "game_fixture.h"
#include "rules/attack_news.h"
#include "rules/attack_planets.h"
#include "runtime/shared_files.h"

namespace attack_menus {

using Stopped = ProgramEnded;

class AttackMenuTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    PinRandomDraws();
    ctx.record.turn = 20;
    ctx.record.protectionTurns = 20;
  }
  void TearDown() override {
    ReportFailedAttempts(ctx);  // none carried into the next test
    GameScreenTest::TearDown();
  }

  // Lists the planets in join order and writes their records; the one named
  // "Home" becomes the planet played.
  void MakeGame(std::vector<PlanetRecord> planets) {
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      ctx.record.planetNames[i] = planets[i].planetName.view();
      AppendPlanet(ctx, planets[i]);
      if (planets[i].planetName == std::string_view("Home")) ctx.planet = planets[i];
    }
  }
  static PlanetRecord Planet(const std::string& name) { return AttackPlanet(name); }
  std::vector<AttackRecord> Attacks() { return RecordsIn<AttackRecord>(dir.Read(AttackFileName(ctx.game))); }
  std::vector<NewsRecord> NewsFor(std::string_view planet) { return NewsItemsFor(ctx, planet); }
  // Runs the menu over the scripted keys (which must end it with M).
  // Gives the bytes sent meanwhile.
  std::string RunMenu(void (*menu)(), std::string_view keys) {
    return RunTyped([menu] { menu(); }, keys);
  }
  std::string RunMenu(void (*menu)(GameContext&), std::string_view keys) {
    return RunTyped([this, menu] { menu(ctx); }, keys);
  }

 private:
  template <class Screen>
  std::string RunTyped(Screen screen, std::string_view keys) {
    line.Type(keys);
    screen();
    std::string sent = Update();
    EXPECT_TRUE(line.input.empty()) << "keys left over";
    return sent;
  }
};

}  // namespace attack_menus
