/*
 * Runs the resources menu: raising technology, buying satellites, healing, raising contentment and
 * advertising for people. The actions draw on the content panel, read keys and let the Try
 * functions of the rules change ctx.planet. What a screen shows beyond its fixed text is held in a
 * small state (a step, an amount or a message) that the panel's view captures by value, so the
 * view is set again when that state changes. Technology has a cursor screen of its own, satellites
 * and healing ask one yes or no question, and the last two actions share ReadAmount.
 */
#include "menus/resources_menu.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/planets.h"
#include "data/records.h"
#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/cursor_menu.h"
#include "menus/food_figures.h"
#include "menus/menu_loop.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/resources.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

// A technology at its highest level (255) is refused where a lack of points
// would be, with its own message.

namespace {

constexpr char kBlockMark = '\xFE';  // code page 437, 254

std::string W(std::string_view s) { return Colored(color::kBrightWhite, s); }
std::string Y(std::string_view s) { return Colored(color::kBrightYellow, s); }
std::string R(std::string_view s) { return Colored(color::kBrightRed, s); }
std::string C(std::string_view s) { return Colored(color::kBrightCyan, s); }

// Reads keys until one of `keys` (upper case) comes.
char ReadOneOf(const GameContext& ctx, std::string_view keys) {
  for (;;) {
    // The key arrives in upper case, so a lower-case letter in `keys` could never match, and an
    // empty `keys` would keep this loop running for good.
    const char key = DoorReadUpperKey(*ctx.door);
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

struct TextLine {
  // The text is only viewed, not owned, so it must outlive the call; the lists in this menu hold
  // literals.
  int col, row;
  std::string_view text;
};

// Sends the colour once, ahead of the first line. It stays in force for plain text written
// straight afterwards, which DrawAdvertisingText uses for its rate.
void WriteLines(std::string_view colour, const std::vector<TextLine>& lines) {
  DoorWrite(colour, false);
  for (const TextLine& line : lines) WriteAt(line.col, line.row, line.text);
}

// ---- Advance Technology ----

struct TechnologyRow {
  std::string_view name;
  Technology tech;
  Field field;  // where the summary shows the level, and a raise rewrites it
};
// In the order of the cursor rows 9 to 12.
constexpr std::array<TechnologyRow, 4> kTechnologies = {{
    {"General", Technology::kGeneral, {16, 3, 3}},
    {"Military", Technology::kMilitary, {41, 3, 3}},
    {"Manufacturing", Technology::kManufacturing, {41, 4, 3}},
    {"Medical", Technology::kMedical, {16, 4, 3}},
}};
constexpr int kFirstTechRow = 9;
// Four rows, one for each entry of kTechnologies. Raise turns the row into an index without a
// check, so this range and the table must keep the same size.
constexpr int kLastTechRow = kFirstTechRow + 3;
// The points own the rest of their row.
constexpr Field kTechPointsField{29, 2, 3, 22};

// The technology screen with the planet's points and levels now, and the
// refusal message shown below the legends (which it must not cover).
void DrawTechnologyScreen(const GameContext& ctx, const PlanetRecord& p, const MessagePlace& message) {
  // Draws from its arguments alone, so the first picture, the return from the hints and the view
  // can all use it.
  ClearContentPanel(ctx);
  WriteAt(16, 2, Y("Tech Points") + R(": "));
  WriteNumber(kTechPointsField, p.techPoints, color::kBrightWhite);
  // The blanks make the levels fit their fields. From column 7, "General: " ends at 15 and its
  // level stands at 16; three blanks, twelve more, "Military" and ": " then reach 40, and that
  // level stands at 41. The next line does the same with seven blanks before the longer
  // "Manufacturing".
  WriteAt(7, 3, Y("General") + R(": ") + "   " + Y("            Military") + R(": "));
  WriteAt(7, 4, Y("Medical") + R(": ") + "   " + Y("       Manufacturing") + R(": "));
  for (const TechnologyRow& t : kTechnologies) WriteNumber(t.field, TechLevel(p, t.tech), color::kBrightWhite);
  WriteAt(15, 6, Y("Raise which Technology"));
  WriteAt(16, 8, C("Cost    Technology"));
  int row = kFirstTechRow;
  // The cost shown is worked out from the level the planet has now, so it can change after a
  // raise; Raise then rewrites it.
  for (const TechnologyRow& t : kTechnologies)
    WriteAt(18, row++, W(IntToStr(TechCost(TechLevel(p, t.tech)), 1)) + "  " +
                           Colored(color::kBrightBlue, std::string(1, kBlockMark)) + "  " + Y(t.name));
  WriteAt(14, 14, KeyLegend("Q", " to Quit When Done"));
  WriteAt(18, 15, KeyLegend("H", " for Hints"));
  WriteAt(17, 16, KeyLegend("ENTER", " Advances"));
  // Clearing the panel wiped the message as well, so it has to be put back.
  message.Redraw();
}

struct HintPage {
  int titleCol;
  std::string_view title;
  // Refers to the constant arrays below, so pages can differ in length without copying their text.
  std::span<const std::string_view> lines;  // from (2,5) down
};

// Each string is one screen row, from row 5 down: these twelve fill rows 5 to 16. With the prompt
// on row 19, a page has room for 14 at most.
constexpr std::string_view kGeneralTechHint[] = {
    "This technology is a catch-all.  It is", "used in a wide variety of situations.  General",
    "Tech includes many things that have no real use", "except for private citizens.  A lot of these",
    "are luxury items.  Thus, the higher your Gen", "Tech level, the happier your citizens.  Aside",
    "from that, it is sort of a \"Luck\".  It can be", "the thing that stands in the way of your enemies",
    "or it can be what leads you to victory.  It is", "best to start working on your General Tech",
    "before the game gets too close to the end of", "the turns of protection."};
constexpr std::string_view kMilitaryTechHint[] = {
    "This technology is used for many different", "things, all of which are related to war.  Your",
    "Military tech will determine how well your plans", "for attack are carried out, how well your troops",
    "are equiped, etc.  Virtually everything related", "to combat is under this category.  It is best",
    "to start building on your Military tech before", "the turns of protection are up, because it also",
    "plays a major role in your defence."};
constexpr std::string_view kManufacturingTechHint[] = {
    "This is probably one of the most important", "technologies early in the game.  This will allow",
    "you to produce more resources out of the same", "number of plants.  At Higher levels, each of",
    "Plants, Rigs, Mines, etc. will produce bonus", "resources each turn.  It also has other unseen",
    "benefits."};
constexpr std::string_view kMedicalTechHint[] = {
    "This technology is used for several purposes.", "Obviously, it helps you heal your population if",
    "they get diseased.  On the other hand, it also", "helps determine both the effectiveness & the",
    "damage of Biological attacks.  Also, it has", "the added bonus of helping raise your peoples",
    "level of contentment (Wouldnt you rest easier", "if we had a cure for Cancer?)"};

constexpr std::array<HintPage, 4> kHintPages = {{
    {20, "General Tech", kGeneralTechHint},
    {20, "Military Tech", kMilitaryTechHint},
    {15, "Manufacturing Tech", kManufacturingTechHint},
    {20, "Medical Tech", kMedicalTechHint},
}};

// Writes over the technology screen and leaves the last page standing; Run draws the screen again
// afterwards.
void ShowHints(const GameContext& ctx) {
  for (const HintPage& page : kHintPages) {
    ClearContentPanel(ctx);
    WriteAt(page.titleCol, 3, Y(page.title));
    DoorWrite(color::kBrightWhite, false);
    int row = 5;
    for (std::string_view line : page.lines) WriteAt(2, row++, line);
    WriteAt(17, 19, Y("Any Key Continues"));
    // Drops keys typed ahead, so that each page waits for a new one.
    DoorFlushInput(*ctx.door);
    (void)DoorReadKey(*ctx.door);
  }
}

// The technology screen: the cursor over the four technologies, and the
// refusal of the last raise.
class TechnologyScreen {
 public:
  explicit TechnologyScreen(GameContext& ctx) : ctx_(ctx) {}
  void Run();

 private:
  void Draw();
  void SetView();
  void Raise(int row);

  GameContext& ctx_;
  MessagePlace message_{10, 18, 28};
};

// The picture and the view are made from the same message, so a later redraw gives what is on the
// panel.
void TechnologyScreen::Draw() {
  DrawTechnologyScreen(ctx_, ctx_.planet, message_);
  SetView();
}

// The view draws the message as it stands now: it is set again whenever the
// message changes, and holds no reference to this screen, which ends before
// its picture does.
void TechnologyScreen::SetView() {
  SetPanelView(ctx_, Panel::kContent,
               [&ctx = ctx_, message = message_] { DrawTechnologyScreen(ctx, ctx.planet, message); });
}

void TechnologyScreen::Raise(int row) {
  // Row 11, for example, gives index 2, Manufacturing.
  const TechnologyRow& t = kTechnologies[static_cast<size_t>(row - kFirstTechRow)];
  // Checks and raises in one call; the outcome only decides what is written below.
  const TechRaise raise = TryRaiseTechnology(ctx_, t.tech);
  if (raise.outcome == TechOutcome::kAtTop) {
    message_.Show(color::kBrightRed, "Technology At Its Highest!");
  } else if (raise.outcome == TechOutcome::kLackingPoints) {
    message_.Show(color::kBrightRed, "Not Enough Science Points!");
  } else if (raise.nextCost != raise.cost) {
    // Only the number at column 18 is rewritten, and only when the price has moved; the mark and
    // the name beside it stay.
    WriteAt(18, row, W(IntToStr(raise.nextCost, 1)));
  }
  // This runs after a refusal too and then shows the planet's figures as they stand. The white
  // sent here also colours the level on the next line, so the two must keep their order.
  WriteNumber(kTechPointsField, ctx_.planet.techPoints, color::kBrightWhite);
  WriteNumber(t.field, TechLevel(ctx_.planet, t.tech));
  // The points spent show in the status panel at once.
  QuickStatusRefresh(ctx_);
  // The refresh ended on the menu panel, while the cursor and the messages belong to this one.
  SelectContentPanel();
}

void TechnologyScreen::Run() {
  Draw();
  int row = kFirstTechRow;
  for (;;) {
    char key;
    CursorMenu(ctx_, kFirstTechRow, kLastTechRow, 18, 1, row, key);
    key = UpperKey(key);
    // The last refusal goes as soon as a key is handed back, and before that key is acted on, so
    // that a new refusal from Raise is not wiped.
    message_.Clear();
    if (key == kEnterKey) {
      Raise(row);
    } else if (key == 'H') {
      ShowHints(ctx_);
      // The hints have covered the panel. The view follows below, as it does for the other keys.
      DrawTechnologyScreen(ctx_, ctx_.planet, message_);
    }
    // The message may have been cleared or shown in this round. Setting the view before the test
    // for Q means that the picture left behind carries no old refusal.
    SetView();
    DoorFlushInput(*ctx_.door);
    if (key == 'Q') break;
  }
  // The loop itself does not save after a raise; the planet is saved here, once, on leaving.
  SavePlanet(ctx_, ctx_.planet);
  // Blanks the columns on both sides of the cursor column 18, so no cursor stays on the screen
  // left standing.
  WriteAt(17, row, " ");
  WriteAt(19, row, " ");
}

// ---- Buy Satelite ----
//
// Each action's screen stays until the next action: its drawing from
// scratch is the text and the steps taken so far (the views below).

// How far an action's dialogue got.
enum class Step { kText, kLacking, kFull, kAsked, kDone };

// The screens use Step differently. Here the two refusals take the question's place on row 18,
// while kDone keeps the question and adds a line below it. Healing uses kText for a planet without
// diseased people, and the amount screens use it while the amount is being chosen.
void DrawSatelliteScreen(const GameContext& ctx, Step step) {
  ClearContentPanel(ctx);
  WriteAt(20, 3, Y("Satelites"));
  WriteLines(color::kBrightWhite,
             {{5, 5, "\"Satelites\" were originally large, totally"},
              {2, 6, "self sustaining masses that orbited planets"},
              {2, 7, "with high populations.  They provided more"},
              {2, 8, "space, for both private citizens and business"},
              {2, 9, "Now, satelites are self sustaining capsules"},
              {2, 10, "that sit on the surface of the planet itself"},
              {2, 11, "in places that would normally be uninhabitable."},
              {2, 12, "In most instances, these will provide a very"},
              {2, 13, "comfortable home for about 5000 people."},
              {2, 15, "Each Satelite costs 10 units of each resource"},
              {2, 16, "and 15,000 credits."}});
  if (step == Step::kLacking) WriteAt(10, 18, R("You do not have enough resources."));
  if (step == Step::kFull) WriteAt(10, 18, R("No room is left for another Satelite."));
  if (step == Step::kAsked || step == Step::kDone) WriteAt(12, 18, Y("Purchase a Satelite? (Y/N)"));
  if (step == Step::kDone) WriteAt(20, 19, R("Done!"));
}

void ShowSatelliteScreen(const GameContext& ctx, Step step) {
  DrawSatelliteScreen(ctx, step);
  // The step is copied into the view, which stays in place after this call has returned.
  SetPanelView(ctx, Panel::kContent, [&ctx, step] { DrawSatelliteScreen(ctx, step); });
}

void BuySatellite(GameContext& ctx) {
  // A check before the question: kBought means here that a satellite could be bought, not that one
  // was.
  const SatelliteOutcome offer = SatelliteOffer(ctx);
  if (offer != SatelliteOutcome::kBought) {
    // An offer that is neither kBought nor kLacking is shown as a planet without room.
    ShowSatelliteScreen(ctx, offer == SatelliteOutcome::kLacking ? Step::kLacking : Step::kFull);
    return;
  }
  ShowSatelliteScreen(ctx, Step::kAsked);
  NoteKeyWait(ctx);
  // On N the question stays on the panel, the view still stands at kAsked and nothing is bought.
  if (ReadOneOf(ctx, "YN") != 'Y') return;
  const SatelliteOutcome bought = TryBuySatellite(ctx);
  // The offer has just allowed the purchase and only a key was read since, so a refusal would mean
  // that SatelliteOffer and TryBuySatellite disagree.
  Invariant(bought == SatelliteOutcome::kBought, "a satellite offered was refused");
  // Only the new word is written, as the rest is already on the panel. The view then gets the step
  // whose full drawing looks the same.
  WriteAt(20, 19, R("Done!"));
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawSatelliteScreen(ctx, Step::kDone); });
}

// ---- Heal Population ----

void DrawHealScreen(const GameContext& ctx, Step step, int64_t cost) {
  ClearContentPanel(ctx);
  WriteAt(15, 3, Y("Heal Population"));
  WriteLines(color::kBrightWhite, {{5, 5, "This function is used when your population"},
                                   {2, 6, "gets diseased.  That can happen if you get"},
                                   {2, 7, "attacked with Biological Warfare, or it can"},
                                   {2, 8, "be a random occurance.  Please remember that"},
                                   {2, 9, "diseases tend to spread quickly and the"},
                                   {2, 10, "higher your diseased population the more"},
                                   {2, 11, "unhappy your people get."}});
  // Without diseased people there is neither a cost nor a question, so the drawing ends here and
  // the cost is not used.
  if (step == Step::kText) {
    WriteAt(10, 18, R("You have No Diseased People."));
    return;
  }
  // The other steps all show the cost and the question; the result, if there is one, goes on row
  // 17 below them.
  WriteAt(2, 14, Y("To heal your population will cost: ") + W(std::to_string(cost)));
  WriteAt(12, 16, Y("Heal your Population? (Y/N)"));
  if (step == Step::kLacking) WriteAt(10, 17, R("Not enough credits!"));
  if (step == Step::kFull) WriteAt(10, 17, R("The planet cannot hold them all!"));
  if (step == Step::kDone) WriteAt(20, 17, R("Done!"));
}

void ShowHealScreen(const GameContext& ctx, Step step, int64_t cost) {
  DrawHealScreen(ctx, step, cost);
  SetPanelView(ctx, Panel::kContent, [&ctx, step, cost] { DrawHealScreen(ctx, step, cost); });
}

void HealPopulation(GameContext& ctx) {
  const Healing offer = HealingOffer(ctx);
  // The offer is checked for this outcome alone. A lack of credits or room is reported after the
  // player has answered Y, unlike the satellite screen, which refuses before asking.
  if (offer.outcome == HealOutcome::kNoDiseased) {
    ShowHealScreen(ctx, Step::kText, 0);
    return;
  }
  ShowHealScreen(ctx, Step::kAsked, offer.cost);
  NoteKeyWait(ctx);
  if (ReadOneOf(ctx, "YN") != 'Y') return;
  // The outcome and the cost shown from here on come from this call, not from the offer.
  const Healing healing = TryHealPopulation(ctx);
  switch (healing.outcome) {
    case HealOutcome::kHealed: ShowHealScreen(ctx, Step::kDone, healing.cost); return;
    case HealOutcome::kLackingCredits: ShowHealScreen(ctx, Step::kLacking, healing.cost); return;
    case HealOutcome::kNoRoom: ShowHealScreen(ctx, Step::kFull, healing.cost); return;
    case HealOutcome::kNoDiseased: break;
  }
  // Reached only through kNoDiseased, which the offer above had already ruled out.
  InvariantBroken("the diseased people of a healing asked for were gone");
}

// ---- the 6 / 4 amount screens ----

// An amount screen: its text, the amount prompt, and the question after it.
struct AmountScreen {
  // Draws the fixed text, the prompt and the legends, but not the amount. A plain function pointer
  // keeps the struct easy to copy into a view. Only the advertising text uses the rate; the
  // contentment text ignores it.
  void (*drawText)(int32_t rate);
  Field amount;  // right-aligned in its width, owning the rest of the row
  int32_t rate = 0;
  int32_t value = 0;
  Step step = Step::kText;
};

// Takes three rows from `row` on. The advertising screen starts it at 15 and so fills 15 to 17,
// which leaves 18 for the question and 19 for "Done!"; it cannot start lower.
void AmountLegends(int row) {
  WriteAt(12, row, R("6") + W(" Increases, ") + R("4") + W(" Decreases"));
  WriteAt(20, row + 1, R("Q") + W(" Quits"));
  WriteAt(8, row + 2, AmountKeysLegend());
}

void DrawAmountScreen(const GameContext& ctx, const AmountScreen& screen) {
  ClearContentPanel(ctx);
  screen.drawText(screen.rate);
  WriteNumber(screen.amount, screen.value);  // in the colour of the legends
  if (screen.step == Step::kAsked || screen.step == Step::kDone) WriteAt(14, 18, Y("Are You Sure? (Y/N)"));
  if (screen.step == Step::kDone) WriteAt(20, 19, R("Done!"));
}

void SetAmountView(const GameContext& ctx, const AmountScreen& screen) {
  // The screen is copied, so a later change of its value or step reaches the view only through
  // another call.
  SetPanelView(ctx, Panel::kContent, [&ctx, screen] { DrawAmountScreen(ctx, screen); });
}

// Reads 4 / 6 / Q / ENTER, moving the amount by step within 0..max and showing
// it after each key, until ENTER or Q; then, for an amount above 0, the
// question. True when the answer was Y. A raise that would pass max is not made.
bool ReadAmount(const GameContext& ctx, AmountScreen& screen, int32_t step, int32_t max) {
  // `screen` belongs to the caller: its value carries the chosen amount out, and its step records
  // how far the dialogue got.
  DrawAmountScreen(ctx, screen);
  for (;;) {
    // Set before each wait, so that a redraw during the wait shows the amount reached so far.
    SetAmountView(ctx, screen);
    WriteNumber(screen.amount, screen.value);
    NoteKeyWait(ctx);
    const char key = ReadOneOf(ctx, "134679=Q\r");
    if (key == 'Q' || key == kEnterKey) break;
    // A raise that would pass max is not made.
    const AmountDial dial{0, max, [step, max](int64_t value, bool up) {
                            if (!up) return std::max<int64_t>(0, value - step);
                            return value + step <= max ? value + step : value;
                          }};
    screen.value =
        static_cast<int32_t>(AmountAfter(ctx, dial, screen.value, key, {screen.amount, Panel::kContent, {}}));
  }
  WriteNumber(screen.amount, screen.value);
  SetAmountView(ctx, screen);
  // Q and ENTER both lead here, so Q with an amount above 0 still brings up the question. An
  // amount of 0 ends the screen without one.
  if (screen.value <= 0) return false;
  WriteAt(14, 18, Y("Are You Sure? (Y/N)"));
  // The question was written directly; the step and the new view make a full redraw include it.
  screen.step = Step::kAsked;
  SetAmountView(ctx, screen);
  NoteKeyWait(ctx);
  if (ReadOneOf(ctx, "YN") != 'Y') return false;
  WriteAt(20, 19, R("Done!"));
  screen.step = Step::kDone;
  SetAmountView(ctx, screen);
  // Nothing has been bought yet: after true, the caller has to apply screen.value through its
  // rule.
  return true;
}

void DrawContentmentText(int32_t) {
  WriteAt(15, 3, Y("Raise Contentment"));
  WriteLines(color::kBrightWhite, {{5, 5, "This function will raise your populations"},
                                   {2, 6, "contentment.  In order to do this, you must"},
                                   {2, 7, "sacrifice 1 unit of each of the three basic"},
                                   {2, 8, "resources."}});
  WriteAt(10, 11, Y("Raise Contentment By") + R(":"));
  AmountLegends(13);
}

void RaiseContentment(GameContext& ctx) {
  // The prompt and its colon end at column 30, so the amount starts at 32; with 19 columns it may
  // run to 50.
  AmountScreen screen{DrawContentmentText, {32, 11, 3, 19}};
  // Contentment moves by 1 at a time, up to what the rules allow for this planet.
  if (!ReadAmount(ctx, screen, 1, MaxContentmentRaise(ctx))) return;
  const PurchaseOutcome raised = TryRaiseContentment(ctx, screen.value);
  // The amount lies above 0 and within the maximum just worked out, so the rule has no reason to
  // refuse it.
  Invariant(raised == PurchaseOutcome::kDone, "a contentment raise the screen bounded was refused");
}

// In credits. A maximum that is no multiple of 50 is not reached by these steps: with 120 they
// stop at 100.
constexpr int32_t kAdvertisingStep = 50;

void DrawAdvertisingText(int32_t rate) {
  WriteAt(14, 3, Y("Increase Population"));
  WriteLines(color::kBrightWhite, {{5, 5, "It naturally follows that the higher the"},
                                   {2, 6, "population, the more money you will receive"},
                                   {2, 7, "from taxes each turn.  Therefore, it is in"},
                                   {2, 8, "your best interests to try and bring more people"},
                                   {2, 9, "to your planet.  For each 100 credits that you"}});
  // Sent without a colour of its own, so it must follow WriteLines directly to come out white like
  // the lines above it.
  WriteAt(2, 10, "spend on advertising, you should get " + IntToStr(rate, 0));
  WriteAt(2, 11, "people heading to your planet.");
  WriteAt(14, 13, Y("Spend How Much") + R(":"));
  AmountLegends(15);
}

void IncreasePopulation(GameContext& ctx) {
  // The rate of this offer: the screen keeps showing it after the purchase.
  AmountScreen screen{DrawAdvertisingText, {30, 13, 5, 21}, AdvertisingRate(ctx)};
  if (!ReadAmount(ctx, screen, kAdvertisingStep, MaxAdvertising(ctx))) return;
  // By now the screen shows "Done!", so a refusal could no longer be told to the player and is
  // treated as a broken invariant.
  const PurchaseOutcome spent = TryAdvertise(ctx, screen.value).outcome;
  Invariant(spent == PurchaseOutcome::kDone, "an advertising amount the screen bounded was refused");
}

void AdvanceTechnology(GameContext& ctx) { TechnologyScreen(ctx).Run(); }

// ---- the menu ----

constexpr std::array<MenuItem, 6> kRows = {{
    {'A', "Advance Technology", AdvanceTechnology},
    {'B', "Buy Satelite", BuySatellite},
    {'H', "Heal Population", HealPopulation},
    {'R', "Raise Contentment", RaiseContentment},
    {'I', "Increase Population", IncreasePopulation},
    {'M', "Main Menu", nullptr},
}};

// The menu panel, drawn its own way: the rows take 23 columns, the two rows
// below them are blanked with 21.
// The row below them shows the planet's major resource.
void DrawResourcesMenu(const GameContext& ctx, const PlanetRecord& planet) {
  // Leaves the menu panel selected, where the menu goes on working.
  SelectMenuPanel();
  WriteAt(1, 1, MenuTitleRule(5, Colored(color::kTitleOnBlue, " Resources Menu "), 5));
  int row = 3;
  for (const MenuItem& item : kRows) WriteAt(4, row++, MenuItemRow(1, item.key, item.text, 23));
  // The six items fill rows 3 to 8, so 9 and 10 are the rows below them. Row 10 is blanked first
  // because the resource line may be shorter than what stood there.
  WriteAt(4, 9, std::string(21, ' '));
  WriteAt(4, 10, std::string(21, ' '));
  WriteAt(4, 10, MajorResourceLine(planet));
  // The planet is copied into the view, so a redraw shows the record as it was when the menu was
  // drawn. Running the view sets it anew with the same copy.
  SetPanelView(ctx, Panel::kMenu, [&ctx, planet] { DrawResourcesMenu(ctx, planet); });
}
void DrawResourcesMenuPanel(GameContext& ctx) { DrawResourcesMenu(ctx, ctx.planet); }

// Every action starts on a cleared content panel and ends on the menu panel,
// its screen left standing until the next action.
void ClearContent(GameContext& ctx) { ClearContentPanel(ctx); }
// The actions end with the content panel selected, while the menu's next output belongs in its own
// panel.
void BackToMenuPanel(GameContext&) { SelectMenuPanel(); }

// The status panel is refreshed after each key, which is why the actions other than Advance
// Technology do not refresh it themselves. The title and the first row also stand in
// DrawResourcesMenu, so change them in both places.
constexpr Menu kResourcesMenu{
    .title = " Resources Menu ",
    .rows = kRows,
    .firstRow = 3,
    .column = 5,
    .exitKey = 'M',
    .look = {},  // drawn by its own drawer
    .drawWhen = MenuDraw::kOnEntry,
    .status = MenuStatus::kAfterEachKey,
    .draw = DrawResourcesMenuPanel,
    .beforeAction = ClearContent,
    .afterAction = BackToMenuPanel,
};

}  // namespace

void ResourcesMenu(GameContext& ctx) { RunMenu(ctx, kResourcesMenu); }
