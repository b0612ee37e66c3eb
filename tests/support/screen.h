// A terminal we did not write: libvterm turns the bytes a program sent into
// an 80 x 25 grid that tests query by (column, row), both 1-based.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

class ScreenModel {
 public:
  explicit ScreenModel(int cols = 80, int rows = 25);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  // What the terminal answers the program (a cursor-position report for
  // ESC [6n, as a real terminal does) goes to the sink; none by default.
  void SetAnswerSink(std::function<void(std::string_view)> sink);

  // Bytes as the caller's terminal receives them: code page 437, unchanged.
  void FeedCp437(std::string_view bytes);
  // Bytes as the sysop's UTF-8 terminal receives them.
  void FeedUtf8(std::string_view bytes);

  // The code page 437 byte shown at the cell (blank for an empty cell).
  uint8_t Glyph(int col, int row) const;
  // len glyphs from (col, row) as code page 437 bytes.
  std::string Text(int col, int row, int len) const;
  // The whole row, trailing blanks removed.
  std::string Row(int row) const;
  // Every row joined by newlines (for failure messages).
  std::string Dump() const;
  // True when the text stands somewhere on one row.
  bool Contains(std::string_view text) const;
  // The first (col, row) where the text stands, or (0, 0).
  std::pair<int, int> Find(std::string_view text) const;

  bool Bold(int col, int row) const;
  bool Blink(int col, int row) const;
  // ANSI colour number 0-7 (30-37 / 40-47 minus the base); -1 for the default.
  int Foreground(int col, int row) const;
  int Background(int col, int row) const;
  std::pair<int, int> Cursor() const;  // (col, row), 1-based

  // Everything a cell shows, read at once (Glyph and the colour queries above
  // each read the cell again).
  struct Cell {
    uint8_t glyph = 0;
    int foreground = -1, background = -1;
    bool bold = false, blink = false;
  };
  Cell CellAt(int col, int row) const;

  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  void Feed(const std::string& utf8);
  static void Answer(const char* s, size_t len, void* self);
  std::function<void(std::string_view)> sink_;
  VTerm* vt_;
  VTermScreen* screen_;
  int cols_, rows_;
};
