/*
 * Reads and writes two option bytes of a game record, the rules and the caretaker turns. The
 * setters change only the record in memory; the caller must store it.
 */
#include "data/game_options.h"

#include <algorithm>

namespace {
constexpr size_t kRulesAt = 9;
constexpr size_t kCaretakerAt = 10;
}  // namespace

GameRules RulesOf(const GameRecord& game) {
  // An unknown value plays the classic rules: a damaged byte never changes the game.
  return game.reservedSlots[kRulesAt] == static_cast<uint8_t>(GameRules::kBalanced) ? GameRules::kBalanced
                                                                                   : GameRules::kClassic;
}

void SetRules(GameRecord& game, GameRules rules) { game.reservedSlots[kRulesAt] = static_cast<uint8_t>(rules); }

bool BalancedRules(const GameRecord& game) { return RulesOf(game) == GameRules::kBalanced; }

std::string_view RulesName(GameRules rules) { return rules == GameRules::kBalanced ? "balanced" : "classic"; }

std::optional<GameRules> RulesNamed(std::string_view name) {
  if (name == "classic") return GameRules::kClassic;
  if (name == "balanced") return GameRules::kBalanced;
  return std::nullopt;
}

// The byte can hold up to 255, so reading caps it as well: a stored 200 gives 99.
int CaretakerTurns(const GameRecord& game) {
  return std::min<int>(game.reservedSlots[kCaretakerAt], kMaxCaretakerTurns);
}

// Clamped before the cast, which would wrap: 256 would be stored as 0, no caretakers.
void SetCaretakerTurns(GameRecord& game, int turns) {
  game.reservedSlots[kCaretakerAt] = static_cast<uint8_t>(std::clamp(turns, 0, kMaxCaretakerTurns));
}
