// The one loop every letter menu of the game runs: a menu is data (its title,
// its rows with key, text and action, the cursor's place, what is saved and
// refreshed when, the exit key) and RunMenu runs it.
//
// Moving a menu onto it:
//   1. Put the menu's rows into one constexpr table of MenuItem (key in upper
//      case, text as drawn, the action; nullptr for the exit row and for a row
//      that only returns to the menu). The keys live only there: the hot-key
//      string of HotkeyMenu is made from the rows.
//   2. Describe the menu in one constexpr Menu beside the table. A panel laid
//      out as title line + rows (+ blank rows) is drawn by DrawMenu from
//      `look`; a menu drawn its own way names its drawer in `draw`.
//   3. Write the loop's steps as the menu took them until now: when it is
//      drawn (`drawWhen`), when the quick status is refreshed (`status`),
//      when the planet is saved (`save`), and the hooks for what only that
//      menu does (a refusal for other letters, a clearing before the action,
//      the panels blanked when it is left). The steps run in the order given
//      under RunMenu, so the screen gets the same bytes as before.
//   4. The menu's entry becomes `void XMenu(GameContext& ctx) { RunMenu(ctx,
//      kXMenu); }`, and its row in the main menu's table names it directly.
//
// Example (the main menu, main_menu.cpp):
//   constexpr std::array<MenuItem, 2> kRows = {{
//       {'E', "Empire", EmpireMenu},
//       {'X', "Exit Game", nullptr},
//   }};
//   constexpr Menu kMainMenu{
//       .title = " Main Menu ", .rows = kRows, .firstRow = 3, .column = 9, .exitKey = 'X',
//       .look = {.ruleLeft = 7, .ruleRight = 8, .indent = 5, .width = 24, .blankRows = kBlankRows},
//       .drawWhen = MenuDraw::kOnEntryAndAfterAction, .draw = SelectAndDrawMainMenu,
//       .leave = BlankMenuAndStatusPanels};
//   void MainMenu(GameContext& ctx) { RunMenu(ctx, kMainMenu); }
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "data/game_context.h"

using MenuAction = void (*)(GameContext& ctx);

struct MenuItem {
  char key;               // upper case
  std::string_view text;  // as drawn
  MenuAction action;      // nullptr: nothing to do (the exit row, a row not there yet)
};

// How DrawMenu lays a menu panel out: the title line (`ruleLeft` rule
// characters, the title in bright blue on blue, `ruleRight` rule characters)
// at row 1, each row as MenuItemRow(indent, key, text, width) at column 4 from
// the menu's first row on, and `width` blanks at each of `blankRows` (those
// above the first row before the rows, the others after them).
struct MenuLook {
  int ruleLeft = 0, ruleRight = 0;
  int indent = 0;
  size_t width = 0;
  std::span<const int> blankRows = {};
};

// When the menu panel is drawn.
enum class MenuDraw {
  kOnEntry,                // once, before the first key
  kEachRound,              // before each key read (after its entry)
  kOnEntryAndAfterAction,  // once, and again after each action (after its refresh and save)
};

// When the quick status is refreshed (QuickStatusRefresh).
enum class MenuStatus {
  kNever,
  kAfterEachKey,  // after each chosen row, the exit row too
  kAfterAction,   // after each chosen row but the exit row
};

// When the planet played is saved (after the quick status's refresh).
enum class MenuSave {
  kNever,
  kAfterEachKey,  // after each chosen row, the exit row too
};

struct Menu {
  std::string_view title;  // with its blanks, as drawn in the title line
  std::span<const MenuItem> rows;
  // The cursor: rows firstRow .. firstRow + rows.size() - 1 of the menu
  // panel, its brackets around `column`.
  int firstRow = 3;
  int column = 5;
  char exitKey = 'M';
  MenuLook look = {};
  MenuDraw drawWhen = MenuDraw::kOnEntry;
  MenuStatus status = MenuStatus::kNever;
  MenuSave save = MenuSave::kNever;
  MenuAction draw = nullptr;  // the menu's own drawer; nullptr: DrawMenu(menu)

  // What a single menu does besides (each may be nullptr):
  MenuAction enter = nullptr;         // on entry, before the first drawing
  MenuAction eachRound = nullptr;     // at the start of each round, before its key read
  void (*otherKey)(GameContext& ctx, char key) = nullptr;  // a key no row has (then read again)
  void (*keyTaken)(GameContext& ctx, int cursorRow) = nullptr;  // a row's key, the exit key too
  MenuAction beforeAction = nullptr;  // before each row's action (not for the exit row)
  MenuAction afterAction = nullptr;   // after it, before the refresh
  MenuAction leave = nullptr;         // after the exit key's refresh and save
};

// The hot-key string of the menu: its rows' keys in order (the letter ENTER
// chooses on each cursor row).
std::string MenuKeys(const Menu& menu);
// The row whose key is `key`; nullptr when none is.
const MenuItem* FindMenuItem(const Menu& menu, char key);

// Draws the menu panel from the menu's look and sets its view. The menu must
// outlive the view (menus are constants).
void DrawMenu(const GameContext& ctx, const Menu& menu);

// Runs the menu until its exit key. Each round:
//   eachRound, or the drawing (kEachRound);
//   a key through HotkeyMenu (upper case; ENTER: the cursor row's key), read
//     again until a row has it, `otherKey` told of every other key;
//   keyTaken;
//   the exit key: the refresh (kAfterEachKey), the save, leave, and return;
//   any other row: beforeAction, its action, afterAction, the refresh, the
//     save, the drawing (kOnEntryAndAfterAction).
// On entry: enter, then the drawing (kOnEntry, kOnEntryAndAfterAction).
// The cursor starts on the first row and stays where it was left. A menu
// without a row for its exit key stops the run (an internal check).
void RunMenu(GameContext& ctx, const Menu& menu);
