// The fixture of every in-game screen test: a scripted caller inside a game.
// A fresh data directory for game 1, named by the game context (the door's
// one context; the current directory is left alone, so a screen that opened a
// file by its bare name would miss it) and a fresh session, a fake clock that
// only moves while the door waits (so a script that runs out of keys ends at
// once, as the door's time-out does, instead of waiting out two real
// minutes), the
// caller's keys and the sysop's keyboard scripted, the random draws pinned on
// request, and the end of the program turned into an exception the test can
// catch.
//
// Keys reach the door in one of three ways:
//   line.Type(keys)   all at once, before the screen runs;
//   Run(screen, keys) one every 10 ms of the fake clock (so at most one per wait);
//   Keys(keys), Then(look)  one each time the door finds no key waiting, with
//                     looks at the screen at chosen moments between them
//                     (screens that discard pending input lose nothing).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/planets.h"
#include "data/records.h"
#include "door/door_session.h"
#include "door/keys.h"
#include "door/serial.h"
#include "menus/quick_status.h"
#include "platform/clock.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/timer.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"
#include "support/process_scope.h"
#include "support/pty_process.h"
#include "support/screen.h"

struct ProgramEnded {
  int code;
};

// Menu panel and content panel (x, y) on the screen.
inline int MenuCol(int x) { return x + 1; }
inline int MenuRow(int y) { return y + 2; }
inline int ContentCol(int x) { return x + 30; }
inline int ContentRow(int y) { return y + 3; }

// The records of a data file, in file order.
template <class Record>
std::vector<Record> RecordsIn(const std::string& bytes) {
  std::vector<Record> all;
  for (size_t at = 0; at + Record::kSize <= bytes.size(); at += Record::kSize) {
    Record r;
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), r);
    all.push_back(r);
  }
  return all;
}

class GameScreenTest : public ::testing::Test {
 protected:
  ProcessScope process;  // first: made before and gone after what the run touches
  FakeLine line;       // the caller: keys are queued with Type
  ScreenModel screen;  // what the door sent, fed in by Update
  TempDir dir;
  FakeClock clock;
  FakeKeyboard keyboard;
  DoorSession session;  // the caller's: a fresh one for each test
  GameContext ctx;
  std::string sentBytes;       // what the last Run sent
  std::vector<int32_t> draws;  // what Random gives once pinned, in order

  void SetUp() override {
    Display.localMode = false;
    SetRemoteLine(session, &line);
    ctx.door = &session;
    SetLocalKeyboard(session, &keyboard);
    platform::SetClock(&clock);
    clock.AddInputProbe([this] {
      FeedScript();
      return line.CharAvailable();
    });
    InitTimer();
    SetEndProgramHook([](int code) { throw ProgramEnded{code}; });
    ctx.directory = dir.path();
    ctx.game = 1;
  }
  void TearDown() override { SetRemoteLine(session, nullptr); }

  // Feeds what was sent since the last call into the screen; returns the bytes.
  std::string Update() {
    DoorFlushOutput();
    std::string bytes = line.Take();
    screen.FeedCp437(bytes);
    return bytes;
  }
  // Cell text of the screen (after an Update).
  std::string At(int col, int row, int len) const { return screen.Text(col, row, len); }

  // From now on Random gives the `draws` in order, and half its range once
  // they are used up.
  void PinRandomDraws() {
    SetRandomHook([this](int32_t n) {
      if (draws.empty()) return n / 2;
      const int32_t v = draws.front();
      draws.erase(draws.begin());
      return v;
    });
  }

  // Lists the planets in game 1 and writes them to GAME1.DAT in that order;
  // the caller plays planet `current`.
  void MakeGame(const std::vector<PlanetRecord>& planets, int current = 0) {
    ::unlink(GamePath(ctx, PlayerFileName(ctx.game)).c_str());
    ctx.record = GameRecord{};
    ctx.record.turn = 3;
    ctx.record.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      ctx.record.planetNames[i] = planets[i].planetName.view();
      ctx.record.userNames[i] = planets[i].userName.view();
      ctx.record.aliases[i] = planets[i].leaderAlias.view();
      AppendPlanet(ctx, planets[i]);
    }
    ctx.planet = planets[static_cast<size_t>(current)];
  }
  PlanetRecord Stored(int slot = 0) { return LoadPlanet(ctx, slot); }

  // Runs a screen with the keys typed one at a time, each when the door waits
  // for it (as a caller types them, so that discarded input loses nothing);
  // true when the screen returned by itself, false when it ran out of keys and
  // the door ended as it does after two silent minutes.
  template <class Screen>
  bool Run(Screen screenOperation, std::string_view keys) {
    const std::string script(keys);
    for (size_t i = 0; i < script.size(); ++i)
      clock.At(clock.now + 10 * static_cast<int64_t>(i + 1), [this, c = script[i]] { line.Type(std::string(1, c)); });
    try {
      screenOperation();
    } catch (const ProgramEnded&) {
      sentBytes = Update();
      return false;
    }
    sentBytes = Update();
    return true;
  }

  // Scripts keys that arrive one at a time, each when the door finds none waiting.
  void Keys(std::string_view keys) {
    for (char c : keys) script.push_back({c, nullptr});
  }
  // Runs the look once the door waits for the next key after those scripted so far.
  void Then(std::function<void()> look) { script.push_back({0, std::move(look)}); }

  // The keys typed but not read, and forgets them.
  std::string Leftover() {
    std::string keys;
    PumpRemoteKeys(session);
    while (RemoteKeyQueued(session)) keys += static_cast<char>(TakeRemoteKey(session));
    keys.append(line.input.begin(), line.input.end());
    line.input.clear();
    return keys;
  }

  // Text at content panel (x, y).
  std::string Content(int x, int y, int len) const { return At(ContentCol(x), ContentRow(y), len); }

  // A key, or (key 0) a look at the screen at that moment of the run.
  struct Step {
    char key;
    std::function<void()> look;
  };
  std::deque<Step> script;  // what Keys and Then scripted, not yet reached

 private:
  void FeedScript() {
    while (line.input.empty() && !script.empty()) {
      Step step = std::move(script.front());
      script.pop_front();
      if (step.look) {
        Update();
        step.look();
      } else {
        line.Type(std::string(1, step.key));
      }
    }
  }
};

// The stored bytes of a record.
inline std::string RecordBytes(const PlanetRecord& p) {
  std::string bytes(PlanetRecord::kSize, '\0');
  EncodeRecord(p, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// A planet as founding leaves it, with the names given.
inline PlanetRecord NewPlanet(const std::string& name, const std::string& alias) {
  PlanetRecord p;
  p.planetName = name;
  p.leaderAlias = alias;
  p.userName = "User of " + name;
  p.oil = p.ore = p.exotics = 100;
  p.food = 200;
  p.techPoints = 50;
  p.oilRigs = p.oreMines = p.exoticMines = p.foodPlants = 1;
  p.credits = 10000;
  p.population = 5000;
  p.abms = 5;
  p.contentment = 50;
  p.taxRate = 5;
  p.locationX = 10;
  p.locationY = 20;
  p.generalTech = p.militaryTech = p.medicalTech = p.manufacturingTech = 10;
  return p;
}
