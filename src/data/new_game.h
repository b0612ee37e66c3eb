// A new game: its default record, the ranges of its settings and its creation
// (the registry place and the first auction). The lobby's creation screens and
// the sysop's tool both create games through here, so both follow one rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

constexpr int kGameNameMinimum = 5;
constexpr int kGameNameMaximum = 20;  // the capacity of gameName

// The settings of a custom game, in the order the lobby asks for them (the
// rules: 0 classic, 1 balanced; the caretakers' turns: 0 none).
enum class GameSetting { StartingMoney, LastTurn, Protection, MinPlayers, Rules, Caretakers };

struct GameSettingRange {
  int32_t low, high, step;  // values are low + k * step
};

// The turns of protection reach at most the game's last turn (GameSettingHigh).
constexpr std::array<GameSettingRange, 6> kGameSettingRanges = {{
    {1000, 1000000, 1000},
    {2, 999, 1},
    {1, 999, 1},
    {1, kMaxPlanets, 1},
    {0, 1, 1},
    {0, 99, 1},
}};

const GameSettingRange& RangeOf(GameSetting setting);
// The highest value a setting may take in `game` (protection: its last turn).
int32_t GameSettingHigh(GameSetting setting, const GameRecord& game);
int32_t GameSettingValue(const GameRecord& game, GameSetting setting);
void SetGameSetting(GameRecord& game, GameSetting setting, int32_t value);
// Whether a value lies in the setting's range for `game` and on its steps.
bool GameSettingAllowed(GameSetting setting, int32_t value, const GameRecord& game);

// The name as stored: its first letter upper-cased, otherwise as typed.
std::string StoredGameName(std::string_view typed);
// Whether a name may name a game: 5 to 20 characters that line input takes
// (printable ASCII, the code page's letters, currency signs and Greek).
bool GameNameAllowed(std::string_view name);

// A record with the name and the default settings of a new game.
GameRecord NewGameRecord(std::string_view name);

// Places the game in the registry of the context's directory (the lowest free
// place, else the end), stamps its start date and writes its first auction.
// Returns the game's number, or 0 when every place holds a game (nothing is
// written then).
int CreateGameRecordPlace(const GameContext& ctx, GameRecord& game);

// Writes the first auction of the context's game, a random lot that ends on
// turn + 1.
void CreateAuction(const GameContext& ctx, int16_t turn);
