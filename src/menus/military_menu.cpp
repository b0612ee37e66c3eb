#include "menus/military_menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/cursor_menu.h"
#include "menus/menu_loop.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/target_menu.h"
#include "rules/military.h"
#include "rules/protection.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

// Menu rows are as wide as the widest line the target menu leaves there.
constexpr size_t kMenuLineWidth = 22;

// One of the three attack screens.
struct AttackScreen {
  AttackAction action;
  std::string_view title;
  int titleCol;
  int costCol;
  std::string_view costAmount;
  std::string_view costRest;
  std::string_view question;
  int questionCol;
  std::string_view prompt;
  int promptCol;
  std::string_view heading;
  char actionKey;
  std::string_view actionText;
  std::string_view abortText;
};

constexpr std::array<AttackScreen, 3> kScreens = {{
    {AttackAction::kBombing, "Bomb Enemy Population", 14, 10, "1", " Unit of Each Resource",
     "Do you wish to Bomb Population", 6, "Attempt to Bomb Which Planet", 10,
     "     Bombing Menu     ", 'T', "Try Bombing", "Abort Bombing"},
    {AttackAction::kLaunch, "Launch IPBMs", 20, 10, "$100", " Per Missile to Launch",
     "Do you wish to Launch IPBMs", 9, "Launch Missiles Against Which Planet", 8,
     "     Launch Menu      ", 'L', "Launch IPBMs", "Abort Launch"},
    {AttackAction::kDispatch, "Send Troops", 20, 13, "$5", " Per Troop to Send", "Do you wish to Send Troops",
     9, "Send Troops Against Which Planet", 10, "     Troop Menu       ", 'S', "Send Troops", "Abort"},
}};

// A menu item: a blank, the letter in bright cyan, two blanks, the text.
std::string MenuRow(char key, std::string_view text) {
  return MenuItemRow(1, key, text, kMenuLineWidth);
}

// The title line: a blank on blue ahead of the title.
constexpr std::string_view kTitle = "Military Menu ";
std::string MenuTitleLine() { return MenuTitleRule(6, Colored(color::kOnBlue, " ") + Colored(color::kTitleOnBlue, kTitle), 5); }

void DrawProtectionNotice(const GameContext& ctx, int16_t protectionTurns) {
  ClearContentPanel(ctx);
  WriteAt(4, 5,
          Colored(color::kBrightWhite, "That Option is unavailable until Turn ") +
              Colored(color::kBrightYellow, std::to_string(protectionTurns)));
}

// The attack screens open once the protection is over; until then the notice says when.
bool AttacksOpen(const GameContext& ctx) {
  if (ProtectionOver(ctx)) return true;
  const int16_t turns = ctx.record.protectionTurns;
  DrawProtectionNotice(ctx, turns);
  SetPanelView(ctx, Panel::kContent, [&ctx, turns] { DrawProtectionNotice(ctx, turns); });
  SelectMenuPanel();
  return false;
}

// The refusal of an attack the caller has nothing for; empty when it may go on.
std::string_view MeansRefusal(MeansCheck check) {
  switch (check) {
    case MeansCheck::kEnough: return "";
    case MeansCheck::kNoResources: return "Insufficient Resources!";
    case MeansCheck::kNoIpbms: return "You dont have any IPBMs!";
    case MeansCheck::kNoTroops: return "You dont have any Troops!";
  }
  InvariantBroken("a means check of no known result");
}

void DrawScreenHead(const GameContext& ctx, const AttackScreen& screen) {
  ClearContentPanel(ctx);
  WriteAt(screen.titleCol, 2, Colored(color::kBrightYellow, screen.title));
  WriteAt(screen.costCol, 4,
          Colored(color::kBrightGreen, "Costs ") + Colored(color::kBrightWhite, screen.costAmount) +
              Colored(color::kBrightGreen, screen.costRest));
  if (screen.action == AttackAction::kBombing) {
    WriteAt(4, 7,
            Colored(color::kBrightYellow, "WARNING") + Colored(color::kBrightRed, ": ") +
                Colored(color::kBrightCyan, "Failed Attempts To Bomb Will"));
    WriteAt(13, 8, Colored(color::kBrightCyan, "Be Reported In The Players News!"));
  }
}

