// The standings of a game: every planet's score and its rank. Shared by the
// door's scoreboard, the turn processor's final news and bulletins, the hall of
// fame and the sysop's tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

// A planet's board: the tag of a player name of the form "[TAG]name", as door
// servers (DoorParty, BBSLink, a Synchronet game server) hand the caller's name
// over; empty for any other name. A tag is 1 to kBoardTagMax printable ASCII
// characters without blanks or brackets, and a name must follow it.
constexpr size_t kBoardTagMax = 12;
std::string PlanetBoard(std::string_view userName);

// The score of a planet: people, satellites, cash (less the loan), techs,
// stocks, facilities and weapons, in 32-bit signed arithmetic.
int32_t PlanetScore(const PlanetRecord& planet);

struct Standing {
  int rank = 0;  // 1 = the leader; every planet has its own rank
  int slot = 0;  // the planet's slot in GAME<n>.DAT
  int32_t score = 0;
  PlanetRecord planet;
};

// Ranks the planets (given in slot order) by score, highest first. Equal
// scores keep the order of joining, so the ranking of a game never depends on
// anything but its planets' records.
std::vector<Standing> RankPlanets(const std::vector<PlanetRecord>& planets);

// The standings of the context's game as its files hold them now: the planets
// listed in ctx.record that GAME<n>.DAT holds (a listed planet whose record is
// missing is left out), ranked. Empty when the game has no player file yet.
std::vector<Standing> ReadStandings(const GameContext& ctx);
