/*
 * Tells a planet about attacks made on it. NoteFailedAttempt only counts a failure in
 * ctx.failedAttempts; ReportFailedAttempts later takes the whole list, loads each target, writes
 * one news item per entry and stores the target's record. A successful bombing bypasses the list:
 * BombingLossNews writes its item directly and leaves storing the target to the caller.
 */
#include "rules/attack_news.h"

#include <array>
#include <string>
#include <vector>

#include "data/game_action.h"
#include "data/news_items.h"
#include "data/planets.h"
#include "runtime/enum_table.h"
#include "runtime/invariant.h"

namespace {

// Per kind: the subject, and what was tried, in two lines.
struct AttemptText {
  AttemptKind kind;
  std::string_view subject;
  // `tried` starts with a space because it is joined to the count: three failed bombings give "3
  // attempts to bomb your people", with "from the air." on the next line.
  std::string_view tried, triedEnd;
};

constexpr EnumTable<AttemptKind, AttemptText> kTexts = {{
    {AttemptKind::kBombing, "Bombing!", " to bomb your people", "from the air."},
    {AttemptKind::kBioWarfare, "Espionage!", " to spread a disease", "among your people."},
    {AttemptKind::kLowerContentment, "Espionage!", " to stir up unrest", "among your people."},
    {AttemptKind::kIntercept, "Espionage!", " to intercept your", "planetary transmissions."},
    {AttemptKind::kJam, "Espionage!", " to jam your", "planetary transmissions."},
}};

static_assert(RowsFollowTheEnum<AttemptKind>(kTexts), "every kind of attempt has its news text, in the enum's order");

const AttemptText& TextOf(AttemptKind kind) { return RowOf(kTexts, kind); }

void FailedAttemptsNews(const GameContext& ctx, PlanetRecord& target, const FailedAttempts& failed) {
  const AttemptKind kind = AttemptOfNumber(failed.kind);
  const AttemptText& text = TextOf(kind);
  const bool bombing = kind == AttemptKind::kBombing;
  const std::string count =
      std::to_string(failed.count) + (failed.count == 1 ? " attempt" : " attempts");
  WriteTurnNews(ctx, target, text.subject,
                {{4, bombing ? "    Your planets air defenses turned back" : "    Your planets security forces foiled"},
                 {5, count + std::string(text.tried)},
                 {6, std::string(text.triedEnd)},
                 {8, bombing ? "    The bombers were tracked back to the" : "    The agents were traced back to the"},
                 {9, "planet " + NamedInNews(failed.attacker, true) + "."}});
}

}  // namespace

AttemptKind AttemptOfNumber(int number) {
  // Checked before the cast: 0 to 4 are kinds, while a negative number or kCount's own 5 is
  // refused.
  if (number < 0 || number >= AttemptNumber(AttemptKind::kCount)) InvariantBroken("a failed attempt of no known kind");
  return static_cast<AttemptKind>(number);
}

void NoteFailedAttempt(GameContext& ctx, AttemptKind kind, std::string_view targetName) {
  const std::string_view attacker = ctx.planet.planetName.view();
  const int number = AttemptNumber(kind);
  // Kind, attacker and target must all match, so two failed jams and one failed bombing of the
  // same planet make two entries, with counts 2 and 1.
  for (FailedAttempts& f : ctx.failedAttempts)
    if (f.kind == number && f.attacker == attacker && f.target == targetName) {
      ++f.count;
      return;
    }
  ctx.failedAttempts.push_back({number, std::string(attacker), std::string(targetName), 1});
}

void ReportFailedAttempts(GameContext& ctx) {
  std::vector<FailedAttempts> noted;
  // The swap empties the context's list before anything is written, so a second call does not
  // report the same attempts again.
  noted.swap(ctx.failedAttempts);
  // Each target's news with its News flag.
  ActionScope action(ctx);
  for (const FailedAttempts& failed : noted) {
    const int slot = FindPlanetSlot(ctx.record, failed.target);
    // A target that is not listed, or has no stored record, is passed over and its note is
    // dropped.
    if (slot < 0 || slot >= PlanetRecordCount(ctx)) continue;
    // Loaded anew for each entry, because one target may have several and each must build on the
    // record the previous one stored.
    PlanetRecord target = LoadPlanet(ctx, slot);
    FailedAttemptsNews(ctx, target, failed);
    WritePlanetRecord(ctx, slot, target);
  }
  action.Commit();
}

void BombingLossNews(const GameContext& ctx, PlanetRecord& target, int32_t killed, const PlanetRecord& attacker) {
  WriteTurnNews(ctx, target, "Bombing!",
                {{4, "    Enemy bombers broke through your"},
                 {5, "planets air defenses and struck your cities."},
                 {6, "A total of " + std::to_string(killed) + " people were killed."},
                 {8, "    The bombers were tracked back to the"},
                 {9, "planet " + NamedInNews(attacker.planetName.view(), true) + "."},
                 {10, "Your people cry out for revenge."}});
}
