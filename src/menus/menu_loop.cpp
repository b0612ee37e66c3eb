/*
 * Runs a menu described as data: RunMenu draws it, waits in ChooseRow for a key that one of its
 * rows has, calls that row's action and the menu's hooks around it, then refreshes and saves as
 * the menu asks. The cursor row is the only state kept between rounds, and the exit key is the
 * only way out of the loop.
 */
#include "menus/menu_loop.h"

#include "data/planets.h"
#include "door/input.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "runtime/invariant.h"

namespace {

void Call(MenuAction hook, GameContext& ctx) {
  if (hook != nullptr) hook(ctx);
}

void Draw(GameContext& ctx, const Menu& menu) {
  if (menu.draw != nullptr)
    menu.draw(ctx);
  else
    DrawMenu(ctx, menu);
}

int LastRow(const Menu& menu) { return menu.firstRow + static_cast<int>(menu.rows.size()) - 1; }

// One key through the bracket cursor, read again until a row has it.
const MenuItem& ChooseRow(GameContext& ctx, const Menu& menu, const std::string& keys, int& row) {
  for (;;) {
    char key = 0;
    // row is passed on by reference, so the cursor stays where it was through refused keys and
    // into the next round.
    HotkeyMenu(ctx, menu.firstRow, LastRow(menu), menu.column, 1, row, key, keys);
    key = UpperKey(key);
    if (const MenuItem* chosen = FindMenuItem(menu, key)) return *chosen;
    if (menu.otherKey != nullptr) menu.otherKey(ctx, key);
  }
}

// What follows each chosen row, the exit row too.
void RefreshAndSave(GameContext& ctx, const Menu& menu, bool exitRow) {
  if (menu.status == MenuStatus::kAfterEachKey || (menu.status == MenuStatus::kAfterAction && !exitRow))
    QuickStatusRefresh(ctx);
  // Saving is independent of the status setting, and exitRow has no effect on it: leaving the menu
  // saves too.
  if (menu.save == MenuSave::kAfterEachKey) SavePlanet(ctx, ctx.planet);
}

}  // namespace

std::string MenuKeys(const Menu& menu) {
  std::string keys;
  for (const MenuItem& row : menu.rows) keys += row.key;
  return keys;
}

const MenuItem* FindMenuItem(const Menu& menu, char key) {
  for (const MenuItem& row : menu.rows)
    if (row.key == key) return &row;
  return nullptr;
}

// For the main menu, firstRow 3 and seven items fill rows 3 to 9; its blank row 10 is not above
// row 3, so it is written after the items.
void DrawMenu(const GameContext& ctx, const Menu& menu) {
  SelectMenuPanel();
  const MenuLook& look = menu.look;
  WriteAt(1, 1, MenuTitleRule(look.ruleLeft, Colored(color::kTitleOnBlue, menu.title), look.ruleRight));
  const std::string blanks(look.width, ' ');
  for (const int blank : look.blankRows)
    if (blank < menu.firstRow) WriteAt(4, blank, blanks);
  int y = menu.firstRow;
  for (const MenuItem& row : menu.rows) WriteAt(4, y++, MenuItemRow(look.indent, row.key, row.text, look.width));
  for (const int blank : look.blankRows)
    if (blank >= menu.firstRow) WriteAt(4, blank, blanks);
  // The view holds ctx and menu by reference, so a Menu built on the stack would dangle at a later
  // redraw.
  SetPanelView(ctx, Panel::kMenu, [&ctx, &menu] { DrawMenu(ctx, menu); });
}

void RunMenu(GameContext& ctx, const Menu& menu) {
  // A menu whose table lacks its exit row could never be left.
  Invariant(FindMenuItem(menu, menu.exitKey) != nullptr, "menu without its exit row");
  const std::string keys = MenuKeys(menu);
  Call(menu.enter, ctx);
  if (menu.drawWhen != MenuDraw::kEachRound) Draw(ctx, menu);
  int row = menu.firstRow;
  for (;;) {
    Call(menu.eachRound, ctx);
    if (menu.drawWhen == MenuDraw::kEachRound) Draw(ctx, menu);
    const MenuItem& chosen = ChooseRow(ctx, menu, keys, row);
    if (menu.keyTaken != nullptr) menu.keyTaken(ctx, row);
    if (chosen.key == menu.exitKey) {
      // Refreshed before leave, because a leave hook may blank the status panel and a later
      // refresh would draw it again.
      RefreshAndSave(ctx, menu, true);
      Call(menu.leave, ctx);
      return;
    }
    Call(menu.beforeAction, ctx);
    // A row without an action passes through Call unharmed and still gets the hooks, refresh and
    // save of its round.
    Call(chosen.action, ctx);
    Call(menu.afterAction, ctx);
    RefreshAndSave(ctx, menu, false);
    if (menu.drawWhen == MenuDraw::kOnEntryAndAfterAction) Draw(ctx, menu);
  }
}
