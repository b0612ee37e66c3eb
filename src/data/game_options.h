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

inline constexpr int kMaxCaretakerTurns = 99;
// 0 when the game has no caretakers.
int CaretakerTurns(const GameRecord& game);
void SetCaretakerTurns(GameRecord& game, int turns);