void DrawQuestion(const AttackScreen& screen) {
  WriteAt(screen.questionCol, 13,
          Colored(color::kBrightWhite, screen.question) + Colored(color::kBrightRed, ": ") +
              Colored(color::kBrightYellow, "y/N"));
}

void DrawTargetLabels(const AttackScreen& screen) {
  if (screen.action == AttackAction::kBombing)
    WriteAt(12, 5, Colored(color::kBrightWhite, "Chance of Success") + Colored(color::kBrightRed, ":"));
  WriteAt(screen.promptCol, 7, Colored(color::kBrightWhite, screen.prompt));
  WriteAt(5, 9, Colored(color::kBrightYellow, "Current Planet") + Colored(color::kBrightRed, ": "));
}

// What an attack screen shows, so that it can be drawn anew: how far the
// screen got, the target offered (with the chance of a bombing), the result
// of the last attempt (rows 12 and 13, which the next target clears) and the
// count being chosen.
struct AttackView {
  const AttackScreen* screen = nullptr;
  TargetPhase phase = TargetPhase::kHead;
  std::string refusal;
  std::string targetName;
  int32_t chance = 0;
  struct Line {
    int col = 0;
    std::string text;  // with its colour; empty: the row is blank
  };
  std::array<Line, 2> result;  // rows 12 and 13
  bool counting = false;
  int32_t count = 0;
};

constexpr Field kCountField{32, 12, 2, 12};

void DrawTargetFields(const AttackView& v) {
  SelectContentPanel();
  if (v.screen->action == AttackAction::kBombing)
    WriteAt(31, 5, Colored(color::kBrightWhite, IntToStr(v.chance, 2) + "%"));
  WriteAt(22, 9, Colored(color::kBrightWhite, PadRight(v.targetName, 20)));
}

void DrawCountPrompt(AttackAction action) {
  if (action == AttackAction::kLaunch)
    WriteAt(15, 12, Colored(color::kBrightGreen, "Launch How Many?"));
  else
    WriteAt(17, 12, Colored(color::kBrightGreen, "Send How Many?"));
  WriteAt(8, 13, KeyLegend("4", " Less, ") + KeyLegend("6", " More, ") + KeyLegend("ENTER", " Selects"));
  WriteAt(8, 14, AmountKeysLegend());
}

void DrawAttackView(const GameContext& ctx, const AttackView& v) {
  const AttackScreen& screen = *v.screen;
  DrawScreenHead(ctx, screen);
  if (v.phase == TargetPhase::kAsked) DrawQuestion(screen);
  DrawTargetPhase(v.phase);
  if (v.phase == TargetPhase::kTargets) {
    DrawTargetLabels(screen);
    DrawTargetFields(v);
    for (int i = 0; i < 2; ++i)
      if (!v.result[static_cast<size_t>(i)].text.empty())
        WriteAt(v.result[static_cast<size_t>(i)].col, 12 + i, v.result[static_cast<size_t>(i)].text);
    if (v.counting) {
      DrawCountPrompt(screen.action);
      WriteNumber(kCountField, v.count, color::kBrightWhite);
    }
  }
  if (!v.refusal.empty()) WriteAt(13, 19, Colored(color::kBrightYellow, v.refusal));
}

// One visit to an attack screen: the rules decide, this draws what they report.
class AttackScreenRun final : public TargetScreen {
 public:
  AttackScreenRun(GameContext& ctx, const AttackScreen& screen) : TargetScreen(ctx), screen_(screen) {
    view_.screen = &screen;
  }

