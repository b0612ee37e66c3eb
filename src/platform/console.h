// The direct console: a small console library over the sysop's terminal, as
// a DOS console library works on the PC screen. It keeps its own window, cursor
// and text attribute and a copy of the 80 x 25 screen, and draws with ANSI
// sequences. In text it interprets only BEL, backspace, line feed and carriage
// return; every other byte, ESC included, is shown as its code page 437 glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal.h"

namespace platform {

class Console {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr uint8_t kNormalAttr = 0x07;  // light grey on black

  struct Rect {
    int x1, y1, x2, y2;  // absolute, 1-based, inclusive
  };

  explicit Console(TerminalWriter& out);

  // Sets the window in absolute coordinates and homes the cursor. A window
  // that does not fit the screen or whose corners are swapped is ignored.
  void Window(int x1, int y1, int x2, int y2);
  Rect WindowRect() const { return win_; }
  // Moves the cursor within the window; a position outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return curX_ - win_.x1 + 1; }
  int WhereY() const { return curY_ - win_.y1 + 1; }

  // Blanks the window in the current attribute and homes the cursor.
  void ClrScr();
  // Blanks from the cursor to the window's right edge.
  void ClrEol();

  // Foreground and blink (bits 0-3 and 7); the background is kept.
  void TextColor(uint8_t color);
  // Background 0-7; foreground and blink are kept.
  void TextBackground(uint8_t color);
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t attr) { attr_ = attr; }

  // Writes text at the cursor: wraps at the window's right edge and scrolls the
  // window when the cursor leaves its bottom.
  void Write(std::string_view text);

  // Something else wrote to the terminal: its cursor and colours are unknown.
  void Forget();
  // Leaves the terminal in its own normal attribute (at exit).
  void RestoreTerminalAttribute();
  // Back to the state at program start (tests).
  void Reset();

  // What the copy of the screen holds at an absolute cell.
  uint8_t CellChar(int x, int y) const { return cells_[y - 1][x - 1].ch; }
  uint8_t CellAttr(int x, int y) const { return cells_[y - 1][x - 1].attr; }

 private:
  struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = kNormalAttr;
  };

  void PutChar(uint8_t ch);
  void LineFeed();
  void ScrollUp();
  void BlankRow(int y, int x1, int x2);
  void DrawCells(int y, int x1, int x2);
  void MoveTo(int x, int y);
  void Pen(uint8_t attr);
  void Glyph(uint8_t ch);

  TerminalWriter& out_;
  Cell cells_[kRows][kCols];
  Rect win_{1, 1, kCols, kRows};
  int curX_ = 1, curY_ = 1;
  uint8_t attr_ = kNormalAttr;
  // What the terminal is known to show: cursor (0: unknown) and pen (-1: unknown).
  int termX_ = 0, termY_ = 0;
  int termAttr_ = -1;
};

// The console on the sysop's terminal (standard output).
Console& LocalConsole();

// The ANSI SGR sequence that shows a PC text attribute.
std::string AttributeSequence(uint8_t attr);

}  // namespace platform
