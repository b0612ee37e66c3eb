/*
 * Turns one table of choices into menu rows and a matching key string, both in table order.
 */
#include "menus/choices.h"

#include "menus/screen.h"
#include "menus/target_menu.h"
#include "menus/trade_menu.h"

std::string ChoiceKeys(std::span<const Choice> choices) {
  std::string keys;
  for (const Choice& c : choices) keys.push_back(c.key);
  return keys;
}

void DrawChoices(std::span<const Choice> choices, int col, int first, char hidden) {
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].key != hidden) WriteAt(col, first + static_cast<int>(i), MenuChoice(choices[i].key, choices[i].text));
}

char Choose(std::span<const Choice> choices, int first, int col, int& row) {
  // The last row is inclusive, hence the minus one: three choices from row 5 span rows 5 to 7.
  return ChooseHotkey(first, first + static_cast<int>(choices.size()) - 1, col, row, ChoiceKeys(choices));
}
