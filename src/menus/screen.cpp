/*
 * Builds the ANSI text of the game screen and writes it through the Door output calls. The frame
 * is a table of row segments that RenderFrameRow turns into strings, while the panel selectors set
 * the window in which later coordinates count. A number passes through FitNumber, FieldText and
 * WriteAt; a message is stored in a ShownMessage before it is drawn. Neither fields nor message
 * spots select a panel, so the caller selects the right one first.
 */
#include "menus/screen.h"

#include <span>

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

// Entries must follow each other without a gap, since drawing never moves to firstRow: the two
// numbers only say how often the line is written, so {4, 12} gives nine equal lines.
struct FrameRow {
  int firstRow, lastRow;
  std::span<const FrameSegment> segments;
};

constexpr FrameSegment G(char glyph, int count = 1) { return {FrameSegment::kGlyphs, glyph, count, {}}; }
constexpr FrameSegment Skip(int count) { return {FrameSegment::kSkip, 0, count, {}}; }
constexpr FrameSegment T(std::string_view text) { return {FrameSegment::kText, 0, 0, text}; }

using namespace box;

// The frame, row by row. The skipped gaps hold the game name, the turn
// numbers (row 2) and the indicator tabs (row 3).
constexpr FrameSegment kTopRow[] = {G(kTopLeft), G(kHorizontal, 28), G(kTopTee), G(kHorizontal, 48), G(kTopRight)};
// Adds up to 79 columns, as the top row does: 30 for the panel side, 6 for the blank and "Game:",
// 26 skipped, 5 for "Turn:", then 4 + 2 + 5 and the border. A longer text needs a smaller gap. The
// colour is back to blue before the right border.
constexpr FrameSegment kTitleRow[] = {G(kVertical), Skip(28), G(kVertical), T(" "), T(color::kBrightBlue), T("Game"),
                                      T(color::kBlue), T(":"), Skip(26), T(color::kBrightBlue), T("Turn"),
                                      T(color::kBlue), T(":"), T("    "), T(color::kBrightBlue), T("of"),
                                      T(color::kBlue), T("     "), G(kVertical)};
constexpr FrameSegment kTabRow[] = {G(kLeftTee), G(kHorizontal, 28), G(kCross), G(kHorizontal, 4), G(kRightTee),
                                    Skip(10), G(kLeftTee), G(kHorizontal), G(kRightTee), Skip(14), G(kLeftTee),
                                    G(kHorizontal, 3), G(kRightTee), Skip(6), G(kLeftTee), G(kHorizontal, 4),
                                    G(kBottomRight)};
constexpr FrameSegment kPanelRow[] = {G(kVertical), Skip(28), G(kVertical)};
constexpr FrameSegment kMiddleRow[] = {G(kLeftTee), G(kHorizontal, 28), G(kRightTee)};
constexpr FrameSegment kBottomRow[] = {G(kBottomLeft), G(kHorizontal, 28), G(kBottomRight), T(color::kReset)};

constexpr FrameRow kFrameRows[] = {
    {1, 1, kTopRow}, {2, 2, kTitleRow}, {3, 3, kTabRow},       {4, 12, kPanelRow},
    {13, 13, kMiddleRow}, {14, 22, kPanelRow}, {23, 23, kBottomRow},
};

