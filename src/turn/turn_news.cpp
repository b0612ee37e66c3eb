/*
 * Holds the wording of the turn's news. Each function builds one body, a list of line numbers with
 * their texts, and hands it to WriteTurnNews together with the planet that is to read it. Nothing
 * here checks whether the event took place: the caller picks the function and supplies the
 * figures. The recipient is passed as non-const because its news flag is set, while other planets
 * are only read for their names. Numbers may be skipped, as from 6 to 8 between paragraphs, and
 * that line then has no text.
 */
#include "turn/turn_news.h"

#include "data/messages.h"
#include "turn/console.h"

namespace {

// A planet name inside a text, in bright yellow; `more` when the line goes on
// after it, which switches back to bright white.
std::string Named(const PlanetRecord& planet, bool more) { return NamedInNews(planet.planetName.view(), more); }

// Takes int64_t so that the int32_t figures and the int16_t turn arithmetic go through one helper
// without narrowing.
std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

// Fixed text that says "next turn", so it is true only when sent on the last protected turn; the
// caller has to time it.
void TreatyEndsNews(const GameContext& ctx, PlanetRecord& recipient) {
  WriteTurnNews(ctx, recipient, "Treaty Ends!",
                {{4, "    This is the last turn protection! Your"},
                 {5, "advisors want to remind you that next turn"},
                 {6, "you will be vulnerable to attack."},
                 {8, "  It would be advisable to re-structure"},
                 {9, "your defenses and contemplate attack."}});
}

// With the record already at turn 13, the text speaks of turn 12's auction. Sent before the turn
// is advanced, it would name the wrong one.
void AuctionWinnerNews(const GameContext& ctx, PlanetRecord& recipient) {
  WriteTurnNews(ctx, recipient, "Auction Winner!",
                {{4, "    Congratulations!  You were lucky"},
                 {5, "enough to be the one who made the winning"},
                 {6, "bid on turn " + Num(ctx.record.turn - 1) + "s auction!"},
                 {8, "    The items you won have already been"},
                 {9, "added to your inventory."}});
}

// Reports deaths that have happened, dated to the turn just played like the auction's news. It
// shares its subject with LowFoodNews, so the subject alone does not tell the two apart.
void StarvationNews(const GameContext& ctx, PlanetRecord& recipient, int32_t starved) {
  WriteTurnNews(ctx, recipient, "Food Shortage!",
                {{4, "    On turn " + Num(ctx.record.turn - 1) + " there was a major food"},
                 {5, "shortage on your planet that caused severe"},
                 {6, "starvation.  " + Num(starved) + " people starved!"},
                 {8, "    Some rulers may not think too badly of"},
                 {9, "this, but your people are very unhappy.  If"},
                 {10, "this continues, there may be revolts!"}});
}

// The warning without deaths: food is what is left, not what is lacking, and no turn is named.
void LowFoodNews(const GameContext& ctx, PlanetRecord& recipient, int32_t food) {
  WriteTurnNews(ctx, recipient, "Food Shortage!",
                {{4, "    Your people would like to remind you"},
                 {5, "that you are getting low on food.  You only"},
                 {6, "have " + Num(food) + " units of food left!"},
                 {8, "    Be warned that your people will not"},
                 {9, "think to well of you if you let a large"},
                 {10, "number of them starve to death."}});
}

void FoodRunningOutNews(const GameContext& ctx, PlanetRecord& recipient, int32_t food, int32_t eats, int32_t lasts) {
  WriteTurnNews(ctx, recipient, "Food Running Out!",
                {{4, "    Your advisors have counted the food:"},
                 {5, "your people eat " + Num(eats) + " units a turn, and the"},
                 {6, Num(food) + " units you have left will last"},
                 {7, lasts == 0 ? "less than one turn!" : "only one more turn!"},
                 {9, "    Build food plants or buy food before"},
                 {10, "the next turn, or your people will starve."}});
}

// The 90% is plain text and no loan figure is read here, so if the level that triggers this
// warning changes, the wording must change with it.
void LoanWarningNews(const GameContext& ctx, PlanetRecord& recipient) {
  WriteTurnNews(ctx, recipient, "Your Loan",
                {{4, "    We at First Universe Bank would like"},
                 {5, "to remind you that your loan is getting"},
                 {6, "rather high. We require that you bring"},
                 {7, "your percentage of maximum down below 90%."},
                 {9, "    If your percentage rises too far,"},
                 {10, "we will be forced to repossess your"},
                 {11, "planet."}});
}

// The text speaks of one missile, so killed should be the toll of a single hit; a sum over several
// would misstate it. PlanetRockedNews tells the other side.
void IpbmStruckNews(const GameContext& ctx, PlanetRecord& attacker, int32_t killed) {
  WriteTurnNews(ctx, attacker, "Nukes!",
                {{4, "    Last turn one of your IPBMs struck"},
                 {5, "its target, avoiding ABM fire.  Unofficial"},
                 {6, "reports show that a total of " + Num(killed) + " people"},
                 {7, "were killed."},
                 {9, "    Your enemy was able to get a positive"},
                 {10, "confirmation on where the missiles were"},
                 {11, "launched from, so be expecting retaliation."}});
}

// Says that all missiles were lost, so it does not suit an attack in which one got through;
// IpbmStruckNews covers a hit.
void IpbmsShotDownNews(const GameContext& ctx, PlanetRecord& attacker) {
  WriteTurnNews(ctx, attacker, "Nukes!",
                {{4, "    Last turn all of your IPBMs were"},
                 {5, "shot down my enemy ABM fire.  The enemy"},
                 {6, "did get a positive confirmation on where"},
                 {7, "the missiles were launched from, so"},
                 {8, "expect some sort of retaliation from them."}});
}

// Only the target's name is used. Named gets true although just a full stop follows, so that the
// stop is back in bright white.
void TroopsDefeatedNews(const GameContext& ctx, PlanetRecord& attacker, const PlanetRecord& target) {
  WriteTurnNews(ctx, attacker, "Troops!",
                {{4, "    Last turn all of your troops were"},
                 {5, "defeated in an attack on the planet of"},
                 {6, Named(target, true) + "."},
                 {8, "  The enemy knows who we are, so expect"},
                 {9, "some sort of retaliation from them."}});
}

// The attacker's side of a conquest; ConqueredNews tells the losing side. It only announces the
// planet: changing its ruler is not done here.
void TakeOverNews(const GameContext& ctx, PlanetRecord& attacker, const PlanetRecord& target) {
  WriteTurnNews(ctx, attacker, "Take Over!",
                {{4, "    Last turn your troops were victorious!"},
                 {5, "You conquered and were able to take over"},
                 {6, "the planet " + Named(target, true) + "."},
                 {8, "  To get control of this planet, use the"},
                 {9, "[S]witch command under the Empire menu."}});
}

// One attacker is named for the whole count, so missiles from two planets need two items. The name
// ends the text, hence false: there is nothing after it to switch the colour back for.
void MissilesDestroyedNews(const GameContext& ctx, PlanetRecord& target, int32_t count, const PlanetRecord& attacker) {
  WriteTurnNews(ctx, target, "Nukes!",
                {{4, "    Your planets automatic defense systems"},
                 {5, "kicked in last turn when " + Num(count) + " IPBMs"},
                 {6, "were detected entering the atmosphere.  As"},
                 {7, "a result, your crack crew destroyed all"},
                 {8, "incoming missiles before they touched down."},
                 {9, "    After checking the recorded sensory"},
                 {10, "systems, it has been determined these missiles"},
                 {11, "were launched by " + Named(attacker, false)}});
}

void TroopsRepelledNews(const GameContext& ctx, PlanetRecord& target, int32_t landed, int32_t atts, int32_t killedByAtts,
                        const PlanetRecord& attacker, bool peopleFought) {
  WriteTurnNews(ctx, target, "Troops!",
                {{4, "    Your planets automatic defense systems"},
                 {5, "kicked in last turn when " + Num(landed) + " troops"},
                 {6, "landed on the planet.  Your " + Num(atts) + " ATTs"},
                 {7, "killed " + Num(killedByAtts) + " troops before they attacked."},
                 {8, peopleFought ? "Your people fought off the remaining forces." : "Your troops defeated remaining forces."},
                 {9, "    After checking the recorded sensory"},
                 {10, "systems, it has been determined these troops"},
                 {11, "were sent by " + Named(attacker, false)}});
}

// killed has no noun after it in the text. With ten digits that line reaches 47 columns, which
// leaves no room to add one.
void PlanetRockedNews(const GameContext& ctx, PlanetRecord& target, int32_t killed, const PlanetRecord& attacker) {
  WriteTurnNews(ctx, target, "Nukes!",
                {{4, "    Last turn, your planet was rocked by"},
                 {5, "a blast from an IPBM launched from the"},
                 {6, "planet " + Named(attacker, true) + "."},
                 {7, "    During this attack, " + Num(killed) + " were killed."},
                 {8, "Your people want a quick retalitory"},
                 {9, "strike launched against the planet that"},
                 {10, "is responcible for this death."}});
}

// recipient and conquered may be the same record: only the name is read from conquered, and the
// body is complete before WriteTurnNews touches the flag. The new ruler comes from the attacker's
// leaderAlias, not from the conquered planet, so the text does not depend on whether that record
// has changed hands yet.
void ConqueredNews(const GameContext& ctx, PlanetRecord& recipient, const PlanetRecord& conquered, const PlanetRecord& attacker) {
  WriteTurnNews(ctx, recipient, "Conquered!",
                {{4, "    Last turn enemy troops overran the"},
                 {5, "defenders of the planet " + Named(conquered, true) + "."},
                 {6, "The planet was taken over by troops sent"},
                 {7, "from the planet " + Named(attacker, true) + ", and it is now"},
                 {8, "ruled by " + NamedInNews(attacker.leaderAlias.view(), true) + "."},
                 {10, "  Your people on the other planets want"},
                 {11, "it back."}});
}
