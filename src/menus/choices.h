// The table chooser: the small hot-key menus (the message reader, the
// SAVE/EDIT menu, the news reader, the offer viewer, the planet report, the
// attack screens' targets, the intercepted messages, the game type): a few
// choices one under another, each a key and its text. The keys the cursor takes come from the same table
// that draws them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/game_context.h"

struct Choice {
  char key;  // upper case
  std::string_view text;
};

// The keys of the choices, in order: the letter ENTER takes on each row.
std::string ChoiceKeys(std::span<const Choice> choices);

// Draws each choice as MenuChoice (the key in bright cyan, two blanks, the
// text in bright white) at (col, first), (col, first + 1), ...; the choice
// with the key `hidden` (if any) is left out, its row untouched.
void DrawChoices(std::span<const Choice> choices, int col, int first, char hidden = 0);

// One of the choices through the bracket cursor over the rows first to
// first + count - 1 at `col` (the cursor row kept in `row`; ENTER: the cursor
// row's key), read again until the upper-cased key is one of them.
char Choose(const GameContext& ctx, std::span<const Choice> choices, int first, int col, int& row);