 private:
  void DrawHead() override { DrawScreenHead(ctx_, screen_); }
  bool Refused() override;
  void DrawQuestion() override { ::DrawQuestion(screen_); }
  void DrawTargetLabels() override { ::DrawTargetLabels(screen_); }
  TargetMenuLook MenuLook() const override {
    return {screen_.heading, screen_.actionKey, screen_.actionText, screen_.abortText, kMenuLineWidth,
            MenuTitleLine};
  }
  void NoteView() override {
    SetPanelView(ctx_, Panel::kContent, [&ctx = ctx_, v = view_] { DrawAttackView(ctx, v); });
  }
  void SetPhase(TargetPhase phase) override { view_.phase = phase; }
  void ShowTarget() override;
  void ClearResults() override;
  bool Act() override;
  void ShowResult(int row, int col, std::string text);
  void ClearResultRows();
  void ShowRefusal(std::string_view text);
  bool Bomb();
  int32_t ChooseCount();
  void Queue();

  const AttackScreen& screen_;
  AttackView view_;
};

// The result of an attempt on row 12 or 13 of the content panel.
void AttackScreenRun::ShowResult(int row, int col, std::string text) {
  WriteAt(col, row, text);
  view_.result[static_cast<size_t>(row - 12)] = {col, std::move(text)};
  NoteView();
}

void AttackScreenRun::ClearResultRows() {
  ClearRowFrom(1, 12);
  ClearRowFrom(1, 13);
  view_.result = {};
}

// A new target: the last attempt's result is not about it.
void AttackScreenRun::ClearResults() {
  SelectContentPanel();
  for (int row : {12, 13})
    if (!view_.result[static_cast<size_t>(row - 12)].text.empty()) ClearRowFrom(1, row);
  view_.result = {};
}

void AttackScreenRun::ShowTarget() {
  view_.targetName = ctx_.other.planetName.view();
  view_.chance = BombingChance(ctx_.planet, ctx_.other);
  DrawTargetFields(view_);
  NoteView();
}

void AttackScreenRun::ShowRefusal(std::string_view text) {
  SelectContentPanel();
  WriteAt(13, 19, Colored(color::kBrightYellow, text));
  view_.refusal = text;
  NoteView();
  SelectMenuPanel();
}

// One bombing attempt against the target; true when the screen ends (a
// success, or a caller who has run out of the three units).
bool AttackScreenRun::Bomb() {
  const BombingResult result = TryBombing(ctx_);
  switch (result.outcome) {
    case BombingOutcome::kNoResources:
      ShowRefusal(MeansRefusal(MeansCheck::kNoResources));
      return true;
    case BombingOutcome::kNoTarget:  // a damaged player file: the caller's own planet offered
      return false;
    case BombingOutcome::kProtected:
      InvariantBroken("a bombing refused for protection on an open screen");
    case BombingOutcome::kSucceeded:
    case BombingOutcome::kFailed:
      break;
  }
  SelectContentPanel();
  ClearResultRows();
  const bool success = result.outcome == BombingOutcome::kSucceeded;
  if (success) {
    ShowResult(12, 20, Colored(color::kBrightRed, "Successful!"));
    ShowResult(13, 15, Colored(color::kBrightWhite, IntToStr(result.killed, 2) + " people were killed!"));
  } else {
    ShowResult(12, 18, Colored(color::kBrightRed, "Attempt Failed!"));
  }
  SelectMenuPanel();
  return success;
}

