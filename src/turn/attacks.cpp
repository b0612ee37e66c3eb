#include "turn/attacks.h"

#include <algorithm>
#include <string>

#include "data/attacks.h"
#include "data/computer_mark.h"
#include "data/game_options.h"
#include "data/planets.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "turn/arithmetic.h"
#include "turn/console.h"
#include "turn/driver.h"
#include "turn/turn_news.h"

namespace {

constexpr int32_t kBattleFactors[10] = {15, 20, 20, 25, 30, 30, 35, 35, 40, 50};

void ConsoleLine(const std::string& text) { DoorWrite(text, true); }

std::string Pair(const PlanetRecord& target, const PlanetRecord& attacker) {
  return ConsoleName(target.planetName.view()) + " from " + ConsoleName(attacker.planetName.view());
}

// One missile against the target's ABMs: one ABM fires up to three shots and is
// used up when its first shot misses. True when the missile got through.
bool MissileGetsThrough(PlanetRecord& target) {
  if (target.abms <= 0) return true;
  const int32_t toBeat = target.militaryTech / 5 + 20;
  for (int shot = 1; shot <= 3; ++shot) {
    if (Random(100) + 1 < toBeat) return false;
    if (shot == 1) target.abms -= 1;
  }
  return true;
}

// Reads the attacker's stored record and sets its news flag alone.
void FlagAttackerNews(const GameContext& ctx, int attackerIndex) {
  PlanetRecord stored = LoadPlanet(ctx, attackerIndex);
  stored.newNewsFlag = 1;
  WritePlanetRecord(ctx, attackerIndex, stored);
}

}  // namespace

bool FightBattleRound(PlanetRecord& t, PlanetRecord& attacker, BattleState& battle) {
  const int64_t sentBefore = battle.sent;
  const int32_t troopsBefore = t.troops;
  if (t.armyLevel < 5) t.armyLevel = 5;
  // (a negative count or level of a damaged file is no strength at all, so a
  // round never adds troops to either side)
  const int64_t defence = std::max<int64_t>(0, int64_t{t.armyLevel} * t.troops / 100);
  const int64_t attack = std::max<int64_t>(0, battle.sent * attacker.armyLevel / 100);
  const int32_t f1 = BattleFactor(Random(10) + 1);
  const int32_t f2 = BattleFactor(Random(10) + 1);
  battle.sent = std::max<int64_t>(0, battle.sent - f1 * defence / 100);
  Store(t.troops, std::max<int64_t>(0, t.troops - f2 * attack / 100));
  bool rose = false;
  if (t.troops == 0 && !battle.militiaRose) {
    // The people rise; against a militia the attackers fight as raw troops.
    battle.militiaRose = true;
    rose = true;
    attacker.armyLevel = 5;
    const int64_t militia = int64_t{t.population} * (battle.balanced ? kBalancedMilitiaPercent : 4) / 100;
    Store(t.troops, militia);
    AddTo(t.population, -militia);
  }
  return rose || battle.sent != sentBefore || t.troops != troopsBefore;
}

int32_t BattleFactor(int32_t draw) { return kBattleFactors[std::clamp(draw, 1, 10) - 1]; }

int32_t TurretFireChance(const PlanetRecord& target, const PlanetRecord& attacker) {
  return std::clamp(attacker.militaryTech + 15 - target.militaryTech, 5, 90);
}

int FindPlanetIndex(const GameRecord& game, std::string_view planetName) {
  for (int k = PlanetsListed(game) - 1; k >= 0; --k)
    if (game.planetNames[static_cast<size_t>(k)].view() == planetName) return k;
  return -1;
}

void Distribute(PlanetRecord& t, int64_t deaths) {
  const int64_t total = int64_t{t.population} + t.diseasedPop;
  if (total == 0) return;
  int64_t healthy = MulDiv(deaths, t.population, total);
  int64_t sick = MulDiv(deaths, t.diseasedPop, total);
  healthy = std::min<int64_t>(healthy, t.population);
  sick = std::min<int64_t>(sick, t.diseasedPop);
  AddTo(t.population, -healthy);
  AddTo(t.diseasedPop, -sick);
}

