/*
 * Feeds a program's output to libvterm and reads the resulting grid back as code page 437 bytes,
 * colours and attributes. Both feeds end in one UTF-8 input: FeedCp437 first moves the high bytes
 * into a private range, and GlyphOf undoes that when a cell is read. Queries go through GetCell,
 * which checks the range and turns 1-based positions into libvterm's 0-based ones. Answers to the
 * program travel the other way, through the sink.
 */
#include "support/screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace {

// Bytes 80h-FFh of a code page 437 stream travel through libvterm as private-use
// characters, so that none of them is taken for a C1 control.
constexpr char32_t kPrivateBase = 0xE000;

}  // namespace

ScreenModel::ScreenModel(int cols, int rows) : cols_(cols), rows_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

// libvterm takes a plain C function, so this is static and gets its object back through self. That
// pointer is fixed when the sink is set, so the model must stay at its address.
void ScreenModel::Answer(const char* s, size_t len, void* self) {
  auto* model = static_cast<ScreenModel*>(self);
  if (model->sink_) model->sink_(std::string_view(s, len));
}

void ScreenModel::SetAnswerSink(std::function<void(std::string_view)> sink) {
  sink_ = std::move(sink);
  vterm_output_set_callback(vt_, sink_ ? &ScreenModel::Answer : nullptr, this);
}

void ScreenModel::Feed(const std::string& utf8) { vterm_input_write(vt_, utf8.data(), utf8.size()); }

void ScreenModel::FeedCp437(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80)
      out.push_back(ch);
    else
      platform::AppendUtf8(out, kPrivateBase + b);
  }
  Feed(out);
}

void ScreenModel::FeedUtf8(std::string_view bytes) { Feed(std::string(bytes)); }

namespace {

bool GetCell(VTermScreen* screen, int cols, int rows, int col, int row, VTermScreenCell& cell) {
  if (col < 1 || col > cols || row < 1 || row > rows) return false;
  VTermPos pos{row - 1, col - 1};
  return vterm_screen_get_cell(screen, pos, &cell) != 0;
}

int ColourIndex(const VTermColor& c) {
  // A direct RGB colour has no palette number and gives -1, the same as the default colour.
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
  return c.indexed.idx;
}

}  // namespace

namespace {

uint8_t GlyphOf(const VTermScreenCell& cell) {
  char32_t c = cell.chars[0];
  // A cell never written to holds no character and reads as a blank.
  if (c == 0) return ' ';
  if (c >= kPrivateBase + 0x80 && c <= kPrivateBase + 0xFF) return static_cast<uint8_t>(c - kPrivateBase);
  // Text from the UTF-8 feed arrives here as real Unicode; a character with no code page 437 byte
  // shows as a question mark.
  uint8_t b = platform::UnicodeToCp437(c);
  return b ? b : '?';
}

}  // namespace

uint8_t ScreenModel::Glyph(int col, int row) const {
  VTermScreenCell cell{};
  if (!GetCell(screen_, cols_, rows_, col, row, cell)) return 0;
  return GlyphOf(cell);
}

ScreenModel::Cell ScreenModel::CellAt(int col, int row) const {
  VTermScreenCell cell{};
  Cell c;
  if (!GetCell(screen_, cols_, rows_, col, row, cell)) return c;
  c.glyph = GlyphOf(cell);
  c.foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1 : ColourIndex(cell.fg);
  c.background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1 : ColourIndex(cell.bg);
  c.bold = cell.attrs.bold;
  c.blink = cell.attrs.blink;
  return c;
}

std::string ScreenModel::Text(int col, int row, int len) const {
  std::string s;
  // Cells off the grid add a NUL, so the result is len bytes long: 4 from column 79 of 80 are two
  // glyphs and two NULs.
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(Glyph(col + i, row)));
  return s;
}

std::string ScreenModel::Row(int row) const {
  std::string s = Text(1, row, cols_);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ScreenModel::Dump() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) s += Row(r) + "\n";
  return s;
}

std::pair<int, int> ScreenModel::Find(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    // Text gives one byte per cell, so offset 4 is column 5. Row would cut trailing blanks, and a
    // search text that ends in blanks could then be missed.
    std::string line = Text(1, r, cols_);
    size_t at = line.find(text);
    if (at != std::string::npos) return {static_cast<int>(at) + 1, r};
  }
  return {0, 0};
}

bool ScreenModel::Contains(std::string_view text) const { return Find(text).first != 0; }

bool ScreenModel::Bold(int col, int row) const {
  VTermScreenCell cell{};
  return GetCell(screen_, cols_, rows_, col, row, cell) && cell.attrs.bold;
}

bool ScreenModel::Blink(int col, int row) const {
  VTermScreenCell cell{};
  return GetCell(screen_, cols_, rows_, col, row, cell) && cell.attrs.blink;
}

int ScreenModel::Foreground(int col, int row) const {
  VTermScreenCell cell{};
  if (!GetCell(screen_, cols_, rows_, col, row, cell)) return -1;
  // The default is asked about first, since it is a mark on the colour and not a palette number.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
  return ColourIndex(cell.fg);
}

int ScreenModel::Background(int col, int row) const {
  VTermScreenCell cell{};
  if (!GetCell(screen_, cols_, rows_, col, row, cell)) return -1;
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return -1;
  return ColourIndex(cell.bg);
}

std::pair<int, int> ScreenModel::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.col + 1, pos.row + 1};
}
