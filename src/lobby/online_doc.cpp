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
#include "platform/files.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"

namespace {

constexpr std::string_view kOnlineDocFile = kOnlineDocFileName;
constexpr int kTextColumn = 2;   // where each line starts in the panel
constexpr size_t kTextWidth = 48;  // columns 2 to 49: the panel's last column stays free
constexpr int kLastTextRow = 18; // the prompt has row 19
constexpr size_t kTabStop = 8;
constexpr size_t kPieceBytes = 4096;  // the most of a line read at once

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

// Takes the file a piece of a line at a time and holds no more of it than the
// row being laid out (a row is written once the cell after it is known, which
// decides where it wraps), so the memory it needs does not grow with the file
// or with its longest line.
class DocPager {
 public:
  explicit DocPager(const GameContext& ctx) : ctx_(ctx) {}
  bool aborted() const { return aborted_; }

  // The next piece of the current line of the file.
  void Feed(std::string_view piece) {
    for (size_t i = 0; i < piece.size() && !aborted_; ++i) {
      const char c = piece[i];
      if (caretPending_) {
        caretPending_ = false;
        ShowCode(c);  // the code character is consumed with the caret
        continue;
      }
      if (c == '^') {
        caretPending_ = true;
        continue;
      }
      if (c == '\t') {
        const size_t column = lineCells_ % kTextWidth;
        for (size_t k = kTabStop - column % kTabStop; k > 0; --k) AddCell(DocCell{"", ' '});
        continue;
      }
      const unsigned char u = static_cast<unsigned char>(c);
      AddCell(DocCell{colour_, u < 0x20 || u == 0x7F ? ' ' : c});
      colour_.clear();
    }
  }

  // The end of the current line.
  void EndLine() {
    caretPending_ = false;  // a caret at the end of a line shows nothing
    Carry(colour_);  // a code at the end of the line holds for the next text
    colour_.clear();
    if (aborted_) return;
    Flush();
    // Each line of the file takes a row, an empty one too; a line that ended
    // in a page break leaves the new page's first row for the next line.
    if (row_ == 0) row_ = 1;
    else ++row_;
    lineCells_ = 0;
  }

  // After the last line: one more pause when the page holds unread text.
  void Finish() {
    if (!aborted_ && shownSincePause_) Pause();
  }

 private:
  void ShowCode(char code) {
    if (code == 'P') {
      Flush();
      lineCells_ = 0;
      PageBreak();
    } else if (std::string_view col = DocColour(code); !col.empty()) {
      colour_ = col;
    }
  }

  // Every colour code resets the attributes first, so the last one is all
  // that counts.
  void Carry(const std::string& colour) {
    if (!colour.empty()) pendingColour_ = colour;
  }

  void AddCell(DocCell cell) {
    cells_.push_back(std::move(cell));
    ++lineCells_;
    // A full row and the cell after it: the row's wrap is decided.
    while (cells_.size() > kTextWidth && !aborted_) ShowRow(true);
  }

  // The cells left of the line (its end, or a page break inside it).
  void Flush() {
    while (!cells_.empty() && !aborted_) ShowRow(cells_.size() > kTextWidth);
    if (aborted_) cells_.clear();
    rowTaken_ = false;
  }

  // One row from the current row on: up to the text width, wrapped at the
  // last blank when the line goes on past it.
  void ShowRow(bool more) {
    size_t end = std::min(cells_.size(), kTextWidth);
    if (more) {
      size_t blank = end;
      while (blank > 0 && cells_[blank].ch != ' ') --blank;
      if (blank > 0) end = blank;
    }
    if (rowTaken_) ++row_;
    if (row_ == 0) row_ = 1;
    if (row_ > kLastTextRow) {
      PageBreak();
      if (aborted_) return;
      row_ = 1;
    }
    std::string text = pendingColour_;
    pendingColour_.clear();
    for (size_t i = 0; i < end; ++i) text += cells_[i].colour + cells_[i].ch;
    DoorGotoXY(kTextColumn, static_cast<uint8_t>(row_));
    DoorWrite(text, false);
    shownSincePause_ = true;
    size_t at = end;
    if (more && cells_[at].ch == ' ') {
      // The blank a row wraps at is not carried to the next row; its colour is.
      Carry(cells_[at].colour);
      ++at;
    }
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(at));
    // More of the line goes on the next row (if any comes).
    rowTaken_ = more;
  }

  void Pause() {
    WriteAt(8, 19, Colored(color::kBrightYellow, "X to Exit, Any Other Key Continues"));
    if (DoorReadUpperKey(*ctx_.door) == 'X') aborted_ = true;
    ClearContentPanel(ctx_);
    shownSincePause_ = false;
  }

  void PageBreak() {
    Pause();
    row_ = 0;
    rowTaken_ = false;
  }

  const GameContext& ctx_;  // whose keys a pause reads, whose panel it clears
  int row_ = 1;
  bool aborted_ = false;
  bool shownSincePause_ = false;
  bool caretPending_ = false;
  bool rowTaken_ = false;     // the last row written wrapped: the line's next cells go below it
  size_t lineCells_ = 0;      // cells of the line so far (since its start or its last page break)
  std::vector<DocCell> cells_;  // the line's cells not yet written
  std::string colour_;         // the code for the next cell
  std::string pendingColour_;  // the code for the next row's first text
};

}  // namespace

void ShowOnlineDocs(const GameContext& ctx) {
  // The guide may be a link to the packaged one (it is only ever read), but
  // only to a file every account may read.
  const std::string path = GamePath(ctx, kOnlineDocFile);
  if (!FileExists(path, true)) return;
  SharedFile file{path};
  file.followLinks = true;
  OpenSharedText(file, kReadDenyNone, kOpenExisting);
  if (!platform::OpenedFileIsPublicOrDirect(file.fd, file.name)) {
    CloseShared(file);
    return;
  }
  ClearContentPanel(ctx);
  DocPager pager(ctx);
  std::string piece;
  bool inLine = false;
  while (!pager.aborted()) {
    const TextPiece read = ReadTextPiece(file, piece, kPieceBytes);
    if (read == TextPiece::kEnd) {
      if (inLine) pager.EndLine();
      break;
    }
    pager.Feed(piece);
    inLine = read == TextPiece::kPart;
    if (!inLine) pager.EndLine();
  }
  CloseShared(file);
  pager.Finish();
}
