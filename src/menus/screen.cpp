/*
 * Builds coloured, padded strings and writes them in the output window selected last, so a panel
 * must be selected before WriteAt, WriteField or a MessagePlace is used. The frame is expanded
 * from a table and written from top to bottom. Clearing a panel also drops its stored view and
 * leaves its window selected. Padding is worked out on text without colour codes, and the colour
 * is put in front afterwards.
 */
#include "menus/screen.h"

#include <vector>

#include "menus/screen_views.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

// One piece of a frame row, in column order.
struct FrameSegment {
  enum Kind { kGlyphs, kSkip, kText } kind;
  char glyph;              // kGlyphs: the box character, repeated
  int count;               // kGlyphs: repeats; kSkip: columns left untouched
  std::string_view text;   // kText: written as it stands
};

// The row numbers only set how often the row is written: lastRow - firstRow + 1 times, so 4 to 12
// gives 9. Entries must follow each other without gaps, or the later rows would shift.
struct FrameRow {
  int firstRow, lastRow;
  std::vector<FrameSegment> segments;
};

constexpr FrameSegment G(char glyph, int count = 1) { return {FrameSegment::kGlyphs, glyph, count, {}}; }
constexpr FrameSegment Skip(int count) { return {FrameSegment::kSkip, 0, count, {}}; }
constexpr FrameSegment T(std::string_view text) { return {FrameSegment::kText, 0, 0, text}; }

using namespace box;

// The frame, row by row. The skipped gaps hold the game name, the turn
// numbers (row 2) and the indicator tabs (row 3).
const std::vector<FrameRow>& FrameTable() {
  // Rows 1 to 3 each span 79 columns, with the divider at column 30 (1 + 28 + 1). Skips and texts
  // count towards this, colour codes do not, so changing one piece moves all that follows it in
  // the row.
  static const std::vector<FrameRow> rows = {
      {1, 1, {G(kTopLeft), G(kHorizontal, 28), G(kTopTee), G(kHorizontal, 48), G(kTopRight)}},
      {2, 2, {G(kVertical), Skip(28), G(kVertical), T(" "), T(color::kBrightBlue), T("Game"),
              T(color::kBlue), T(":"), Skip(26), T(color::kBrightBlue), T("Turn"), T(color::kBlue),
              T(":"), T("    "), T(color::kBrightBlue), T("of"), T(color::kBlue), T("     "),
              G(kVertical)}},
      {3, 3, {G(kLeftTee), G(kHorizontal, 28), G(kCross), G(kHorizontal, 4), G(kRightTee), Skip(10),
              G(kLeftTee), G(kHorizontal), G(kRightTee), Skip(14), G(kLeftTee), G(kHorizontal, 3),
              G(kRightTee), Skip(6), G(kLeftTee), G(kHorizontal, 4), G(kBottomRight)}},
      {4, 12, {G(kVertical), Skip(28), G(kVertical)}},
      {13, 13, {G(kLeftTee), G(kHorizontal, 28), G(kRightTee)}},
      {14, 22, {G(kVertical), Skip(28), G(kVertical)}},
      {23, 23, {G(kBottomLeft), G(kHorizontal, 28), G(kBottomRight), T(color::kReset)}},
  };
  return rows;
}

std::string RenderFrameRow(const FrameRow& row) {
  std::string line;
  for (const FrameSegment& s : row.segments) {
    switch (s.kind) {
      case FrameSegment::kGlyphs:
        line.append(static_cast<size_t>(s.count), s.glyph);
        break;
      case FrameSegment::kSkip:
        // Cursor Forward moves without erasing, so text already standing in a gap survives when
        // the frame is drawn again.
        line += "\x1b[" + std::to_string(s.count) + "C";
        break;
      case FrameSegment::kText:
        line += s.text;
        break;
    }
  }
  return line;
}

}  // namespace

std::string Colored(std::string_view colour, std::string_view text) {
  std::string s(colour);
  s += text;
  return s;
}

std::string MenuItemRow(int indent, char key, std::string_view text, size_t width) {
  // The key and two blanks take 3 columns after the indent: indent 1 and width 24 leave 20 for the
  // text. A width below the lead gives 0 instead of wrapping the unsigned subtraction.
  const size_t lead = static_cast<size_t>(indent) + 3;
  return std::string(static_cast<size_t>(indent), ' ') + Colored(color::kBrightCyan, std::string(1, key)) +
         "  " + Colored(color::kBrightWhite, PadRight(text, width > lead ? width - lead : 0));
}