void ApplyHit(const GameContext& ctx, PlanetRecord& t, PlanetRecord& attacker) {
  const int64_t people = int64_t{t.population} + t.diseasedPop;
  int64_t killed = Random(static_cast<int32_t>(std::min<int64_t>(people / 10, INT32_MAX))) + 350;
  // (balanced rules: a strike takes a share of the people, never a whole planet)
  if (BalancedRules(ctx.record)) killed = std::min(killed, people * kBalancedStrikePercent / 100);
  killed = std::min(killed, people);
  if (int64_t{t.troops} * 10 > t.population) {
    const int64_t troopShare = killed / 10;
    const int64_t peopleShare = killed * 9 / 10;
    Distribute(t, peopleShare);
    const int64_t troopsKilled = troopShare / 10 + Random(static_cast<int32_t>(troopShare));
    Store(t.troops, std::max<int64_t>(0, t.troops - troopsKilled));
  } else {
    Distribute(t, killed);
  }
  IpbmStruckNews(ctx, attacker, static_cast<int32_t>(killed));
  PlanetRockedNews(ctx, t, static_cast<int32_t>(killed), attacker);
}

void ResolveLaunch(const GameContext& ctx, PlanetRecord& t, PlanetRecord& attacker, int32_t count,
                   bool& attackerNews) {
  bool anyHit = false;
  for (int32_t missile = 0; missile < count; ++missile) {
    if (!MissileGetsThrough(t)) continue;
    anyHit = true;
    ConsoleLine(std::string(kBrightWhite) + "An IPBM hit " + Pair(t, attacker));
    ApplyHit(ctx, t, attacker);
    attackerNews = true;
  }
  if (!anyHit) {
    IpbmsShotDownNews(ctx, attacker);
    attackerNews = true;
    MissilesDestroyedNews(ctx, t, count, attacker);
  }
}

// Before a take-over: the conquered planet (in memory, written back with the
// attack) and every other planet that carries its owner's alias (stored with
// their news flag) learn who took it.
void TellTheConquered(const GameContext& ctx, PlanetRecord& t, const PlanetRecord& attacker) {
  const int targetIndex = FindPlanetIndex(ctx.record, t.planetName.view());
  ConqueredNews(ctx, t, t, attacker);
  for (int k = 0; k < PlanetsListed(ctx.record); ++k) {
    if (k == targetIndex) continue;
    PlanetRecord other = LoadPlanet(ctx, k);
    if (other.leaderAlias.view() != t.leaderAlias.view()) continue;
    ConqueredNews(ctx, other, t, attacker);
    WritePlanetRecord(ctx, k, other);
  }
}

void TakeOver(GameTurn& turn, PlanetRecord& t, const PlanetRecord& attacker) {
  t.leaderAlias = attacker.leaderAlias.view();
  t.userName = attacker.userName.view();
  // The planet is its conqueror's now: a computer empire's (played by it from
  // now on) or a caller's, never a caretaker's.
  ComputerMark mark = MarkOf(attacker);
  mark.caretaken = false;
  SetMark(t, mark);
  GameRecord& game = turn.ctx.record;
  for (int k = 0; k < PlanetsListed(game); ++k) {
    const size_t i = static_cast<size_t>(k);
    if (game.planetNames[i].view() != t.planetName.view()) continue;
    game.userNames[i] = attacker.userName.view();
    game.aliases[i] = attacker.leaderAlias.view();
    turn.registryChanged = true;
    break;
  }
}

