#include "menus/target_menu.h"

#include <cstdint>

#include "door/input.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "rules/military.h"
#include "runtime/output.h"

void ClearRowFrom(int col, int row) {
  DoorGotoXY(static_cast<uint8_t>(col), static_cast<uint8_t>(row));
  DoorClearEol();
}

char ChooseHotkey(int first, int last, int col, int& row, std::string_view keys) {
  for (;;) {
    char key = 0;
    HotkeyMenu(first, last, col, 1, row, key, keys);
    key = UpperKey(key);
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

namespace {

void ClearAnsweredRows() {
  for (int row : {13, 7, 8}) ClearRowFrom(2, row);
}

void DrawAloneNotice() {
  WriteAt(5, 13, Colored(color::kBrightYellow, "No other players currently in this game."));
}

}  // namespace

void DrawTargetPhase(TargetPhase phase) {
  if (phase == TargetPhase::kAlone || phase == TargetPhase::kTargets) ClearAnsweredRows();
  if (phase == TargetPhase::kAlone) DrawAloneNotice();
}

void DrawTargetMenu(const TargetMenuLook& look) {
  SelectMenuPanel();
  const std::string blank(look.width, ' ');
  WriteAt(4, 3, Colored(color::kBrightYellow, look.heading));
  WriteAt(4, 4, blank);
  WriteAt(4, 5, MenuItemRow(3, 'N', "Next Planet", look.width));
  WriteAt(4, 6, MenuItemRow(3, 'P', "Previous Planet", look.width));
  WriteAt(4, 7, MenuItemRow(3, look.actionKey, look.actionText, look.width));
  WriteAt(4, 8, MenuItemRow(3, 'A', look.abortText, look.width));
  WriteAt(4, 9, blank);
  WriteAt(4, 10, blank);
  SetPanelView(Panel::kMenu, [look] {
    SelectMenuPanel();
    WriteAt(1, 1, look.titleLine());
    DrawTargetMenu(look);
  });
}

bool TargetScreen::Opened() {
  DrawHead();
  NoteView();
  if (Refused()) return false;
  DrawQuestion();
  SetPhase(TargetPhase::kAsked);
  NoteView();
  NoteKeyWait();
  if (DoorReadUpperKey() != 'Y') {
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
  SetPhase(TargetPhase::kTargets);
  DrawTargetLabels();
  DrawTargetMenu(MenuLook());
  return true;
}

void TargetScreen::TargetLoop() {
  const std::string keys{'N', 'P', MenuLook().actionKey, 'A'};
  int slot = -1;
  FirstTarget(ctx_, slot);
  int row = 5;
  for (;;) {
    QuickStatusRefresh(ctx_);  // an attempt spends: the panel shows what is left
    ShowTarget();
    SelectMenuPanel();
    const char key = ChooseHotkey(5, 8, 7, row, keys);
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
