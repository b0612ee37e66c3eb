// The viewer of the sysop's ONLINE.DOC in the content panel: caret colour codes,
// ^P page breaks and "X to Exit, Any Other Key Continues" between pages.
//
// Whatever the file holds, the viewer stays inside the panel: a line longer
// than the text width wraps (at a blank when there is one), a page that reaches
// the prompt row breaks on its own, control characters show as blanks (an ESC
// in the file could otherwise move the caller's cursor anywhere) and a tab
// moves to the next multiple of eight columns. Text after a ^P on the same line
// starts the new page. When the document ends with text shown since the last
// pause, the viewer pauses once more, so the last page is read before the game
// list replaces it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "door/input.h"
#include "lobby/game_list.h"
#include "menus/screen.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"

namespace {

constexpr std::string_view kOnlineDocFile = kOnlineDocFileName;
constexpr int kTextColumn = 2;   // where each line starts in the panel
constexpr int kTextWidth = 48;   // columns 2 to 49: the panel's last column stays free
constexpr int kLastTextRow = 18; // the prompt has row 19
constexpr int kTabStop = 8;

// The colour of a caret code; empty for a code that shows nothing.
std::string_view DocColour(char code) {
  switch (code) {
    case 'B': return color::kBrightBlue;
    case 'C': return color::kBrightCyan;
    case 'D': return color::kDarkRed;
    case 'G': return color::kBrightGreen;
    case 'R': return color::kBrightRed;
    case 'W': return color::kBrightWhite;
    case 'Y': return color::kBrightYellow;
    default: return {};
  }
}

// One character cell of a document line, with the colour code written before it.
struct DocCell {
  std::string colour;
  char ch;
};

class DocPager {
 public:
  bool aborted() const { return aborted_; }

  // Shows one line of the file.
  void ShowLine(std::string_view line) {
    std::vector<DocCell> cells;
    std::string colour;
    for (size_t i = 0; i < line.size() && !aborted_; ++i) {
      const char c = line[i];
      if (c == '^') {
        const char code = i + 1 < line.size() ? line[i + 1] : '\0';
        ++i;  // the code character is consumed with the caret
        if (code == 'P') {
          ShowCells(cells);
          cells.clear();
          PageBreak();
        } else if (std::string_view col = DocColour(code); !col.empty()) {
          colour = col;
        }
        continue;
      }
      if (c == '\t') {
        const size_t column = cells.size() % kTextWidth;
        cells.insert(cells.end(), kTabStop - column % kTabStop, DocCell{"", ' '});
        continue;
      }
      const unsigned char u = static_cast<unsigned char>(c);
      cells.push_back(DocCell{colour, u < 0x20 || u == 0x7F ? ' ' : c});
      colour.clear();
    }
    if (!colour.empty()) pendingColour_ += colour;  // a code at the end of the line holds for the next text
    if (aborted_) return;
    ShowCells(cells);
    // Each line of the file takes a row, an empty one too; a line that ended
    // in a page break leaves the new page's first row for the next line.
    if (row_ == 0) row_ = 1;
    else ++row_;
  }

  // After the last line: one more pause when the page holds unread text.
  void Finish() {
    if (!aborted_ && shownSincePause_) Pause();
  }

 private:
  // The cells of one line from the current row on, in rows of the text width.
  void ShowCells(const std::vector<DocCell>& cells) {
    size_t at = 0;
    while (at < cells.size() && !aborted_) {
      size_t end = std::min(cells.size(), at + kTextWidth);
      if (end < cells.size()) {
        // Wrap at the last blank of the row when there is one.
        size_t blank = end;
        while (blank > at && cells[blank].ch != ' ') --blank;
        if (blank > at) end = blank;
      }
      if (row_ == 0) row_ = 1;
      if (row_ > kLastTextRow) {
        PageBreak();
        if (aborted_) return;
        row_ = 1;
      }
      std::string text = pendingColour_;
      pendingColour_.clear();
      for (size_t i = at; i < end; ++i) text += cells[i].colour + cells[i].ch;
      DoorGotoXY(kTextColumn, static_cast<uint8_t>(row_));
      DoorWrite(text, false);
      shownSincePause_ = true;
      const bool wrapped = end < cells.size();
      at = end;
      if (wrapped && cells[at].ch == ' ') {
        // The blank a row wraps at is not carried to the next row; its colour is.
        pendingColour_ += cells[at].colour;
        ++at;
      }
      if (at < cells.size()) ++row_;
    }
  }

  void Pause() {
    WriteAt(8, 19, Colored(color::kBrightYellow, "X to Exit, Any Other Key Continues"));
    if (DoorReadUpperKey() == 'X') aborted_ = true;
    ClearContentPanel();
    shownSincePause_ = false;
  }

  void PageBreak() {
    Pause();
    row_ = 0;
  }

  int row_ = 1;
  bool aborted_ = false;
  bool shownSincePause_ = false;
  std::string pendingColour_;
};

}  // namespace

void ShowOnlineDocs() {
  if (!FileExists(std::string(kOnlineDocFile))) return;
  ClearContentPanel();
  SharedFile file{std::string(kOnlineDocFile)};
  OpenSharedText(file, kReadDenyNone, kOpenExisting);
  DocPager pager;
  std::string line;
  while (!pager.aborted() && ReadTextLine(file, line)) pager.ShowLine(line);
  CloseShared(file);
  pager.Finish();
}
