// A game on disk for calling the rules directly: a context of its own over a
// fresh data directory (the current directory is left alone, so a rule that
// reached past its context would miss the files), game 1 with the planets a
// test names, the first of them the player's, and the error stop turned into
// an exception.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/planets.h"
#include "data/records.h"
#include "runtime/exit.h"
#include "support/pty_process.h"

struct RulesStopped {
  int code;
};

class RulesTest : public ::testing::Test {
 protected:
  TempDir dir;
  GameContext ctx;

  void SetUp() override {
    SetEndProgramHook([](int code) { throw RulesStopped{code}; });
    ctx.directory = dir.path();
    ctx.game = 1;
  }
  void TearDown() override { SetEndProgramHook(nullptr); }

  static PlanetRecord Planet(const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.leaderAlias = "Leader of " + name;
    return p;
  }
  // Lists the planets in the game record, writes them to GAME1.DAT and plays
  // the first one.
  void MakeGame(const std::vector<PlanetRecord>& planets, int turn = 3) {
    ctx.record = GameRecord{};
    ctx.record.gameName = "Andromeda";
    ctx.record.turn = static_cast<int16_t>(turn);
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      ctx.record.planetNames[i] = planets[i].planetName.view();
      AppendPlanet(ctx, planets[i]);
    }
    ctx.planet = planets.front();
  }
  PlanetRecord Stored(int slot) { return LoadPlanet(ctx, slot); }
  void Store(int slot, const PlanetRecord& p) { ASSERT_TRUE(WritePlanetRecord(ctx, slot, p)); }
  void Remove(const std::string& name) { std::remove(dir.File(name).c_str()); }
  // Every whole record of a file (none when it is missing).
  template <typename Record>
  std::vector<Record> Records(const std::string& name) {
    std::vector<Record> all;
    if (!dir.Exists(name)) return all;
    const std::string bytes = dir.Read(name);
    for (size_t at = 0; at + Record::kSize <= bytes.size(); at += Record::kSize) {
      Record r;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), r);
      all.push_back(r);
    }
    return all;
  }
  template <typename Record>
  static std::string Bytes(const Record& r) {
    std::array<uint8_t, Record::kSize> out{};
    EncodeRecord(r, out.data());
    return std::string(out.begin(), out.end());
  }
};
