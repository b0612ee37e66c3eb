/*
 * Runs an attack screen from its question to its target loop, with the drawing and the attack
 * itself left to the derived screen's virtual methods. Run enters the loop only when Opened
 * returns true, which needs a Y and another planet in the game.
 */
#include "menus/target_menu.h"

#include <cstdint>

#include "door/input.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/military.h"
#include "runtime/output.h"

void ClearRowFrom(int col, int row) {
  DoorGotoXY(static_cast<uint8_t>(col), static_cast<uint8_t>(row));
  DoorClearEol();
}

namespace {

constexpr int kFirstTargetRow = 5;

void ClearAnsweredRows() {
  for (int row : {13, 7, 8}) ClearRowFrom(2, row);
}

void DrawAloneNotice() {
  WriteAt(5, 13, Colored(color::kBrightYellow, "No other players currently in this game."));
}

}  // namespace

// The head and asked phases clear nothing, because the question's rows are still in use then.
void DrawTargetPhase(TargetPhase phase) {
  if (phase == TargetPhase::kAlone || phase == TargetPhase::kTargets) ClearAnsweredRows();
  if (phase == TargetPhase::kAlone) DrawAloneNotice();
}

std::array<Choice, 4> TargetChoices(const TargetMenuLook& look) {
  return {{{'N', "Next Planet"}, {'P', "Previous Planet"}, {look.actionKey, look.actionText}, {'A', look.abortText}}};
}

void DrawTargetMenu(const GameContext& ctx, const TargetMenuLook& look) {
  SelectMenuPanel();
  const std::string blank(look.width, ' ');
  WriteAt(4, 3, Colored(color::kBrightYellow, look.heading));
  WriteAt(4, 4, blank);
  int row = kFirstTargetRow;
  for (const Choice& c : TargetChoices(look)) WriteAt(4, row++, MenuItemRow(3, c.key, c.text, look.width));
  WriteAt(4, 9, blank);
  WriteAt(4, 10, blank);
  // The look is copied into the drawer, but its string views are not the text itself: the texts
  // must outlive the view, as string literals do. The title is drawn only here, since the normal
  // path finds it already in row 1.
  SetPanelView(ctx, Panel::kMenu, [&ctx, look] {
    SelectMenuPanel();
    WriteAt(1, 1, look.titleLine());
    DrawTargetMenu(ctx, look);
  });
}

bool TargetScreen::Opened() {
  DrawHead();
  NoteView();
  if (Refused()) return false;
  DrawQuestion();
  // The phase is set before the view is noted, and the wait is reported last, so an observer finds
  // the view up to date.
  SetPhase(TargetPhase::kAsked);
  NoteView();
  NoteKeyWait(ctx_);
  if (DoorReadUpperKey(*ctx_.door) != 'Y') {
    SelectMenuPanel();
    return false;
  }
  ClearAnsweredRows();
  if (!OtherPlanetsInGame(ctx_)) {
    DrawAloneNotice();
    SetPhase(TargetPhase::kAlone);
    NoteView();
    SelectMenuPanel();
    return false;
  }
  // No view is noted here, as ShowTarget does that when the loop starts.
  SetPhase(TargetPhase::kTargets);
  DrawTargetLabels();
  DrawTargetMenu(ctx_, MenuLook());
  return true;
}

void TargetScreen::TargetLoop() {
  const std::array<Choice, 4> choices = TargetChoices(MenuLook());
  int slot = -1;
  FirstTarget(ctx_, slot);
  // Kept outside the loop so that the cursor stays on the last choice after each key.
  int row = kFirstTargetRow;
  for (;;) {
    QuickStatusRefresh(ctx_);  // an attempt spends: the panel shows what is left
    ShowTarget();
    SelectMenuPanel();
    // Column 7 holds the key letters: the rows start at column 4 and MenuItemRow puts 3 blanks
    // first.
    const char key = Choose(ctx_, choices, kFirstTargetRow, 7, row);
    if (key == 'A') return;
    if (key == 'N' || key == 'P') {
      ClearResults();
      if (key == 'N') NextTarget(ctx_, slot);
      if (key == 'P') PreviousTarget(ctx_, slot);
    } else if (Act()) {
      return;
    }
  }
}

void TargetScreen::Run() {
  if (Opened()) TargetLoop();
}
