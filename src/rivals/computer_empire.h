// Computer empires: planets the computer founds and plays, by the same rules
// the menus call. The founding here; the nightly play in rivals/computer_play.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/computer_mark.h"
#include "data/game_context.h"
#include "rules/join_game.h"

// The user name every computer empire is listed under. A caller of the same
// name never enters one: entering looks past computer planets.
inline constexpr std::string_view kComputerUserName = "Computer";

// Founds a computer empire in the context's game (its lock held by the
// caller) with a planet name and a leader's alias drawn from the tables (a
// number added when every name is taken), founded as a caller's planet is,
// then marked with its personality and skill; it plays from the next run of
// the turn processor on.
FoundingResult FoundComputerEmpire(GameContext& ctx, Personality personality, uint8_t skill);

// A personality and a skill drawn for a new computer empire.
ComputerMark DrawComputerMark();
