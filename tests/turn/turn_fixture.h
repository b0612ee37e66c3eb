// A game of the turn processor in a fresh directory (the context names it; the
// current directory is left alone): the test scripts the random draws and
// reads the files back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "data/records.h"
#include "runtime/random.h"
#include "support/pty_process.h"
#include "turn/driver.h"

class TurnTest : public ::testing::Test {
 protected:
  TempDir dir;
  TurnRun run;     // the run's state, with no waits
  GameTurn turn;   // game 1 of the test's directory, its record as the test sets it
  GameContext& ctx = turn.ctx;
  std::deque<int32_t> draws;   // scripted results of Random, in order
  std::vector<int32_t> asked;  // the n of every Random(n) drawn
  int32_t unscripted = -1;     // result once the script is used up; -1 fails the test

  void SetUp() override {
    run.lockWaitSeconds = 0;
    run.directory = dir.path();
    ctx.directory = dir.path();
    ctx.game = 1;
    SetRandomHook([this](int32_t n) {
      asked.push_back(n);
      int32_t v = unscripted;
      if (!draws.empty()) {
        v = draws.front();
        draws.pop_front();
      } else if (unscripted < 0) {
        ADD_FAILURE() << "unscripted Random(" << n << ")";
        v = 0;
      }
      if (n > 0 && v >= n) ADD_FAILURE() << "scripted " << v << " for Random(" << n << ")";
      return n > 0 ? std::min(v, n - 1) : 0;
    });
  }

  void TearDown() override {
    SetRandomHook(nullptr);
  }

  void Script(std::initializer_list<int32_t> values) { draws.insert(draws.end(), values); }

  // A planet with round, neutral numbers; tests change what they look at.
 public:
  static PlanetRecord Planet(const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.leaderAlias = name + " Lord";
    p.userName = name + " User";
    p.population = 10000;
    p.food = 1000;
    p.contentment = 50;
    p.taxRate = 9;
    p.draftRate = 11;
    p.armyLevel = 0;
    return p;
  }

 protected:
  // Writes GAME1.DAT and lists the planets in the game record ctx.record.
  void StorePlanets(const std::vector<PlanetRecord>& planets) {
    std::string bytes;
    for (size_t i = 0; i < planets.size(); ++i) {
      uint8_t b[kPlanetRecordSize];
      EncodeRecord(planets[i], b);
      bytes.append(reinterpret_cast<char*>(b), sizeof b);
      ctx.record.planetNames[i] = planets[i].planetName.view();
      ctx.record.userNames[i] = planets[i].userName.view();
      ctx.record.aliases[i] = planets[i].leaderAlias.view();
    }
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    dir.Write(PlayerFileName(1), bytes);
  }

  PlanetRecord StoredPlanet(int index) {
    std::string bytes = dir.Read(PlayerFileName(1));
    PlanetRecord p;
    EXPECT_GE(bytes.size(), (index + 1) * kPlanetRecordSize);
    if (bytes.size() >= (index + 1) * kPlanetRecordSize)
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + index * kPlanetRecordSize, p);
    return p;
  }

  template <class R>
  std::vector<R> ReadAll(const std::string& name) {
    std::vector<R> out;
    if (!dir.Exists(name)) return out;
    std::string bytes = dir.Read(name);
    for (size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize) {
      R r;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at, r);
      out.push_back(r);
    }
    return out;
  }

  std::vector<NewsRecord> News() { return ReadAll<NewsRecord>(NewsFileName(1)); }

  // The subject of a news item, without its indent and colours.
  static std::string Subject(const NewsRecord& n) {
    std::string line = n.lines[0].str();
    const std::string mark = "\x1b[1;36m";
    size_t at = line.find(mark);
    if (at == std::string::npos) return "";
    std::string s = line.substr(at + mark.size());
    const std::string white = "\x1b[1;37m";
    if (s.size() >= white.size() && s.substr(s.size() - white.size()) == white)
      s.resize(s.size() - white.size());
    return s;
  }
};
