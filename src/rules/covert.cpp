/*
 * Carries out one secret operation by ctx.planet against ctx.other, which must be chosen
 * beforehand. TryCovertOperation takes the price, draws once against CovertChance, and then either
 * notes the failure for the target's news or applies the effect and stores the paying planet
 * within one action. After a failure the charge and the note are only in the context; nothing is
 * stored here.
 */
#include "rules/covert.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/field_limits.h"
#include "data/game_action.h"
#include "data/messages.h"
#include "data/planets.h"
#include "rules/attack_news.h"
#include "rules/military.h"
#include "runtime/enum_table.h"
#include "runtime/invariant.h"
#include "runtime/random.h"

namespace {

struct Rule {
  CovertKind kind;
  int32_t price;
  AttemptKind reportedAs;  // how the target's news reports a failed attempt
};

constexpr EnumTable<CovertKind, Rule> kRules = {{
    {CovertKind::kBioWarfare, 2500, AttemptKind::kBioWarfare},
    {CovertKind::kLowerContentment, 1250, AttemptKind::kLowerContentment},
    {CovertKind::kIntercept, 1500, AttemptKind::kIntercept},
    {CovertKind::kJam, 1000, AttemptKind::kJam},
}};

static_assert(RowsFollowTheEnum<CovertKind>(kRules), "every covert operation has its rule, in the enum's order");

const Rule& RuleOf(CovertKind kind) { return RowOf(kRules, kind); }

// Only people who are there fall ill, and no more than the field holds.
int32_t SpreadDisease(const GameContext& ctx, PlanetRecord& target, int32_t chance, int32_t r) {
  // This runs only when r is at most the chance, so the bracketed part is at least 1 and a lower
  // draw strikes harder: chance 40 with r 10 gives 31 plus the Random(50) draw, before the limits.
  // A negative population counts as 0.
  const int32_t ill = static_cast<int32_t>(std::min<int64_t>(
      {(chance - r + 1) + Random(50), std::max<int32_t>(target.population, 0), Headroom(target.diseasedPop)}));
  // The same number leaves one field and enters the other, so the two together keep their sum.
  target.population -= ill;
  target.diseasedPop += ill;
  SavePlanet(ctx, target);
  return ill;
}

void StirUpUnrest(const GameContext& ctx, PlanetRecord& target) {
  // The subtraction is done in 64 bits and held to the field's range before it is stored, so a
  // very low contentment cannot wrap round.
  target.contentment = HeldInField<int16_t>(int64_t{target.contentment} - (Random(3) + 1));
  SavePlanet(ctx, target);
}

}  // namespace

int32_t CovertPrice(CovertKind kind) { return RuleOf(kind).price; }

int32_t CovertChance(CovertKind kind, const PlanetRecord& own, const PlanetRecord& target) {
  const int32_t ownGeneral = own.generalTech, ownMilitary = own.militaryTech, ownMedical = own.medicalTech;
  const int32_t general = target.generalTech, military = target.militaryTech, medical = target.medicalTech;
  switch (kind) {
    case CovertKind::kBioWarfare:
      // The target's matching tech counts double. With general 15 and medical 10 on both sides,
      // the halves round down and the figures are 7 + 10 + 10 = 27 against 7 + 20 + 50 = 77.
      return ChanceOfSuccess(ownGeneral / 2 + ownMedical + 10, general / 2 + 2 * medical + 50);
    case CovertKind::kLowerContentment:
      return ChanceOfSuccess(ownGeneral + 10, 2 * general + 50);
    case CovertKind::kIntercept:
      return ChanceOfSuccess(ownGeneral / 2 + ownMilitary + 10, general / 2 + 2 * military + 50);
    case CovertKind::kJam:
      return ChanceOfSuccess(ownMilitary + 10, 2 * military + 50);
    case CovertKind::kCount:
      break;
  }
  InvariantBroken("a covert operation of no known kind");
}

bool CanAffordCovert(const GameContext& ctx, CovertKind kind) { return ctx.planet.credits >= CovertPrice(kind); }

CovertResult TryCovertOperation(GameContext& ctx, CovertKind kind) {
  CovertResult result;
  // Returns the default outcome, kNoTarget, before anything is charged or drawn.
  if (!IsTarget(ctx)) return result;
  const Rule& rule = RuleOf(kind);
  PlanetRecord& target = ctx.other;
  result.chance = CovertChance(kind, ctx.planet, target);
  ctx.planet.credits -= rule.price;
  const int32_t r = Random(100) + 1;
  // A draw equal to the chance still succeeds, so a chance of 30 wins on any r up to 30.
  if (r > result.chance) {
    result.outcome = CovertOutcome::kFailed;
    NoteFailedAttempt(ctx, rule.reportedAs, target.planetName.view());
    return result;
  }
  result.outcome = CovertOutcome::kSucceeded;
  // What the operation does to the target is stored with its price.
  ActionScope action(ctx);
  switch (kind) {
    case CovertKind::kBioWarfare:
      result.diseased = SpreadDisease(ctx, target, result.chance, r);
      break;
    case CovertKind::kLowerContentment:
      StirUpUnrest(ctx, target);
      break;
    case CovertKind::kIntercept:
      // Nothing to read counts as a success that shows nothing.
      if (CountMessagesFor(ctx, target.planetName.view()) <= 0) result.outcome = CovertOutcome::kNothingToRead;
      break;
    case CovertKind::kJam: {
      // The name is copied because JamPlanet assigns a freshly loaded record to ctx.other, the
      // very record this view points into.
      const std::string name(target.planetName.view());
      JamPlanet(ctx, name);
      break;
    }
    case CovertKind::kCount:  // RuleOf has refused it above
      break;
  }
  SavePlanet(ctx, ctx.planet);
  action.Commit();
  return result;
}

int32_t CountMessagesFor(const GameContext& ctx, std::string_view planetName) {
  int32_t count = 0;
  WalkMessages(ctx, planetName, [&](MessageRecord&, int64_t) {
    ++count;
    return true;
  });
  return count;
}

// Every message addressed to the target is deleted, read or held, in one walk
// over the file; then its Messages tab goes out.
void JamPlanet(GameContext& ctx, std::string_view targetName) {
  // With no messages to delete, the stored flag and ctx.other are left as they are.
  if (CountMessagesFor(ctx, targetName) == 0) return;
  WalkMessages(ctx, targetName, [&ctx](MessageRecord& record, int64_t index) {
    MarkMessageDeleted(ctx, record, index);
    return true;
  });
  const int slot = FindPlanetSlot(ctx.record, targetName);
  // For a name that is not listed the messages are already deleted by now; there is just no record
  // whose flag could be cleared.
  if (slot < 0) return;
  // The flag is cleared on the record as stored, so whatever ctx.other held before is replaced and
  // not written back.
  ctx.other = LoadPlanet(ctx, slot);
  ctx.other.newMessagesFlag = 0;
  SavePlanet(ctx, ctx.other);
}
