/*
 * Blanks the tail of a panel row and repeats a hot-key menu until it yields an accepted key.
 */
#include "menus/target_menu.h"

#include <cstdint>

#include "door/input.h"
#include "menus/cursor_menu.h"
#include "runtime/output.h"

void ClearRowFrom(int col, int row) {
  DoorGotoXY(static_cast<uint8_t>(col), static_cast<uint8_t>(row));
  DoorClearEol();
}

char ChooseHotkey(int first, int last, int col, int& row, std::string_view keys) {
  for (;;) {
    char key = 0;
    HotkeyMenu(first, last, col, 1, row, key, keys);
    // Upper-casing comes before the lookup, so keys must list letters in upper case.
    key = UpperKey(key);
    if (keys.find(key) != std::string_view::npos) return key;
  }
}
