#include "platform/console.h"

#include <unistd.h>

#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

// PC colour 0-7 to the ANSI colour digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The glyphs that code page 437 shows for the control bytes 00h-1Fh.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouseGlyph = 0x2302;  // 7Fh

}  // namespace

std::string AttributeSequence(uint8_t attr) {
  std::string s = "\x1b[0";
  if (attr & 0x08) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3";
  s += kAnsiDigit[attr & 7];
  s += ";4";
  s += kAnsiDigit[(attr >> 4) & 7];
  s += 'm';
  return s;
}

Console::Console(TerminalWriter& out) : out_(out) {}

void Console::Reset() {
  for (auto& row : cells_)
    for (auto& c : row) c = Cell{};
  win_ = {1, 1, kCols, kRows};
  curX_ = curY_ = 1;
  attr_ = kNormalAttr;
  Forget();
}

void Console::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  win_ = {x1, y1, x2, y2};
  curX_ = x1;
  curY_ = y1;
}

void Console::GotoXY(int x, int y) {
  const int ax = win_.x1 + x - 1, ay = win_.y1 + y - 1;
  if (x < 1 || y < 1 || ax > win_.x2 || ay > win_.y2) return;
  curX_ = ax;
  curY_ = ay;
}

void Console::ClrScr() {
  for (int y = win_.y1; y <= win_.y2; ++y) BlankRow(y, win_.x1, win_.x2);
  curX_ = win_.x1;
  curY_ = win_.y1;
}

void Console::ClrEol() { BlankRow(curY_, curX_, win_.x2); }

void Console::TextColor(uint8_t color) { attr_ = static_cast<uint8_t>((attr_ & 0x70) | (color & 0x8F)); }

void Console::TextBackground(uint8_t color) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((color & 7) << 4));
}

void Console::Write(std::string_view text) {
  for (char ch : text) {
    switch (static_cast<uint8_t>(ch)) {
      case 0x07:
        out_.WriteRaw("\a");
        break;
      case 0x08:
        if (curX_ > win_.x1) --curX_;
        break;
      case 0x0A:
        LineFeed();
        break;
      case 0x0D:
        curX_ = win_.x1;
        break;
      default:
        PutChar(static_cast<uint8_t>(ch));
    }
  }
}

void Console::PutChar(uint8_t ch) {
  cells_[curY_ - 1][curX_ - 1] = Cell{ch, attr_};
  MoveTo(curX_, curY_);
  Pen(attr_);
  Glyph(ch);
  // A terminal holds the cursor on the last column until the next character;
  // where it stands then is not worth guessing.
  termX_ = curX_ < kCols ? curX_ + 1 : 0;
  if (++curX_ > win_.x2) {
    curX_ = win_.x1;
    LineFeed();
  }
}

void Console::LineFeed() {
  if (curY_ < win_.y2)
    ++curY_;
  else
    ScrollUp();
}

void Console::ScrollUp() {
  for (int y = win_.y1; y < win_.y2; ++y)
    for (int x = win_.x1; x <= win_.x2; ++x) cells_[y - 1][x - 1] = cells_[y][x - 1];
  if (win_.x1 == 1 && win_.x2 == kCols && win_.y2 > win_.y1) {
    // A full-width window scrolls on the terminal itself inside a scroll region.
    out_.WriteRaw("\x1b[" + std::to_string(win_.y1) + ";" + std::to_string(win_.y2) + "r\x1b[" +
                  std::to_string(win_.y2) + ";1H\n\x1b[r");
    termX_ = termY_ = 0;
    BlankRow(win_.y2, win_.x1, win_.x2);
  } else {
    for (int x = win_.x1; x <= win_.x2; ++x) cells_[win_.y2 - 1][x - 1] = Cell{' ', attr_};
    for (int y = win_.y1; y <= win_.y2; ++y) DrawCells(y, win_.x1, win_.x2);
  }
}

void Console::BlankRow(int y, int x1, int x2) {
  if (x1 > x2) return;
  for (int x = x1; x <= x2; ++x) cells_[y - 1][x - 1] = Cell{' ', attr_};
  if (x2 == kCols) {
    // Erasing to the end of the line fills with the pen's background.
    MoveTo(x1, y);
    Pen(attr_);
    out_.WriteRaw("\x1b[K");
  } else {
    DrawCells(y, x1, x2);
  }
}

void Console::DrawCells(int y, int x1, int x2) {
  MoveTo(x1, y);
  for (int x = x1; x <= x2; ++x) {
    const Cell& c = cells_[y - 1][x - 1];
    Pen(c.attr);
    Glyph(c.ch);
  }
  termX_ = x2 < kCols ? x2 + 1 : 0;
}

void Console::MoveTo(int x, int y) {
  if (termX_ == x && termY_ == y) return;
  out_.WriteRaw("\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H");
  termX_ = x;
  termY_ = y;
}

void Console::Pen(uint8_t attr) {
  if (termAttr_ == attr) return;
  out_.WriteRaw(AttributeSequence(attr));
  termAttr_ = attr;
}

void Console::Glyph(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) {
    char c = static_cast<char>(ch);
    out_.WriteRaw(std::string_view(&c, 1));
    return;
  }
  if (!out_.utf8()) {
    // A terminal in a legacy code page gets the high bytes as they are, but
    // for 80h-9Fh, which it may take for C1 controls; a raw control byte
    // would act on the terminal: those show as a question mark.
    char c = ch >= 0xA0 ? static_cast<char>(ch) : '?';
    out_.WriteRaw(std::string_view(&c, 1));
    return;
  }
  std::string s;
  AppendUtf8(s, ch < 0x20 ? kControlGlyphs[ch] : ch == 0x7F ? kHouseGlyph : Cp437ToUnicode(ch));
  out_.WriteRaw(s);
}

void Console::Forget() {
  termX_ = termY_ = 0;
  termAttr_ = -1;
}

void Console::RestoreTerminalAttribute() {
  out_.WriteRaw("\x1b[0m");
  termAttr_ = -1;
}

namespace {

// The sysop's screen: the process's standard output and what the console
// believes it shows, one per process as standard output is.
struct LocalScreen {
  TerminalWriter writer{STDOUT_FILENO};
  Console console{writer};
};

LocalScreen& TheLocalScreen() {
  static LocalScreen screen;
  return screen;
}

}  // namespace

TerminalWriter& LocalTerminal() { return TheLocalScreen().writer; }
Console& LocalConsole() { return TheLocalScreen().console; }

}  // namespace platform
