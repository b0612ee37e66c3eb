// Starting a new game from the lobby: the limit of games, the name, the
// settings of a custom game and the registry place, each checked and carried
// out here; the creation screens ask and draw, and show the refusals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "data/game_context.h"
#include "data/new_game.h"

enum class CreationOutcome {
  kCreated,
  kGameLimit,          // every place of the registry holds a game
  kNameNotAllowed,     // see GameNameAllowed
  kSettingNotAllowed,  // a custom setting outside its range or off its steps
};

struct CreationResult {
  CreationOutcome outcome = CreationOutcome::kCreated;
  int game = 0;       // the new game's number when created
  GameRecord record;  // the game as it was placed (start date, state)
};

// True when every place for a game holds one, so no game can be started.
bool GameLimitReached(const GameContext& ctx);

// A new game's record from its name as typed: the stored form of the name
// with the default settings. Empty when the name may not name a game.
std::optional<GameRecord> DraftGame(std::string_view typedName);

// Places a drafted game in the registry (the lowest free place, else the
// end) with its start date and first auction. Refused with GameLimit when
// the last place was taken since the limit was looked at.
CreationResult PlaceGame(const GameContext& ctx, GameRecord draft);

// A setting of a custom game, applied in the order given (the protection's
// limit is the last turn set before it).
struct CustomSetting {
  GameSetting setting;
  int32_t value;
};

// The whole creation in one step, for a caller without the creation screens
// (a script, a tool): the limit, the name, the settings (none: a default
// game) and the place. Nothing is written when it is refused.
CreationResult StartNewGame(const GameContext& ctx, std::string_view typedName,
                            std::span<const CustomSetting> settings = {});
