/*
 * Draws the numbered planet list and turns a cursor position in it back into a planet number.
 * Drawing, picking and erasing each work out the same layout from PlanetsListed, so a change to
 * its rows or columns must be made in all three.
 */
#include "menus/planet_picker.h"

#include <algorithm>

#include "data/planets.h"
#include "data/records.h"
#include "door/input.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"
#include "runtime/strings.h"

namespace {

constexpr int kOneColumnMax = 10;
constexpr int kFirstRow = 8;
constexpr int kOneColumnCol = 13;
constexpr int kLeftCol = 2;
constexpr int kRightCol = 27;

std::string ListEntry(const GameRecord& game, int number) {
  return Colored(color::kBrightWhite, IntToStr(number, 2)) + "  " +
         Colored(color::kBrightYellow, game.planetNames[static_cast<size_t>(number - 1)].view());
}

}  // namespace

void ShowPlanetList(const GameContext& ctx) {
  const int count = PlanetsListed(ctx.record);
  // Planets 1 to 10 take rows 8 to 17; in two columns, 11 to 20 take the same rows on the right.
  for (int i = 1; i <= count; ++i) {
    if (count <= kOneColumnMax)
      WriteAt(kOneColumnCol, i + 7, ListEntry(ctx.record, i));
    else if (i <= kOneColumnMax)
      WriteAt(kLeftCol, i + 7, ListEntry(ctx.record, i));
    else
      WriteAt(kRightCol, i - 3, ListEntry(ctx.record, i));
  }
}

void PickPlanet(const GameContext& ctx, int& number) {
  const int count = PlanetsListed(ctx.record);
  const bool twoColumns = count > kOneColumnMax;
  bool right = false;
  int row = kFirstRow;
  char key = 0;
  for (;;) {
    const int col = !twoColumns ? kOneColumnCol : (right ? kRightCol : kLeftCol);
    // With 14 planets the right column ends at row 11. An empty list would give 7, so the call
    // below raises it to the first row.
    const int last = !twoColumns ? count + 7 : (right ? count - 3 : 17);
    bool wrapped = false;
    CursorMenu(ctx, kFirstRow, std::max(last, kFirstRow), col, 2, row, key, wrapped);
    if (key == kEnterKey || UpperKey(key) == 'A') break;
    if (twoColumns && wrapped) {
      right = !right;
      // Past the bottom: the top of the other column; past the top: its bottom.
      row = key == '2' ? kFirstRow : (right ? count - 3 : 17);
    }
  }
  // Undoes the list's row offsets: row 11 is planet 4 on the left and planet 14 on the right.
  if (UpperKey(key) == 'A')
    number = -1;
  else
    number = right ? row + 3 : row - 7;
}

void ErasePickerBrackets(const GameContext& ctx) {
  const int count = PlanetsListed(ctx.record);
  for (int i = 1; i <= count; ++i) {
    const int col = count <= kOneColumnMax ? kOneColumnCol : (i <= kOneColumnMax ? kLeftCol : kRightCol);
    const int row = count <= kOneColumnMax || i <= kOneColumnMax ? i + 7 : i - 3;
    // The brackets enclose the two-digit number, so the blanks go just before and just after it.
    WriteAt(col - 1, row, " ");
    WriteAt(col + 2, row, " ");
  }
}
