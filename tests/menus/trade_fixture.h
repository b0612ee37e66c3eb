// A game on disk for the trade screens: a scripted caller (FakeLine) in a fresh
// data directory, game 1 with the planets the test names, the caller playing
// the first of them, and a clock that only moves while the door waits, so a
// script that runs out of keys ends in a time-out instead of hanging.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "data/planets.h"
#include "data/records.h"
#include "data/transactions.h"
#include "door/exit.h"
#include "door/keys.h"
#include "door/timer.h"
#include "menus/quick_status.h"
#include "platform/clock.h"
#include "screen_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/pty_process.h"

struct DoorEnded {
  int code;
};

class TradeTest : public RemoteScreenTest {
 protected:
  TempDir dir;
  std::string oldCwd;
  FakeClock clock;
  FakeKeyboard keyboard;

  void SetUp() override {
    RemoteScreenTest::SetUp();
    ResetKeyStreams();
    SetLocalKeyboard(&keyboard);
    char buf[4096];
    oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    platform::SetClock(&clock);
    clock.AddInputProbe([this] { return line.CharAvailable(); });
    InitTimer();
    SetEndProgramHook([](int code) { throw DoorEnded{code}; });
    quickStatusDrawn = false;
    CurrentGame = 1;
    OtherPlanet = PlanetRecord{};
  }
  void TearDown() override {
    SetEndProgramHook(nullptr);
    platform::SetClock(nullptr);
    SetLocalKeyboard(nullptr);
    ResetKeyStreams();
    (void)!chdir(oldCwd.c_str());
    RemoteScreenTest::TearDown();
  }

  // The keys typed but not read, and forgets them.
  std::string Leftover() {
    std::string keys;
    PumpRemoteKeys();
    while (RemoteKeyQueued()) keys += static_cast<char>(TakeRemoteKey());
    keys.append(line.input.begin(), line.input.end());
    line.input.clear();
    return keys;
  }

  // Lists the planets in CurrentGameRecord, writes their records to GAME1.DAT
  // and plays the first one.
  void MakeGame(const std::vector<PlanetRecord>& planets, int turn = 3) {
    CurrentGameRecord = GameRecord{};
    CurrentGameRecord.gameName = "Andromeda";
    CurrentGameRecord.turn = static_cast<int16_t>(turn);
    CurrentGameRecord.playerCount = static_cast<int16_t>(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
      CurrentGameRecord.planetNames[i] = planets[i].planetName.view();
      AppendPlanet(planets[i]);
    }
    CurrentPlanet = planets.front();
  }
  static PlanetRecord Planet(const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.leaderAlias = "Leader of " + name;
    return p;
  }
  PlanetRecord Stored(int slot) {
    PlanetRecord p;
    ReadPlanetRecord(slot, p);
    return p;
  }
  std::vector<MessageRecord> Messages() {
    std::vector<MessageRecord> all;
    const std::string bytes = dir.Read(MessageFileName(1));
    for (size_t at = 0; at + kMessageRecordSize <= bytes.size(); at += kMessageRecordSize) {
      MessageRecord m;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), m);
      all.push_back(m);
    }
    return all;
  }
  std::vector<NewsRecord> News() {
    std::vector<NewsRecord> all;
    const std::string bytes = dir.Read(NewsFileName(1));
    for (size_t at = 0; at + kNewsRecordSize <= bytes.size(); at += kNewsRecordSize) {
      NewsRecord n;
      DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at), n);
      all.push_back(n);
    }
    return all;
  }
  static MessageRecord Message(const std::string& from, const std::string& to, const std::string& first) {
    MessageRecord m;
    m.fromPlanet = from;
    m.toPlanet = to;
    m.sentTurn = 2;
    m.lines[0] = first;
    return m;
  }
  static NewsRecord News(const std::string& to, const std::string& first) {
    NewsRecord n;
    n.toPlanet = to;
    for (auto& l : n.lines) l = " ";
    n.lines[0] = first;
    return n;
  }
  static int ContentCol(int x) { return x + 30; }
  static int ContentRow(int y) { return y + 3; }
  // Screen position of content panel (x, y), menu panel (x, y), status panel (x, y).
  std::string Content(int x, int y, int len) const { return At(x + 30, y + 3, len); }
  std::string Menu(int x, int y, int len) const { return At(x + 1, y + 2, len); }
  std::string Status(int x, int y, int len) const { return At(x + 1, y + 13, len); }
};
