// Attack resolution: the missile launches and troop landings queued in
// ATTACK<n>.DAT during the turn, resolved in queue order against the planets as
// the earlier records left them; the queue file is erased afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"
#include "turn/driver.h"

// Resolves and erases the queue of the turn's game (when it exists).
void ResolveAttacks(GameTurn& turn);
// One queued record: finds both planets by name (a record naming a planet that
// is not in the game is passed over), resolves it and stores the target.
void ResolveAttackRecord(GameTurn& turn, const AttackRecord& attack);

// The record index of the planet of that name: the last list position of the
// game that holds it; -1 when none does.
int FindPlanetIndex(const GameRecord& game, std::string_view planetName);

// The parts of a resolution, on the two planets in memory (their news go to
// the context's game). The caller stores the target; `attackerNews` is set
// when an item went to the attacker.
void ResolveLaunch(const GameContext& ctx, PlanetRecord& target, PlanetRecord& attacker, int32_t count,
                   bool& attackerNews);
void ApplyHit(const GameContext& ctx, PlanetRecord& target, PlanetRecord& attacker);
void Distribute(PlanetRecord& target, int64_t deaths);
void ResolveLanding(GameTurn& turn, PlanetRecord& target, PlanetRecord& attacker, int32_t count,
                    bool& attackerNews);
// The target's new owner, in the planet and in the game record's lists
// (turn.registryChanged then).
void TakeOver(GameTurn& turn, PlanetRecord& target, const PlanetRecord& attacker);

// One round of a landing's battle (the target's army level raised to 5, both
// sides' losses, the militia when the defenders fell for the first time).
// True when the round changed anything.
struct BattleState {
  int64_t sent = 0;          // attacking troops still fighting
  bool militiaRose = false;  // the people rose once in this battle
  // Balanced rules: kBalancedMilitiaPercent of the people rise (classic 4 %).
  bool balanced = false;
};
bool FightBattleRound(PlanetRecord& target, PlanetRecord& attacker, BattleState& battle);

// The battle factor in percent for a draw of 1 to 10.
int32_t BattleFactor(int32_t draw);
// Chance in percent that one of the target's turrets fires.
int32_t TurretFireChance(const PlanetRecord& target, const PlanetRecord& attacker);