std::string RenderFrameRow(const FrameRow& row) {
  std::string line;
  for (const FrameSegment& s : row.segments) {
    switch (s.kind) {
      case FrameSegment::kGlyphs:
        line.append(static_cast<size_t>(s.count), s.glyph);
        break;
      case FrameSegment::kSkip:
        // Moves the cursor right without writing, so what stands in the gap survives when the
        // frame is drawn over it.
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
  // The key and its two blanks take 3 columns: indent 1 and width 24 leave 20 for the text. A
  // width within the lead pads to 0 instead, which keeps the unsigned subtraction from wrapping.
  const size_t lead = static_cast<size_t>(indent) + 3;
  return std::string(static_cast<size_t>(indent), ' ') + Colored(color::kBrightCyan, std::string(1, key)) +
         "  " + Colored(color::kBrightWhite, PadRight(text, width > lead ? width - lead : 0));
}

std::string MenuTitleRule(int left, std::string_view title, int right) {
  std::string s(color::kBlue);
  s.append(static_cast<size_t>(left), box::kHorizontal);
  s += box::kRightTee;
  s += title;
  // The title may end in another colour, so blue is set again for the rest of the rule.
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
  DoorWrite(std::string(color::kBlue), false);
  for (const FrameRow& row : kFrameRows) {
    const std::string line = RenderFrameRow(row);
    for (int r = row.firstRow; r <= row.lastRow; ++r) DoorWrite(line, true);
  }
}

void SelectMenuPanel() { DoorWindow(2, 3, 29, 12); }
void SelectStatusPanel() { DoorWindow(2, 14, 29, 22); }
void SelectContentPanel() { DoorWindow(31, 4, 80, 22); }
void SelectFullScreen() { DoorWindow(1, 1, 80, 24); }

void ClearContentPanel(const GameContext& ctx) {
  // Does nothing during a redraw, so a drawer can clear its own panel without losing the view
  // being drawn.
  ForgetPanelView(ctx, Panel::kContent);
  SelectContentPanel();
  for (int row = 1; row <= 20; ++row) {
    DoorGotoXY(1, static_cast<uint8_t>(row));
    DoorClearEol();
  }
}

void BlankMenuPanel(const GameContext& ctx) {
  ForgetPanelView(ctx, Panel::kMenu);
  SelectMenuPanel();
  const std::string blanks(28, ' ');
  // Starts at row 2 to keep the menu's title line.
  for (int row = 2; row <= 10; ++row) WriteAt(1, row, blanks);
}

void BlankStatusPanel(const GameContext& ctx) {
  ForgetPanelView(ctx, Panel::kStatus);
  SelectStatusPanel();
  const std::string blanks(28, ' ');
  for (int row = 1; row <= 9; ++row) WriteAt(1, row, blanks);
}

void WriteAt(int x, int y, std::string_view text) {
  DoorWriteAt(static_cast<uint8_t>(x), static_cast<uint8_t>(y), text);
}

// Blanks go in front up to the width, then behind up to the room. With width 2 and room 6, "7"
// gets one blank before it and four after; "123" gets none before and three after.
std::string FieldText(const Field& field, std::string_view text) {
  const size_t width = static_cast<size_t>(field.width);
  std::string s;
  if (field.align == Align::kRight && text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  const size_t room = static_cast<size_t>(field.Room());
  if (s.size() < room) s.resize(room, ' ');
  return s;
}

void WriteField(const Field& field, std::string_view text, std::string_view colour) {
  WriteAt(field.x, field.y, std::string(colour) + FieldText(field, text));
}

// Drops the remainder at each division instead of rounding: 1234567 in 4 columns goes through
// "1234k" to "1M".
std::string FitNumber(int64_t value, size_t room) {
  std::string s = std::to_string(value);
  for (const char unit : {'k', 'M', 'G'}) {
    // Below 1000 in size a further division would leave 0, so the text stays as it is even when
    // too wide: 999999 in 3 columns ends as "999k".
    if (s.size() <= room || (value > -1000 && value < 1000)) break;
    value /= 1000;
    s = std::to_string(value) + unit;
  }
  return s;
}

void WriteNumber(const Field& field, int64_t value, std::string_view colour) {
  WriteField(field, FitNumber(value, static_cast<size_t>(field.Room())), colour);
}

void MessageSpot::Show(ShownMessage& shown, std::string_view colour, std::string_view text) const {
  shown.colour = colour;
  shown.text = text;
  Redraw(shown);
}

void MessageSpot::Clear(ShownMessage& shown) const {
  // With no message shown nothing is written, so a screen can clear on every key without extra
  // output.
  if (shown.text.empty()) return;
  shown.text.clear();
  WriteAt(x, y, std::string(static_cast<size_t>(width), ' '));
}

void MessageSpot::Redraw(const ShownMessage& shown) const {
  if (shown.text.empty()) return;
  // Only the text is padded; the bytes of the colour code would otherwise count as columns.
  WriteAt(x, y, shown.colour + PadRight(shown.text, static_cast<size_t>(width)));
}
