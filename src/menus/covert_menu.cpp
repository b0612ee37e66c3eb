#include "menus/covert_menu.h"

#include <array>
#include <string>

#include "door/input.h"
#include "menus/choices.h"
#include "menus/menu_loop.h"
#include "menus/messages_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/target_menu.h"
#include "rules/military.h"
#include "runtime/enum_table.h"
#include "runtime/invariant.h"
#include "runtime/strings.h"

namespace {

// The title line: seven rule characters, the title, six.
constexpr std::string_view kTitle = " Covert Menu ";
constexpr int kTitleRuleLeft = 7;
constexpr int kTitleRuleRight = 6;
// Menu rows are as wide as the widest line an operation's menu leaves there.
constexpr size_t kMenuLineWidth = 24;

// One row of the operations table: the texts of its screen.
struct Operation {
  CovertKind kind;
  std::string_view title;
  int titleCol;
  std::string_view question;
  std::string_view prompt;
  int promptCol;
  std::string_view menuTitle;
  std::string_view tryText;
  std::string_view abortText;
  std::string_view warning1;
  std::string_view warning2;
};

constexpr EnumTable<CovertKind, Operation> kOperations = {{
    {CovertKind::kBioWarfare, "Bio-Logical Warfare", 14, "Do you wish to use Bio-Warfare",
     "Attempt to use Bio Warfare on Which Planet", 3, "   Bio-Warfare Menu   ", "Try Bio-Warfare", "Abort",
     "Failed Attempts Will Be", "Reported In The Players News!"},
    {CovertKind::kLowerContentment, "Lower Other Players Contentment", 7,
     "Do you wish to Lower Contentment", "Attempt to Lower Which Planets Contentment", 3,
     "   Contentment Menu   ", "Try Lowering", "Abort", "Failed Attempts Will Be",
     "Reported In The Players News!"},
    {CovertKind::kIntercept, "Intercept Planetary Transmissions", 7, "Do you wish to Try Intercepting",
     "Attempt to Intercept Which Planet", 9, "     Intercept Menu     ", "Try Intercepting",
     "Abort Intercept", "Failed Attempts Will Be", "Reported In The Players News!"},
    {CovertKind::kJam, "Jam Planetary Transmissions", 9, "Do you wish to Jam Transmissions",
     "Attempt to Jam Which Planets Transmissions", 3, "       Jam Menu       ", "Try Jamming",
     "Abort Jamming", "Failed Attempts To Jam Will", "Be Reported In The Players News!"},
}};

static_assert(RowsFollowTheEnum<CovertKind>(kOperations), "every covert operation has its screen, in the enum's order");

const Operation& OperationOf(CovertKind kind) { return RowOf(kOperations, kind); }

// Covert texts are written in yellow (the bright one) and red (the dark one).
std::string Yellow(std::string_view text) { return Colored(color::kBrightYellow, text); }
std::string Red(std::string_view text) { return Colored(color::kDarkRed, text); }

// Three blanks, the letter in bright cyan (column 7), two blanks, the text.
std::string OperationItem(char key, std::string_view text) {
  return MenuItemRow(3, key, text, kMenuLineWidth);
}

std::string BlankLine() { return std::string(kMenuLineWidth, ' '); }

std::string MenuTitleLine() {
  return MenuTitleRule(kTitleRuleLeft, Colored(color::kTitleOnBlue, kTitle), kTitleRuleRight);
}

void DrawOperationHead(const GameContext& ctx, const Operation& op) {
  ClearContentPanel(ctx);
  WriteAt(op.titleCol, 2, Yellow(op.title));
  // (appended: GCC 12 reports a false -Wrestrict for a literal + a temporary)
  const std::string price = std::string("$").append(std::to_string(CovertPrice(op.kind)));
  WriteAt(12, 4,
          Colored(color::kBrightGreen, "Costs ") + Colored(color::kBrightWhite, price) +
              Colored(color::kBrightGreen, " Per Attempt"));
  WriteAt(3, 7, Yellow("WARNING") + Red(": ") + Colored(color::kBrightCyan, op.warning1));
  WriteAt(12, 8, Colored(color::kBrightCyan, op.warning2));
}

// What an operation's screen shows, so that it can be drawn anew: how far it
// got, the target and its chance, and the result of the last attempt on row 12
// (which the next target clears).
struct OperationView {
  const Operation* op = nullptr;
  TargetPhase phase = TargetPhase::kHead;
  bool lackingFunds = false;
  std::string target;
  int32_t chance = 0;
  int resultCol = 0;
  std::string result;   // with its colour; empty: row 12 is blank
  std::string outcome;  // row 13 after a success that ends the operation, with its colour
};

void DrawQuestion(const Operation& op) {
  WriteAt(5, 13, Colored(color::kBrightWhite, op.question) + Red(": ") + Yellow("y/N"));
}

void DrawTargetLabels(const Operation& op) {
  WriteAt(12, 5, Colored(color::kBrightWhite, "Chance of Success") + Red(":"));
  WriteAt(op.promptCol, 7, Colored(color::kBrightWhite, op.prompt));
  WriteAt(5, 9, Yellow("Current Planet") + Red(": "));
}

void DrawTargetFields(const OperationView& v) {
  SelectContentPanel();
  WriteAt(31, 5, Colored(color::kBrightWhite, IntToStr(v.chance, 2) + "%"));
  WriteAt(22, 9, Colored(color::kBrightWhite, PadRight(v.target, 20)));
}

void DrawOperationView(const GameContext& ctx, const OperationView& v) {
  const Operation& op = *v.op;
  DrawOperationHead(ctx, op);
  if (v.lackingFunds) WriteAt(15, 19, Yellow("Insufficient Funds!"));
  if (v.phase == TargetPhase::kAsked) DrawQuestion(op);
  DrawTargetPhase(v.phase);
  if (v.phase != TargetPhase::kTargets) return;
  DrawTargetLabels(op);
  DrawTargetFields(v);
  if (!v.result.empty()) WriteAt(v.resultCol, 12, v.result);
  if (!v.outcome.empty()) WriteAt(15, 13, v.outcome);
}

// One intercepted message with the reader's address rows (a recipient "All"
// as it stands).
void DrawInterceptedMessage(const GameContext& ctx, const MessageRecord& record) {
  ClearContentPanel(ctx);
  WriteAt(11, 1, Colored(color::kBrightWhite, "Intercepted Transmissions"));
  ShowMessageAddress(record, false);
  ShowMessageLines(record);
}

// Under the covert menu's title line.
void DrawReadMenu(const GameContext& ctx) {
  BlankMenuPanel(ctx);
  WriteAt(4, 3, Yellow("      Read Menu       "));
  WriteAt(4, 4, BlankLine());
  WriteAt(4, 5, OperationItem('N', "Next Message"));
  WriteAt(4, 6, OperationItem('A', "Abort Jamming"));
  for (int row = 7; row <= 10; ++row) WriteAt(4, row, BlankLine());
}

// Shows one intercepted message; false when the caller stops the walk with Q.
bool ShowInterceptedMessage(const GameContext& ctx, const MessageRecord& record) {
  DrawInterceptedMessage(ctx, record);
  SetPanelView(ctx, Panel::kContent, [&ctx, record] { DrawInterceptedMessage(ctx, record); });
  DrawReadMenu(ctx);
  SetPanelView(ctx, Panel::kMenu, [&ctx] {
    SelectMenuPanel();
    WriteAt(1, 1, MenuTitleLine());
    DrawReadMenu(ctx);
  });
  // The row-6 item, drawn with A, is chosen with Q (or ENTER on its row); A does nothing.
  constexpr std::array<Choice, 2> kReadChoices = {{{'N', "Next Message"}, {'Q', "Abort Jamming"}}};
  int row = 5;
  return Choose(ctx, kReadChoices, 5, 7, row) == 'N';
}

// One visit to an operation's screen: the rules decide, this draws what they report.
class OperationRun final : public TargetScreen {
 public:
  OperationRun(GameContext& ctx, CovertKind kind) : TargetScreen(ctx), kind_(kind), op_(OperationOf(kind)) {
    view_.op = &op_;
  }

