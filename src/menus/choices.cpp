/*
 * Draws a table of choices and reads one back; the string from ChoiceKeys both gives ENTER its
 * letter and decides which keys are accepted.
 */
#include "menus/choices.h"

#include "door/input.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"
#include "menus/trade_menu.h"

std::string ChoiceKeys(std::span<const Choice> choices) {
  std::string keys;
  for (const Choice& c : choices) keys.push_back(c.key);
  return keys;
}

void DrawChoices(std::span<const Choice> choices, int col, int first, char hidden) {
  // A hidden choice still counts in i, so the rows below it keep their places and match the keys
  // by index.
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].key != hidden) WriteAt(col, first + static_cast<int>(i), MenuChoice(choices[i].key, choices[i].text));
}

char Choose(const GameContext& ctx, std::span<const Choice> choices, int first, int col, int& row) {
  const std::string keys = ChoiceKeys(choices);
  const int last = first + static_cast<int>(choices.size()) - 1;
  for (;;) {
    char key = 0;
    HotkeyMenu(ctx, first, last, col, 1, row, key, keys);
    key = UpperKey(key);
    if (keys.find(key) != std::string::npos) return key;
  }
}
