/*
 * Builds a game record from a typed name and optional settings, then places it in the registry.
 * The draft lives in memory until PlaceGame, so each earlier refusal leaves the registry
 * untouched.
 */
#include "rules/create_game.h"

#include <string>

#include "data/games.h"

bool GameLimitReached(const GameContext& ctx) { return GamesInUse(ctx) >= kMaxGames; }

std::optional<GameRecord> DraftGame(std::string_view typedName) {
  const std::string name = StoredGameName(typedName);
  if (!GameNameAllowed(name)) return std::nullopt;
  return NewGameRecord(name);
}

CreationResult PlaceGame(const GameContext& ctx, GameRecord draft) {
  // The registry decides the number under its exclusive open; 0 means
  // another node filled the last place meanwhile.
  const int number = CreateGameRecordPlace(ctx, draft);
  if (number == 0) return {CreationOutcome::kGameLimit, 0, draft};
  return {CreationOutcome::kCreated, number, draft};
}

CreationResult StartNewGame(const GameContext& ctx, std::string_view typedName,
                            std::span<const CustomSetting> settings) {
  // Only an early look: PlaceGame can still answer kGameLimit if the last place goes meanwhile.
  if (GameLimitReached(ctx)) return {CreationOutcome::kGameLimit, 0, {}};
  std::optional<GameRecord> draft = DraftGame(typedName);
  if (!draft) return {CreationOutcome::kNameNotAllowed, 0, {}};
  for (const CustomSetting& s : settings) {
    // Each setting is judged against the draft with the earlier ones already in it, and a refusal
    // returns the draft as far as it got.
    if (!GameSettingAllowed(s.setting, s.value, *draft)) return {CreationOutcome::kSettingNotAllowed, 0, *draft};
    SetGameSetting(*draft, s.setting, s.value);
  }
  return PlaceGame(ctx, *draft);
}