 private:
  void DrawHead() override { DrawOperationHead(ctx_, op_); }
  bool Refused() override;
  void DrawQuestion() override { ::DrawQuestion(op_); }
  void DrawTargetLabels() override { ::DrawTargetLabels(op_); }
  TargetMenuLook MenuLook() const override {
    return {op_.menuTitle, 'T', op_.tryText, op_.abortText, kMenuLineWidth, MenuTitleLine};
  }
  void NoteView() override {
    SetPanelView(ctx_, Panel::kContent, [&ctx = ctx_, v = view_] { DrawOperationView(ctx, v); });
  }
  void SetPhase(TargetPhase phase) override { view_.phase = phase; }
  void ShowTarget() override;
  void ClearResults() override;
  bool Act() override;
  void ShowAttemptResult(int col, std::string text);

  CovertKind kind_;
  const Operation& op_;
  OperationView view_;
};

bool OperationRun::Refused() {
  if (CanAffordCovert(ctx_, kind_)) return false;
  WriteAt(15, 19, Yellow("Insufficient Funds!"));
  view_.lackingFunds = true;
  NoteView();
  SelectMenuPanel();
  return true;
}

void OperationRun::ShowTarget() {
  view_.chance = CovertChance(kind_, ctx_.planet, ctx_.other);
  view_.target = ctx_.other.planetName.view();
  DrawTargetFields(view_);
  NoteView();
}

void OperationRun::ClearResults() {
  if (view_.result.empty()) return;
  SelectContentPanel();
  ClearRowFrom(1, 12);
  view_.result.clear();
}

void OperationRun::ShowAttemptResult(int col, std::string text) {
  WriteAt(col, 12, text);
  view_.resultCol = col;
  view_.result = std::move(text);
  NoteView();
}

// One attempt against the target; true when it succeeded (which ends the operation).
bool OperationRun::Act() {
  const CovertResult result = TryCovertOperation(ctx_, kind_);
  if (result.outcome == CovertOutcome::kNoTarget) return false;  // a damaged player file: the caller's own planet offered
  SelectContentPanel();
  ClearRowFrom(1, 12);
  switch (result.outcome) {
    case CovertOutcome::kFailed:
    case CovertOutcome::kNothingToRead:
      ShowAttemptResult(18, Red("Attempt Failed!"));
      break;
    case CovertOutcome::kSucceeded:
      ShowAttemptResult(20, Red("Successful!"));
      if (kind_ == CovertKind::kIntercept) ShowInterceptedMessages(ctx_, ctx_.other.planetName.view());
      if (kind_ == CovertKind::kBioWarfare) {
        // The operation ends here: the screen keeps the count.
        view_.outcome = Colored(color::kBrightWhite, std::to_string(result.diseased) + " people were diseased.");
        WriteAt(15, 13, view_.outcome);
        NoteView();
      }
      break;
    case CovertOutcome::kNoTarget:
      break;
  }
  SelectMenuPanel();
  return result.outcome != CovertOutcome::kFailed;
}

}  // namespace