namespace {

// The troops of a landing the target's turrets (ATTs) kill before the battle,
// at most all of them.
int64_t KilledByTurrets(const PlanetRecord& t, const PlanetRecord& attacker, int32_t count) {
  int64_t killed = 0;
  if (t.atts <= 0) return killed;
  const int32_t chance = TurretFireChance(t, attacker);
  for (int turret = 0; turret < t.atts; ++turret) {
    if (Random(100) + 1 > chance) continue;
    const int64_t kill = Random(count / 10) + 150;
    killed = killed + kill > count ? count : killed + kill;
  }
  return killed;
}

// The battle's rounds until one side is gone or neither can hurt the other.
BattleState FightBattle(PlanetRecord& t, PlanetRecord& attacker, int64_t sent, bool balanced) {
  BattleState battle;
  battle.sent = sent;
  battle.balanced = balanced;
  // Every round after the first that does not end the battle takes at least
  // one troop from one side or raises the militia, so this many rounds are
  // always enough.
  const int64_t roundBound =
      2 + std::max<int64_t>(0, sent) + std::max<int32_t>(0, t.troops) + std::max<int64_t>(0, t.population) / 25;
  for (int64_t round = 1;; ++round) {
    Invariant(round <= roundBound, "a landing battle ran past its bound of rounds");
    const bool changed = FightBattleRound(t, attacker, battle);
    if (t.troops == 0 || battle.sent == 0) break;
    if (!changed) {
      // Neither side can hurt the other: the landing is repelled, and the
      // forces still on the ground are lost, as both sides' news tell.
      ConsoleLine("The battle came to a standstill.");
      battle.sent = 0;
      break;
    }
  }
  return battle;
}

}  // namespace

void ResolveLanding(GameTurn& turn, PlanetRecord& t, PlanetRecord& attacker, int32_t count,
                    bool& attackerNews) {
  const GameContext& ctx = turn.ctx;
  const int64_t killedByAtts = KilledByTurrets(t, attacker, count);
  DoorWrite("", true);
  ConsoleLine(std::string(kBrightWhite) + "Incoming Troops to " + Pair(t, attacker));
  ConsoleLine("ATTs killed " + std::to_string(killedByAtts) + " troops.");
  const BattleState battle = FightBattle(t, attacker, count - killedByAtts, BalancedRules(ctx.record));
  const int64_t sent = battle.sent;

  if (battle.militiaRose) {  // the militia's survivors go home
    AddTo(t.population, t.troops);
    t.troops = 0;
  }
  if (sent == 0) {
    ConsoleLine("Attack was repelled!");
    TroopsRepelledNews(ctx, t, count, t.atts, static_cast<int32_t>(killedByAtts), attacker, battle.militiaRose);
    TroopsDefeatedNews(ctx, attacker, t);
  } else {
    Store(t.troops, sent);
    t.armyLevel = attacker.armyLevel;
    ConsoleLine("Attack was successful!");
    TakeOverNews(ctx, attacker, t);
    TellTheConquered(ctx, t, attacker);
    TakeOver(turn, t, attacker);
  }
  attackerNews = true;
}

void ResolveAttackRecord(GameTurn& turn, const AttackRecord& attack) {
  const GameContext& ctx = turn.ctx;
  const int targetIndex = FindPlanetIndex(ctx.record, attack.targetName.view());
  const int attackerIndex = FindPlanetIndex(ctx.record, attack.attackerName.view());
  if (targetIndex < 0 || attackerIndex < 0) return;
  PlanetRecord target = LoadPlanet(ctx, targetIndex);
  PlanetRecord attacker = LoadPlanet(ctx, attackerIndex);
  bool attackerNews = false;
  if (attack.kind == kAttackLaunch)
    ResolveLaunch(ctx, target, attacker, attack.count, attackerNews);
  else if (attack.kind == kAttackLanding)
    ResolveLanding(turn, target, attacker, attack.count, attackerNews);
  else
    return;
  WritePlanetRecord(ctx, targetIndex, target);
  if (attackerNews) FlagAttackerNews(ctx, attackerIndex);
}

// The queue file is closed while each record is resolved, and erased after the last.
void ResolveAttacks(GameTurn& turn) {
  ReadAndClearAttacks(turn.ctx, [&turn](const AttackRecord& attack) { ResolveAttackRecord(turn, attack); });
}
