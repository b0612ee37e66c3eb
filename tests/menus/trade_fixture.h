// The in-game fixture set up for the trade screens: game 1 "Andromeda" with
// the planets the test names, the caller playing the first of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "data/planets.h"
#include "data/records.h"
#include "data/transactions.h"
#include "game_fixture.h"

using DoorEnded = ProgramEnded;

class TradeTest : public GameScreenTest {
 protected:
  // Lists the planets in the game record, writes their records to GAME1.DAT
  // and plays the first one.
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
  static PlanetRecord Planet(const std::string& name) {
    PlanetRecord p;
    p.planetName = name;
    p.leaderAlias = "Leader of " + name;
    return p;
  }
  std::vector<MessageRecord> Messages() { return RecordsIn<MessageRecord>(dir.Read(MessageFileName(1))); }
  std::vector<NewsRecord> News() { return RecordsIn<NewsRecord>(dir.Read(NewsFileName(1))); }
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
  // Screen position of menu panel (x, y), status panel (x, y).
  std::string Menu(int x, int y, int len) const { return At(x + 1, y + 2, len); }
  std::string Status(int x, int y, int len) const { return At(x + 1, y + 13, len); }
};