void CovertOperation(GameContext& ctx, CovertKind kind) { OperationRun(ctx, kind).Run(); }

namespace {

template <CovertKind kind>
void OperationRow(GameContext& ctx) {
  CovertOperation(ctx, kind);
}

constexpr std::array<MenuItem, 5> kRows = {{
    {'B', "Biological Warfare", OperationRow<CovertKind::kBioWarfare>},
    {'L', "Lower Contentment", OperationRow<CovertKind::kLowerContentment>},
    {'I', "Intercept Msgs", OperationRow<CovertKind::kIntercept>},
    {'J', "Jam Transmissions", OperationRow<CovertKind::kJam>},
    {'M', "Main Menu", nullptr},
}};
constexpr std::array<int, 3> kBlankRows = {8, 9, 10};

// Drawn anew each round; the quick status and the planet follow every choice.
constexpr Menu kCovertMenu{
    .title = kTitle,
    .rows = kRows,
    .firstRow = 3,
    .column = 5,
    .exitKey = 'M',
    .look = {.ruleLeft = kTitleRuleLeft,
             .ruleRight = kTitleRuleRight,
             .indent = 1,
             .width = kMenuLineWidth,
             .blankRows = kBlankRows},
    .drawWhen = MenuDraw::kEachRound,
    .status = MenuStatus::kAfterEachKey,
    .save = MenuSave::kAfterEachKey,
};

}  // namespace

void CovertMenu(GameContext& ctx) { RunMenu(ctx, kCovertMenu); }

// The messages stay as they are: unread for their owner, no flag changed.
void ShowInterceptedMessages(const GameContext& ctx, std::string_view targetName) {
  ReadMailOf(ctx, targetName, [&ctx](MessageRecord& record, int64_t) { return ShowInterceptedMessage(ctx, record); });
}

