// What the attack screens (military and covert) share: the submenu that
// steps through the targets and tries, and the rows their results clear.
#pragma once

#include <string_view>

// Clears the row of the panel in use from the column to its end.
void ClearRowFrom(int col, int row);

// One key of a hot-key submenu over rows first..last at the column, in upper
// case, read again until it is one of `keys` (ENTER: the cursor row's key).
char ChooseHotkey(int first, int last, int col, int& row, std::string_view keys);