std::string MenuTitleRule(int left, std::string_view title, int right) {
  std::string s(color::kBlue);
  s.append(static_cast<size_t>(left), box::kHorizontal);
  s += box::kRightTee;
  s += title;
  s += color::kBlue;
  s += box::kLeftTee;
  s.append(static_cast<size_t>(right), box::kHorizontal);
  return s;
}

std::string KeyLegend(std::string_view key, std::string_view text) {
  return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, key) +
         Colored(color::kBrightGreen, "]") + Colored(color::kBrightWhite, text);
}

void DrawScreenFrame() {
  // One colour code serves the whole frame: row 2 returns to blue before its last line, and row 23
  // ends with a reset.
  DoorWrite(std::string(color::kBlue), false);
  for (const FrameRow& row : FrameTable()) {
    const std::string line = RenderFrameRow(row);
    for (int r = row.firstRow; r <= row.lastRow; ++r) DoorWrite(line, true);
  }
}

// Row 1 of this window is screen row 3, on the frame's horizontal line.
void SelectMenuPanel() { DoorWindow(2, 3, 29, 12); }
void SelectStatusPanel() { DoorWindow(2, 14, 29, 22); }
void SelectContentPanel() { DoorWindow(31, 4, 80, 22); }
void SelectFullScreen() { DoorWindow(1, 1, 80, 24); }

void ClearContentPanel() {
  ForgetPanelView(Panel::kContent);
  SelectContentPanel();
  for (int row = 1; row <= 20; ++row) {
    DoorGotoXY(1, static_cast<uint8_t>(row));
    DoorClearEol();
  }
}

void BlankMenuPanel() {
  ForgetPanelView(Panel::kMenu);
  SelectMenuPanel();
  const std::string blanks(28, ' ');
  // Starting at row 2 keeps the title line; 28 blanks fill screen columns 2 to 29 and stop before
  // the divider.
  for (int row = 2; row <= 10; ++row) WriteAt(1, row, blanks);
}

void BlankStatusPanel() {
  ForgetPanelView(Panel::kStatus);
  SelectStatusPanel();
  const std::string blanks(28, ' ');
  for (int row = 1; row <= 9; ++row) WriteAt(1, row, blanks);
}

void WriteAt(int x, int y, std::string_view text) {
  DoorWriteAt(static_cast<uint8_t>(x), static_cast<uint8_t>(y), text);
}

std::string FieldText(const Field& field, std::string_view text) {
  const size_t width = static_cast<size_t>(field.width);
  std::string s;
  // Width 5 and room 8 turn "42" into three blanks, 42 and three blanks. The size test also keeps
  // the subtraction from wrapping for a wider text.
  if (field.align == Align::kRight && text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  const size_t room = static_cast<size_t>(field.Room());
  if (s.size() < room) s.resize(room, ' ');
  return s;
}

void WriteField(const Field& field, std::string_view text, std::string_view colour) {
  WriteAt(field.x, field.y, std::string(colour) + FieldText(field, text));
}

std::string FitNumber(int64_t value, size_t room) {
  std::string s = std::to_string(value);
  for (const char unit : {'k', 'M', 'G'}) {
    // Each pass divides again and truncates: 1234567 in 4 columns goes from 1234k to 1M. A value
    // below 1000 in size stays as it is even when too wide, since another division would leave 0.
    if (s.size() <= room || (value > -1000 && value < 1000)) break;
    value /= 1000;
    s = std::to_string(value) + unit;
  }
  return s;
}

void WriteNumber(const Field& field, int64_t value, std::string_view colour) {
  WriteField(field, FitNumber(value, static_cast<size_t>(field.Room())), colour);
}

void MessagePlace::Show(std::string_view colour, std::string_view text) {
  colour_ = colour;
  text_ = text;
  Redraw();
}

void MessagePlace::Clear() {
  if (text_.empty()) return;
  text_.clear();
  WriteAt(x_, y_, std::string(static_cast<size_t>(width_), ' '));
}

void MessagePlace::Redraw() const {
  if (text_.empty()) return;
  WriteAt(x_, y_, colour_ + PadRight(text_, static_cast<size_t>(width_)));
}
