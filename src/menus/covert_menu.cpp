#include "menus/covert_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "data/messages.h"
#include "data/field_limits.h"
#include "data/planets.h"
#include "door/input.h"
#include "door/output.h"
#include "door/random.h"
#include "door/strings.h"
#include "menus/attack_news.h"
#include "menus/cursor_menu.h"
#include "menus/messages_menu.h"
#include "menus/military_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"

namespace {

constexpr std::string_view kMenuKeys = "BLIJM";
constexpr int kMenuFirstRow = 3;
constexpr int kMenuLastRow = 7;
// Menu rows are as wide as the widest line an operation's menu leaves there.
constexpr size_t kMenuLineWidth = 24;

// One row of the operations table.
struct Operation {
  CovertKind kind;
  int32_t price;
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

constexpr std::array<Operation, 4> kOperations = {{
    {CovertKind::kBioWarfare, 2500, "Bio-Logical Warfare", 14, "Do you wish to use Bio-Warfare",
     "Attempt to use Bio Warfare on Which Planet", 3, "   Bio-Warfare Menu   ", "Try Bio-Warfare", "Abort",
     "Failed Attempts Will Be", "Reported In The Players News!"},
    {CovertKind::kLowerContentment, 1250, "Lower Other Players Contentment", 7,
     "Do you wish to Lower Contentment", "Attempt to Lower Which Planets Contentment", 3,
     "   Contentment Menu   ", "Try Lowering", "Abort", "Failed Attempts Will Be",
     "Reported In The Players News!"},
    {CovertKind::kIntercept, 1500, "Intercept Planetary Transmissions", 7, "Do you wish to Try Intercepting",
     "Attempt to Intercept Which Planet", 9, "     Intercept Menu     ", "Try Intercepting",
     "Abort Intercept", "Failed Attempts Will Be", "Reported In The Players News!"},
    {CovertKind::kJam, 1000, "Jam Planetary Transmissions", 9, "Do you wish to Jam Transmissions",
     "Attempt to Jam Which Planets Transmissions", 3, "       Jam Menu       ", "Try Jamming",
     "Abort Jamming", "Failed Attempts To Jam Will", "Be Reported In The Players News!"},
}};

const Operation& OperationOf(CovertKind kind) {
  for (const Operation& op : kOperations)
    if (op.kind == kind) return op;
  return kOperations[0];
}

char Upper(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

// Covert texts are written in yellow (the bright one) and red (the dark one).
std::string Yellow(std::string_view text) { return Colored(color::kBrightYellow, text); }
std::string Red(std::string_view text) { return Colored(color::kDarkRed, text); }

// A blank, the letter in bright cyan, two blanks, the text.
std::string MenuItem(char key, std::string_view text) {
  return MenuItemRow(1, key, text, kMenuLineWidth);
}

// Three blanks, the letter in bright cyan (column 7), two blanks, the text.
std::string OperationItem(char key, std::string_view text) {
  return MenuItemRow(3, key, text, kMenuLineWidth);
}

std::string BlankLine() { return std::string(kMenuLineWidth, ' '); }

std::string MenuTitleLine() { return MenuTitleRule(7, Colored(color::kTitleOnBlue, " Covert Menu "), 6); }

void DrawCovertMenu() {
  SelectMenuPanel();
  WriteAt(1, 1, MenuTitleLine());
  WriteAt(4, 3, MenuItem('B', "Biological Warfare"));
  WriteAt(4, 4, MenuItem('L', "Lower Contentment"));
  WriteAt(4, 5, MenuItem('I', "Intercept Msgs"));
  WriteAt(4, 6, MenuItem('J', "Jam Transmissions"));
  WriteAt(4, 7, MenuItem('M', "Main Menu"));
  for (int row = 8; row <= 10; ++row) WriteAt(4, row, BlankLine());
  SetPanelView(Panel::kMenu, DrawCovertMenu);
}

void ClearRowFrom(int col, int row) {
  DoorGotoXY(col, row);
  DoorClearEol();
}

void DrawOperationHead(const Operation& op) {
  ClearContentPanel();
  WriteAt(op.titleCol, 2, Yellow(op.title));
  WriteAt(12, 4,
          Colored(color::kBrightGreen, "Costs ") + Colored(color::kBrightWhite, "$" + std::to_string(op.price)) +
              Colored(color::kBrightGreen, " Per Attempt"));
  WriteAt(3, 7, Yellow("WARNING") + Red(": ") + Colored(color::kBrightCyan, op.warning1));
  WriteAt(12, 8, Colored(color::kBrightCyan, op.warning2));
}

// What an operation's screen shows, so that it can be drawn anew: how far it
// got, the target and its chance, and the result of the last attempt on row 12
// (which the next target clears).
struct OperationView {
  enum Phase { kHead, kAsked, kAlone, kTargets };
  const Operation* op = nullptr;
  Phase phase = kHead;
  bool lackingFunds = false;
  std::string target;
  int32_t chance = 0;
  int resultCol = 0;
  std::string result;  // with its colour; empty: row 12 is blank
};

OperationView operationView;

void DrawTargetFields(const OperationView& v) {
  SelectContentPanel();
  WriteAt(31, 5, Colored(color::kBrightWhite, IntToStr(v.chance, 2) + "%"));
  WriteAt(22, 9, Colored(color::kBrightWhite, PadRight(v.target, 20)));
}

void DrawOperationView(const OperationView& v) {
  const Operation& op = *v.op;
  DrawOperationHead(op);
  if (v.lackingFunds) WriteAt(15, 19, Yellow("Insufficient Funds!"));
  if (v.phase == OperationView::kAsked)
    WriteAt(5, 13, Colored(color::kBrightWhite, op.question) + Red(": ") + Yellow("y/N"));
  if (v.phase == OperationView::kAlone || v.phase == OperationView::kTargets)
    for (int row : {13, 7, 8}) ClearRowFrom(2, row);
  if (v.phase == OperationView::kAlone) WriteAt(5, 13, Yellow("No other players currently in this game."));
  if (v.phase != OperationView::kTargets) return;
  WriteAt(12, 5, Colored(color::kBrightWhite, "Chance of Success") + Red(":"));
  WriteAt(op.promptCol, 7, Colored(color::kBrightWhite, op.prompt));
  WriteAt(5, 9, Yellow("Current Planet") + Red(": "));
  DrawTargetFields(v);
  if (!v.result.empty()) WriteAt(v.resultCol, 12, v.result);
}

void NoteOperationView() {
  SetPanelView(Panel::kContent, [v = operationView] { DrawOperationView(v); });
}

void ShowAttemptResult(int col, std::string text) {
  WriteAt(col, 12, text);
  operationView.resultCol = col;
  operationView.result = std::move(text);
  NoteOperationView();
}

void DrawOperationMenu(const Operation& op) {
  SelectMenuPanel();
  WriteAt(4, 3, Yellow(op.menuTitle));
  WriteAt(4, 4, BlankLine());
  WriteAt(4, 5, OperationItem('N', "Next Planet"));
  WriteAt(4, 6, OperationItem('P', "Previous Planet"));
  WriteAt(4, 7, OperationItem('T', op.tryText));
  WriteAt(4, 8, OperationItem('A', op.abortText));
  WriteAt(4, 9, BlankLine());
  WriteAt(4, 10, BlankLine());
  // Under the covert menu's title line.
  SetPanelView(Panel::kMenu, [&op] {
    SelectMenuPanel();
    WriteAt(1, 1, MenuTitleLine());
    DrawOperationMenu(op);
  });
}

// How the target's news reports a failed attempt of the kind.
AttemptKind ReportedAs(CovertKind kind) {
  switch (kind) {
    case CovertKind::kBioWarfare: return AttemptKind::kBioWarfare;
    case CovertKind::kLowerContentment: return AttemptKind::kLowerContentment;
    case CovertKind::kIntercept: return AttemptKind::kIntercept;
    case CovertKind::kJam: return AttemptKind::kJam;
  }
  return AttemptKind::kJam;
}

// One attempt against OtherPlanet; true when it succeeded (which ends the operation).
bool Attempt(const Operation& op, int32_t chance) {
  SelectContentPanel();
  // The funds were tested on entering the operation only: attempts may take
  // the credits below 0.
  CurrentPlanet.credits -= op.price;
  const int32_t r = Random(100) + 1;
  ClearRowFrom(1, 12);
  if (r > chance) {
    ShowAttemptResult(18, Red("Attempt Failed!"));
    NoteFailedAttempt(ReportedAs(op.kind), OtherPlanet.planetName.view());
    SelectMenuPanel();
    return false;
  }
  const std::string target(OtherPlanet.planetName.view());
  if (op.kind == CovertKind::kIntercept) {
    // Nothing to read counts as a success that shows nothing.
    if (CountMessagesFor(target) <= 0) {
      ShowAttemptResult(18, Red("Attempt Failed!"));
    } else {
      ShowAttemptResult(20, Red("Successful!"));
      ShowInterceptedMessages(target);
    }
    SelectMenuPanel();
    return true;
  }
  ShowAttemptResult(20, Red("Successful!"));
  switch (op.kind) {
    case CovertKind::kBioWarfare: {
      // Only people who are there fall ill, and no more than the field holds.
      const int32_t ill = static_cast<int32_t>(
          std::min<int64_t>({(chance - r + 1) + Random(50), std::max<int32_t>(OtherPlanet.population, 0),
                             Headroom(OtherPlanet.diseasedPop)}));
      OtherPlanet.population -= ill;
      OtherPlanet.diseasedPop += ill;
      SavePlanet(OtherPlanet);
      WriteAt(15, 13, Colored(color::kBrightWhite, std::to_string(ill) + " people were diseased."));
      // The operation ends here: the screen keeps the count (a view of its own).
      SetPanelView(Panel::kContent, [v = operationView, ill] {
        DrawOperationView(v);
        WriteAt(15, 13, Colored(color::kBrightWhite, std::to_string(ill) + " people were diseased."));
      });
      break;
    }
    case CovertKind::kLowerContentment:
      OtherPlanet.contentment = HeldInField<int16_t>(int64_t{OtherPlanet.contentment} - (Random(3) + 1));
      SavePlanet(OtherPlanet);
      break;
    case CovertKind::kJam:
      JamPlanet(target);
      break;
    case CovertKind::kIntercept:
      break;
  }
  SelectMenuPanel();
  return true;
}

}  // namespace

int32_t CovertChance(CovertKind kind, const PlanetRecord& own, const PlanetRecord& target) {
  const int32_t ownGeneral = own.generalTech, ownMilitary = own.militaryTech, ownMedical = own.medicalTech;
  const int32_t general = target.generalTech, military = target.militaryTech, medical = target.medicalTech;
  switch (kind) {
    case CovertKind::kBioWarfare:
      return ChanceOfSuccess(ownGeneral / 2 + ownMedical + 10, general / 2 + 2 * medical + 50);
    case CovertKind::kLowerContentment:
      return ChanceOfSuccess(ownGeneral + 10, 2 * general + 50);
    case CovertKind::kIntercept:
      return ChanceOfSuccess(ownGeneral / 2 + ownMilitary + 10, general / 2 + 2 * military + 50);
    case CovertKind::kJam:
      return ChanceOfSuccess(ownMilitary + 10, 2 * military + 50);
  }
  return 5;
}

int32_t CountMessagesFor(std::string_view planetName) {
  int32_t count = 0;
  WalkMessages(planetName, [&](MessageRecord&, int64_t) {
    ++count;
    return true;
  });
  return count;
}

// Every message addressed to the target is deleted, read or held, in one walk
// over the file; then its Messages tab goes out.
void JamPlanet(std::string_view targetName) {
  if (CountMessagesFor(targetName) == 0) return;
  WalkMessages(targetName, [](MessageRecord& record, int64_t index) {
    MarkMessageDeleted(record, index);
    return true;
  });
  const int slot = FindPlanetSlot(CurrentGameRecord, targetName);
  if (slot < 0) return;
  LoadPlanet(slot);
  OtherPlanet.newMessagesFlag = 0;
  SavePlanet(OtherPlanet);
}

namespace {

// Shows one intercepted message with the reader's address rows (a recipient
// "All" as it stands); false when the caller stops the walk with Q.
void DrawInterceptedMessage(const MessageRecord& record) {
  ClearContentPanel();
  WriteAt(11, 1, Colored(color::kBrightWhite, "Intercepted Transmissions"));
  ShowMessageAddress(record, false);
  ShowMessageLines(record);
}

// Under the covert menu's title line.
void DrawReadMenu() {
  BlankMenuPanel();
  WriteAt(4, 3, Yellow("      Read Menu       "));
  WriteAt(4, 4, BlankLine());
  WriteAt(4, 5, OperationItem('N', "Next Message"));
  WriteAt(4, 6, OperationItem('A', "Abort Jamming"));
  for (int row = 7; row <= 10; ++row) WriteAt(4, row, BlankLine());
}

bool ShowInterceptedMessage(const MessageRecord& record) {
  DrawInterceptedMessage(record);
  SetPanelView(Panel::kContent, [record] { DrawInterceptedMessage(record); });
  DrawReadMenu();
  SetPanelView(Panel::kMenu, [] {
    SelectMenuPanel();
    WriteAt(1, 1, MenuTitleLine());
    DrawReadMenu();
  });
  // The row-6 item is chosen with Q (or ENTER on its row); A does nothing.
  constexpr std::string_view keys = "NQ";
  int row = 5;
  char key = 0;
  do {
    HotkeyMenu(5, 6, 7, 1, row, key, keys);
    key = Upper(key);
  } while (keys.find(key) == std::string_view::npos);
  return key == 'N';
}

}  // namespace

// The messages stay as they are: unread for their owner, no flag changed.
void ShowInterceptedMessages(std::string_view targetName) {
  ReadMailOf(targetName, [](MessageRecord& record, int64_t) { return ShowInterceptedMessage(record); });
}

void CovertOperation(CovertKind kind) {
  const Operation& op = OperationOf(kind);
  DrawOperationHead(op);
  operationView = OperationView{};
  operationView.op = &op;
  NoteOperationView();
  if (CurrentPlanet.credits < op.price) {
    WriteAt(15, 19, Yellow("Insufficient Funds!"));
    operationView.lackingFunds = true;
    NoteOperationView();
    SelectMenuPanel();
    return;
  }
  WriteAt(5, 13, Colored(color::kBrightWhite, op.question) + Red(": ") + Yellow("y/N"));
  operationView.phase = OperationView::kAsked;
  NoteOperationView();
  NoteKeyWait();
  if (Upper(DoorReadKey()) != 'Y') {
    SelectMenuPanel();
    return;
  }
  for (int row : {13, 7, 8}) ClearRowFrom(2, row);
  if (CurrentGameRecord.playerCount <= 1) {
    WriteAt(5, 13, Yellow("No other players currently in this game."));
    operationView.phase = OperationView::kAlone;
    NoteOperationView();
    SelectMenuPanel();
    return;
  }
  operationView.phase = OperationView::kTargets;
  WriteAt(12, 5, Colored(color::kBrightWhite, "Chance of Success") + Red(":"));
  WriteAt(op.promptCol, 7, Colored(color::kBrightWhite, op.prompt));
  WriteAt(5, 9, Yellow("Current Planet") + Red(": "));
  DrawOperationMenu(op);
  int row = 5;
  int slot = -1;
  FirstTarget(slot);
  constexpr std::string_view keys = "NPTA";
  for (;;) {
    QuickStatusRefresh();  // an attempt spends: the panel shows what is left
    const int32_t chance = CovertChance(kind, CurrentPlanet, OtherPlanet);
    operationView.chance = chance;
    operationView.target = OtherPlanet.planetName.view();
    DrawTargetFields(operationView);
    NoteOperationView();
    SelectMenuPanel();
    char key = 0;
    do {
      HotkeyMenu(5, 8, 7, 1, row, key, keys);
      key = Upper(key);
    } while (keys.find(key) == std::string_view::npos);
    if (key == 'A') return;
    if ((key == 'N' || key == 'P') && !operationView.result.empty()) {
      // The last attempt's result is not about the next target.
      SelectContentPanel();
      ClearRowFrom(1, 12);
      operationView.result.clear();
    }
    if (key == 'N') NextTarget(slot);
    if (key == 'P') PreviousTarget(slot);
    if (key == 'T' && Attempt(op, chance)) return;
  }
}

void CovertMenu() {
  int row = kMenuFirstRow;
  for (;;) {
    DrawCovertMenu();
    char key = 0;
    do {
      HotkeyMenu(kMenuFirstRow, kMenuLastRow, 5, 1, row, key, kMenuKeys);
      key = Upper(key);
    } while (kMenuKeys.find(key) == std::string_view::npos);
    switch (key) {
      case 'B':
        CovertOperation(CovertKind::kBioWarfare);
        break;
      case 'L':
        CovertOperation(CovertKind::kLowerContentment);
        break;
      case 'I':
        CovertOperation(CovertKind::kIntercept);
        break;
      case 'J':
        CovertOperation(CovertKind::kJam);
        break;
      default:
        break;
    }
    QuickStatusRefresh();
    SavePlanet(CurrentPlanet);
    if (key == 'M') return;
  }
}
