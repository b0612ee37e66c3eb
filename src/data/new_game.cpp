/*
 * Builds a game record with default settings, checks and changes those settings, and enters the
 * finished record in the registry with its first auction. Limits come from one table, except that
 * protection is also bounded by the last turn held in the record itself. Setting a value does not
 * check it, so GameSettingAllowed has to be asked beforehand. CreateGameRecordPlace comes last,
 * once name and settings are final, because it stores the record as it then stands.
 */
#include "data/new_game.h"

#include <algorithm>
#include <cctype>

#include "data/auction.h"
#include "data/game_options.h"
#include "data/games.h"
#include "data/season.h"
#include "platform/cp437.h"
#include "runtime/invariant.h"

namespace {

// The settings of every new game.
constexpr int32_t kDefaultStartingCredits = 10000;
constexpr int16_t kDefaultProtectionTurns = 20;
constexpr int16_t kFirstTurn = 1;
constexpr int16_t kDefaultLastTurn = 40;
constexpr int16_t kDefaultMinPlayers = 6;
constexpr std::string_view kUnusedEntry = "********************";

}  // namespace

const GameSettingRange& RangeOf(GameSetting setting) {
  // The enum value is the index, so the table's rows must stay in the order of GameSetting.
  return kGameSettingRanges[static_cast<size_t>(setting)];
}

int32_t GameSettingHigh(GameSetting setting, const GameRecord& game) {
  const int32_t high = RangeOf(setting).high;
  // With a last turn of 40 protection may reach 40, not 999. The last turn therefore has to be set
  // before a protection value is checked.
  if (setting == GameSetting::Protection) return std::min<int32_t>(high, game.lastTurnOfGame);
  return high;
}

int32_t GameSettingValue(const GameRecord& game, GameSetting setting) {
  switch (setting) {
    case GameSetting::StartingMoney: return game.startingCredits;
    case GameSetting::LastTurn: return game.lastTurnOfGame;
    case GameSetting::Protection: return game.protectionTurns;
    case GameSetting::MinPlayers: return game.minPlayers;
    case GameSetting::Rules: return static_cast<int32_t>(RulesOf(game));
    case GameSetting::Caretakers: return CaretakerTurns(game);
  }
  InvariantBroken("a game setting outside the four");
}

void SetGameSetting(GameRecord& game, GameSetting setting, int32_t value) {
  switch (setting) {
    case GameSetting::StartingMoney: game.startingCredits = value; break;
    case GameSetting::LastTurn: game.lastTurnOfGame = static_cast<int16_t>(value); break;
    // The narrowing casts here lose nothing for values within the table's ranges, which end at 999
    // for turns.
    case GameSetting::Protection: game.protectionTurns = static_cast<int16_t>(value); break;
    case GameSetting::MinPlayers: game.minPlayers = static_cast<int16_t>(value); break;
    // Any value other than 1 selects the classic rules.
    case GameSetting::Rules: SetRules(game, value == 1 ? GameRules::kBalanced : GameRules::kClassic); break;
    case GameSetting::Caretakers: SetCaretakerTurns(game, value); break;
  }
}

bool GameSettingAllowed(GameSetting setting, int32_t value, const GameRecord& game) {
  const GameSettingRange& r = RangeOf(setting);
  // Steps count from the low end: starting money of 3000 passes, as 2000 divides by 1000, but 2500
  // leaves 500 and is refused.
  return value >= r.low && value <= GameSettingHigh(setting, game) && (value - r.low) % r.step == 0;
}

std::string StoredGameName(std::string_view typed) {
  std::string name(typed);
  // Code page 437 letters above 127 may be negative as plain char, which toupper must not be
  // given; hence the unsigned cast.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

bool GameNameAllowed(std::string_view name) {
  if (name.size() < static_cast<size_t>(kGameNameMinimum) || name.size() > static_cast<size_t>(kGameNameMaximum))
    return false;
  for (char c : name)
    if (!platform::LineInputCharacter(static_cast<uint8_t>(c))) return false;
  return true;
}

GameRecord NewGameRecord(std::string_view name) {
  GameRecord game;
  game.gameName = name;
  game.startingCredits = kDefaultStartingCredits;
  game.protectionTurns = kDefaultProtectionTurns;
  game.turn = kFirstTurn;
  game.lastTurnOfGame = kDefaultLastTurn;
  game.playerCount = 0;
  game.minPlayers = kDefaultMinPlayers;
  // Every slot is filled although playerCount is 0, so no entry is left without the unused marker.
  for (int i = 0; i < kMaxPlanets; ++i) {
    game.userNames[i] = kUnusedEntry;
    game.planetNames[i] = kUnusedEntry;
    game.aliases[i] = "";
    game.reservedSlots[i] = 0;
  }
  return game;
}

int CreateGameRecordPlace(const GameContext& ctx, GameRecord& game) {
  // State and date go in before AppendGame so that the stored record carries them. The caller's
  // record keeps both even when 0 is returned.
  SetGameState(game, GameState::Open);
  SetGameStartDate(game, TodaysDate());
  const int n = AppendGame(ctx, game);
  if (n > 0) {
    // The auction belongs to the new game, so it needs a context made from the number just
    // assigned.
    const GameContext created = ContextOfGame(ctx, n);
    if (BalancedRules(game))
      WriteAuction(created, DrawBalancedLot(game.turn));
    else
      CreateAuction(created, game.turn);
  }
  return n;
}

// Draws the same kind of lot whatever the game's rules; balanced games get theirs directly in
// CreateGameRecordPlace.
void CreateAuction(const GameContext& ctx, int16_t turn) { WriteAuction(ctx, DrawAuctionLot(turn)); }
