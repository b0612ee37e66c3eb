// The bracket-cursor menus: a bright red [ ] around the cursor row, 8 moves up,
// 2 moves down (both wrap), every other key is handed back to the caller.
#pragma once

#include <string_view>

#include "data/game_context.h"

constexpr char kEnterKey = 13;

// One key of a vertical menu over rows first..last; the brackets stand at
// col - 1 and col + width. `wrapped` is set when the cursor wrapped around.
void CursorMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key, bool& wrapped);
void CursorMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key);

// One key of a menu with hot keys (width 1): ENTER becomes the letter of the
// cursor row (entry row - first of `table`); the brackets are erased again.
void HotkeyMenu(const GameContext& ctx, int first, int last, int col, int width, int& row, char& key,
                std::string_view table);
