#include "menus/planet_picker.h"

#include <algorithm>

#include "data/planets.h"
#include "data/records.h"
#include "door/strings.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"

namespace {

constexpr int kOneColumnMax = 10;
constexpr int kFirstRow = 8;
constexpr int kOneColumnCol = 13;
constexpr int kLeftCol = 2;
constexpr int kRightCol = 27;

std::string ListEntry(int number, int width) {
  return Colored(color::kBrightWhite, IntToStr(number, static_cast<uint8_t>(width))) + "  " +
         Colored(color::kBrightYellow, CurrentGameRecord.planetNames[number - 1].view());
}

}  // namespace

void ShowPlanetList() {
  const int count = PlanetsListed(CurrentGameRecord);
  for (int i = 1; i <= count; ++i) {
    if (count <= kOneColumnMax)
      WriteAt(kOneColumnCol, i + 7, ListEntry(i, 2));
    else if (i <= 10)
      WriteAt(kLeftCol, i + 7, ListEntry(i, 2));
    else
      WriteAt(kRightCol, i - 3, ListEntry(i, 2));
  }
}

void PickPlanet(int& number) {
  const int count = PlanetsListed(CurrentGameRecord);
  const bool twoColumns = count > kOneColumnMax;
  bool right = false;
  int row = kFirstRow;
  char key = 0;
  for (;;) {
    const int col = !twoColumns ? kOneColumnCol : (right ? kRightCol : kLeftCol);
    const int last = !twoColumns ? count + 7 : (right ? count - 3 : 17);
    bool wrapped = false;
    CursorMenu(kFirstRow, std::max(last, kFirstRow), col, 2, row, key, wrapped);
    if (key == kEnterKey || key == 'A' || key == 'a') break;
    if (twoColumns && wrapped) {
      right = !right;
      // Past the bottom: the top of the other column; past the top: its bottom.
      row = key == '2' ? kFirstRow : (right ? count - 3 : 17);
    }
  }
  if (key == 'A' || key == 'a')
    number = -1;
  else
    number = right ? row + 3 : row - 7;
}

void ErasePickerBrackets() {
  const int count = PlanetsListed(CurrentGameRecord);
  for (int i = 1; i <= count; ++i) {
    const int col = count <= 10 ? 13 : (i <= 10 ? 2 : 27);
    const int row = count <= 10 || i <= 10 ? i + 7 : i - 3;
    WriteAt(col - 1, row, " ");
    WriteAt(col + 2, row, " ");
  }
}
