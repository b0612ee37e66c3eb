/*
 * Draws the brackets, waits for one key and moves `row` on 2 or 8; the caller loops, and the next
 * call draws the brackets at the new row.
 */
#include "menus/cursor_menu.h"

#include <string>

#include "door/input.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "runtime/display.h"

void CursorMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key, bool& wrapped) {
  WriteAt(col - 1, row, Colored(color::kBrightRed, "["));
  WriteAt(col + width, row, "]");
  NoteMenuKeyWait(ctx, {Display.winLeft, Display.winTop, col, width, row});
  key = DoorReadKey(*ctx.door);
  if (key == '2') {
    WriteAt(col - 1, row, " ");
    ++row;
    // Erased before the wrap, while row - 1 is still the row left: with rows 3 to 6, a 2 on row 6
    // blanks row 6, then goes to 3.
    WriteAt(col + width, row - 1, " ");
    if (row > last) {
      row = first;
      wrapped = true;
    }
  } else if (key == '8') {
    WriteAt(col - 1, row, " ");
    --row;
    WriteAt(col + width, row + 1, " ");
    if (row < first) {
      row = last;
      wrapped = true;
    }
  }
}

void CursorMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key) {
  bool wrapped = false;
  CursorMenu(ctx, first, last, col, width, row, key, wrapped);
}

void HotkeyMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key,
                std::string_view table) {
  CursorMenu(ctx, first, last, col, width, row, key);
  if (key == kEnterKey) {
    const size_t entry = static_cast<size_t>(row - first);
    // A row without a letter leaves ENTER as it is: two letters over rows 5 to 7 give row 7 entry
    // 2, and Choose reads again.
    if (entry < table.size()) key = table[entry];
  }
  WriteAt(col - 1, row, " ");
  WriteAt(col + 1, row, " ");
}
