// Attack resolution: the missile launches and troop landings queued in
// ATTACK<n>.DAT during the turn, resolved in queue order against the planets as
// the earlier records left them; the queue file is erased afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"

// Resolves and erases the queue of the current game (when it exists).
void ResolveAttacks();
// One queued record: finds both planets by name (a record naming a planet that
// is not in the game is passed over), resolves it and stores the target.
void ResolveAttackRecord(const AttackRecord& attack);

// The record index of the planet of that name: the last list position that
// holds it; -1 when none does.
int FindPlanetIndex(std::string_view planetName);

// The parts of a resolution, on the two planets in memory. The caller stores
// the target; `attackerNews` is set when an item went to the attacker.
void ResolveLaunch(PlanetRecord& target, PlanetRecord& attacker, int32_t count, bool& attackerNews);
void ApplyHit(PlanetRecord& target, PlanetRecord& attacker);
void Distribute(PlanetRecord& target, int64_t deaths);
void ResolveLanding(PlanetRecord& target, PlanetRecord& attacker, int32_t count, bool& attackerNews);
void TakeOver(PlanetRecord& target, const PlanetRecord& attacker);

// One round of a landing's battle (the target's army level raised to 5, both
// sides' losses, the militia when the defenders fell for the first time).
// True when the round changed anything.
struct BattleState {
  int64_t sent = 0;          // attacking troops still fighting
  bool militiaRose = false;  // the people rose once in this battle
};
bool FightBattleRound(PlanetRecord& target, PlanetRecord& attacker, BattleState& battle);

// The battle factor in percent for a draw of 1 to 10.
int32_t BattleFactor(int32_t draw);
// Chance in percent that one of the target's turrets fires.
int32_t TurretFireChance(const PlanetRecord& target, const PlanetRecord& attacker);
