// The per-game options a sysop picks at creation, kept in the game record's
// reserved bytes after the season's (data/season):
//
//   reservedSlots[9]   the rules: 0 classic, 1 balanced
//   reservedSlots[10]  caretakers: 0 none, else the turns a caller's planet
//                      may stay unentered before a caretaker runs it
//
// A game record written before these options holds zeros there: a classic
// game without caretakers, played as before.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/records.h"

enum class GameRules : uint8_t { kClassic = 0, kBalanced = 1 };

GameRules RulesOf(const GameRecord& game);
void SetRules(GameRecord& game, GameRules rules);
bool BalancedRules(const GameRecord& game);
// "classic" or "balanced", and back (nothing for any other word).
std::string_view RulesName(GameRules rules);
std::optional<GameRules> RulesNamed(std::string_view name);

// The balanced rules' figures, each chosen with bench/balance (docs/sysop.md
// gives the runs behind them).
inline constexpr int32_t kBalancedExtraPerFacility = 2;   // a rig or a mine makes 3 a turn
inline constexpr int32_t kBalancedExtraFoodPerPlant = 1;  // a food plant makes 2 a turn
inline constexpr int kBalancedActiveTurns = 5;            // ... on a planet entered in the last 5 turns
inline constexpr int32_t kBalancedMilitiaPercent = 6;     // of the people who rise against a landing (classic 4)
inline constexpr int16_t kBalancedLotTurns = 2;           // a lot runs two days: a bid can be answered
inline constexpr int32_t kBalancedReservePercent = 80;    // no lot goes below 80 % of its build price
inline constexpr int64_t kBalancedStrikePercent = 3;     // of the people one IPBM hit kills at most
inline constexpr int32_t kBalancedBombingPercent = 50;    // of the classic bombing's deaths
// A planet founded after the first turn: its starting credits shrink by this
// share (percent) of the season gone by.
inline constexpr int32_t kBalancedLateCutPercent = 100;

inline constexpr int kMaxCaretakerTurns = 99;
// 0 when the game has no caretakers.
int CaretakerTurns(const GameRecord& game);
void SetCaretakerTurns(GameRecord& game, int turns);
