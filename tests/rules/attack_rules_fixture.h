// A game for the attack rules: a context over a fresh data directory, its
// planets written to GAME1.DAT, the caller's planet "Home" in ctx.planet, and
// every random draw scripted, with what each draw was asked for kept.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "attack_planets.h"
#include "data/game_context.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/record_file.h"
#include "rules/attack_news.h"
#include "runtime/random.h"
#include "support/pty_process.h"

namespace attack_rules {

class AttackRulesTest : public ::testing::Test {
 protected:
  TempDir dir;
  GameContext ctx;
  std::vector<int32_t> draws;  // what Random gives, in order; then n / 2
  std::vector<int32_t> asked;  // the n of every draw made

  void SetUp() override {
    SetRandomHook([this](int32_t n) {
      asked.push_back(n);
      if (draws.empty()) return n / 2;
      const int32_t v = draws.front();
      draws.erase(draws.begin());
      return v;
    });
    ctx.directory = dir.path();
    ctx.game = 1;
    ctx.record.turn = 20;
    ctx.record.protectionTurns = 20;
  }
  void TearDown() override {
    ReportFailedAttempts(ctx);  // none carried into the next test
    SetRandomHook(nullptr);
  }

  static PlanetRecord Planet(const std::string& name) { return AttackPlanet(name); }
  // A new game in the same directory: its files gone.
  void RemoveGameFiles() {
    for (const std::string& name : {PlayerFileName(1), AttackFileName(1), NewsFileName(1), MessageFileName(1)})
      ::unlink(dir.File(name).c_str());
  }
  // Lists the planets in join order and writes their records; "Home" becomes
  // ctx.planet and the one named `target` ctx.other.
  void MakeGame(const std::vector<PlanetRecord>& planets, std::string_view target = "Mars") {
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      ctx.record.planetNames[i] = planets[i].planetName.view();
      AppendPlanet(ctx, planets[i]);
      if (planets[i].planetName == std::string_view("Home")) ctx.planet = planets[i];
      if (planets[i].planetName == target) ctx.other = planets[i];
    }
  }
  PlanetRecord Stored(int slot) { return LoadPlanet(ctx, slot); }
  std::string Bytes(const std::string& name) { return dir.Exists(name) ? dir.Read(name) : std::string(); }
  // Every file of the game, for "nothing was written".
  std::string AllFiles() {
    std::string all;
    for (const std::string& name : {PlayerFileName(1), AttackFileName(1), NewsFileName(1), MessageFileName(1)})
      all += name + ":" + Bytes(name) + "\n";
    return all;
  }
  std::vector<NewsRecord> NewsFor(std::string_view planet) { return NewsItemsFor(ctx, planet); }
  void Message(const std::string& from, const std::string& to) {
    MessageRecord m;
    m.fromPlanet = from;
    m.toPlanet = to;
    for (auto& l : m.lines) l = " ";
    AppendMessageRecord(ctx, m);
  }
};

}  // namespace attack_rules