// The count of a launch or dispatch, chosen with 4 and 6 and confirmed with ENTER.
int32_t AttackScreenRun::ChooseCount() {
  const int32_t maximum = MaxQueuedOf(ctx_, screen_.action);
  ClearResultRows();  // the last attempt's result gives way to the prompt
  DrawCountPrompt(screen_.action);
  DoorWrite(color::kBrightWhite, false);
  int32_t count = 0;
  view_.counting = true;
  for (;;) {
    WriteNumber(kCountField, count);
    view_.count = count;
    NoteView();
    NoteKeyWait(ctx_);
    const char key = DoorReadUpperKey(*ctx_.door);
    if (key == kEnterKey) break;
    const AmountDial dial{0, maximum, {}};
    count =
        static_cast<int32_t>(AmountAfter(ctx_, dial, count, key, {kCountField, Panel::kContent, color::kBrightWhite}));
  }
  ClearRowFrom(1, 12);
  ClearRowFrom(1, 13);
  ClearRowFrom(1, 14);
  view_.counting = false;
  NoteView();
  return count;
}

// A launch or dispatch against the target, queued for the turn processor.
void AttackScreenRun::Queue() {
  SelectContentPanel();
  const int32_t count = ChooseCount();
  switch (QueueAttack(ctx_, screen_.action, count)) {
    case QueueOutcome::kQueued:
      if (screen_.action == AttackAction::kLaunch)
        ShowResult(12, 13, Colored(color::kBrightRed, "Your IPBMs were launched!"));
      else
        ShowResult(12, 14, Colored(color::kBrightRed, "Your Troops were sent!"));
      ShowResult(13, 8, Colored(color::kBrightWhite, "You will get the results next turn"));
      break;
    case QueueOutcome::kNothing:
    case QueueOutcome::kNoTarget:  // a damaged player file: the caller's own planet offered
      break;
    case QueueOutcome::kProtected:
    case QueueOutcome::kNoMeans:
    case QueueOutcome::kOverMaximum:
      InvariantBroken("a count chosen within its maximum was refused");
  }
  SelectMenuPanel();
}

bool AttackScreenRun::Refused() {
  const std::string_view refusal = MeansRefusal(AttackMeans(ctx_, screen_.action));
  if (refusal.empty()) return false;
  ShowRefusal(refusal);
  return true;
}

// The attack's key: a bombing attempt (which may end the screen), or a
// launch or dispatch queued.
bool AttackScreenRun::Act() {
  if (screen_.action == AttackAction::kBombing) return Bomb();
  Queue();
  return false;
}

// A row of the menu: the attack's screen, once the protection is over.
template <AttackAction action>
void AttackRow(GameContext& ctx) {
  for (const AttackScreen& screen : kScreens)
    if (screen.action == action && AttacksOpen(ctx)) AttackScreenRun(ctx, screen).Run();
}

constexpr std::array<MenuItem, 4> kRows = {{
    {'B', "Bomb Population", AttackRow<AttackAction::kBombing>},
    {'L', "Launch IPBMs", AttackRow<AttackAction::kLaunch>},
    {'S', "Send Troops", AttackRow<AttackAction::kDispatch>},
    {'M', "Main Menu", nullptr},
}};

void DrawMilitaryMenu(const GameContext& ctx) {
  SelectMenuPanel();
  WriteAt(1, 1, MenuTitleLine());
  int row = 3;
  for (const MenuItem& item : kRows) WriteAt(4, row++, MenuRow(item.key, item.text));
  for (; row <= 10; ++row) WriteAt(4, row, std::string(21, ' '));
  SetPanelView(ctx, Panel::kMenu, [&ctx] { DrawMilitaryMenu(ctx); });
}

// Drawn anew each round; the quick status and the planet follow every choice.
constexpr Menu kMilitaryMenu{
    .title = kTitle,
    .rows = kRows,
    .firstRow = 3,
    .column = 5,
    .exitKey = 'M',
    .look = {},  // drawn by its own drawer
    .drawWhen = MenuDraw::kEachRound,
    .status = MenuStatus::kAfterEachKey,
    .save = MenuSave::kAfterEachKey,
    .draw = [](GameContext& ctx) { DrawMilitaryMenu(ctx); },
};

}  // namespace

void MilitaryMenu(GameContext& ctx) { RunMenu(ctx, kMilitaryMenu); }
