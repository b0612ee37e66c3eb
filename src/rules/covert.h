// The covert rules: secret operations against another planet of the game,
// each taking effect at once on the target's records: biological warfare,
// lowering contentment, intercepting and jamming its messages. The targets
// are chosen as for the military attacks (rules/military.h); the game's
// protection does not hold them off.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"

// kCount is the number of kinds, not a kind: the tables over the kinds are
// sized by it (runtime/enum_table.h).
enum class CovertKind { kBioWarfare, kLowerContentment, kIntercept, kJam, kCount };

// The price of one attempt.
int32_t CovertPrice(CovertKind kind);
// Chance of success of an operation of this kind by `own` against the target.
int32_t CovertChance(CovertKind kind, const PlanetRecord& own, const PlanetRecord& target);

// Whether the planet can pay for an operation on entering it. Only the entry
// is checked: attempts are charged even when they take the credits below 0.
bool CanAffordCovert(const GameContext& ctx, CovertKind kind);

enum class CovertOutcome {
  kSucceeded,
  kNothingToRead,  // an intercept drawn a success with no message to show: paid, ends the operation
  kFailed,
  kNoTarget,       // ctx.other is not another planet of the game
};
struct CovertResult {
  CovertOutcome outcome = CovertOutcome::kNoTarget;
  int32_t chance = 0;    // of the attempt made
  int32_t diseased = 0;  // biological warfare: the people who fell ill
};
// One attempt against ctx.other: the price paid, one draw against the chance;
// a success changes the target's records at once (an intercept leaves them as
// they are: its messages are for the screen to show), a failure is noted for
// the target's news.
CovertResult TryCovertOperation(GameContext& ctx, CovertKind kind);

// Message-file steps of jamming and intercepting: the messages addressed to
// the planet, and the jam, which marks every one of them deleted (read or
// held) and clears the planet's Messages flag in its stored record.
int32_t CountMessagesFor(const GameContext& ctx, std::string_view planetName);
void JamPlanet(GameContext& ctx, std::string_view targetName);
