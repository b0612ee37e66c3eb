// The lobby's "Online Docs" entry end to end: the players' guide that comes
// with the game, page by page to its end, and a sysop's own ONLINE.DOC that
// holds what the panel cannot show as it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

constexpr std::string_view kPagePrompt = "X to Exit, Any Other Key Continues";

// Everything on the screen outside the content panel (31,4)-(80,22): the
// frame, the menu and status panels, the header rows and the status row. The
// lobby menu's cursor brackets (columns 4 and 6 of its rows), which the key
// that opens the viewer erases, are left out.
std::vector<std::string> OutsideContentPanel(const ScreenModel& s) {
  std::vector<std::string> cells;
  for (int row = 1; row <= 25; ++row) {
    std::string text = row >= 4 && row <= 22 ? s.Text(1, row, 30) : s.Row(row);
    if (row >= 6 && row <= 10 && text.size() >= 6) text[3] = text[5] = ' ';
    cells.push_back(text);
  }
  return cells;
}

// The visible text of a document line: caret pairs taken out.
std::string Visible(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^') {
      ++i;
      continue;
    }
    out += line[i];
  }
  return out;
}

struct GuidePage {
  std::string firstLine;  // the first line that shows text
  char colour;            // the caret code in front of its first character
};

// The pages of a document whose page breaks stand on lines of their own.
std::vector<GuidePage> PagesOf(const std::string& doc) {
  std::vector<GuidePage> pages;
  std::istringstream in(doc);
  std::string line;
  bool open = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "^P") {
      open = false;
      continue;
    }
    if (!open && !Visible(line).empty()) {
      std::string text = Visible(line);
      pages.push_back({text, line[0] == '^' ? line[1] : 'W'});
      open = true;
    }
  }
  return pages;
}

int ColourNumber(char code) {
  switch (code) {
    case 'C': return 6;
    case 'G': return 2;
    case 'R': return 1;
    case 'W': return 7;
    case 'Y': return 3;
    default: return -1;
  }
}

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(VANTO_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class OnlineDoc : public LobbyRun {
 protected:
  // Waits for the page prompt and checks nothing outside the panel changed.
  ::testing::AssertionResult PageShown(const std::vector<std::string>& outside) {
    if (!Shows(kPagePrompt)) return Shows(kPagePrompt);
    if (Screen().Text(ContentCol(8), ContentRow(19), 34) != kPagePrompt)
      return ::testing::AssertionFailure() << "the prompt is not at (8,19):\n" << Screen().Dump();
    if (OutsideContentPanel(Screen()) != outside)
      return ::testing::AssertionFailure() << "drawn outside the content panel:\n" << Screen().Dump();
    return ::testing::AssertionSuccess();
  }
};

// The guide that comes with the game fits the viewer as it is written: 45
// columns, pages that end before the prompt row, CR LF lines.
TEST(OnlineDocSource, FitsTheViewer) {
  const std::string doc = ReadSource("docs/ONLINE.DOC");
  ASSERT_FALSE(doc.empty());
  std::istringstream in(doc);
  std::string line;
  int rows = 0, pages = 0;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty() || line.back() != '\r') << "a line without CR LF: " << line;
    line.pop_back();
    EXPECT_LE(Visible(line).size(), 45u) << line;
    if (line == "^P") {
      EXPECT_LE(rows, 18) << "page " << pages + 1 << " runs into the prompt row";
      rows = 0;
      ++pages;
    } else {
      ++rows;
    }
  }
  EXPECT_EQ(rows, 0) << "the guide ends without its last page break";
  EXPECT_GE(pages, 10);
}

TEST_F(OnlineDoc, TheGuideShownPageByPageWithColoursToItsEnd) {
  const std::string doc = ReadSource("docs/ONLINE.DOC");
  dir.Write("ONLINE.DOC", doc);
  const std::vector<GuidePage> pages = PagesOf(doc);
  ASSERT_GE(pages.size(), 10u);
  Start();
  ToLobby();
  const auto outside = OutsideContentPanel(Screen());
  Send("o");
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1) + ": " + pages[p].firstLine);
    ASSERT_TRUE(PageShown(outside));
    // The page's first text line stands on one of its first rows, in its colour.
    std::pair<int, int> at = Screen().Find(pages[p].firstLine);
    ASSERT_NE(at.first, 0) << Screen().Dump();
    EXPECT_EQ(at.first, ContentCol(2));
    EXPECT_LE(at.second, ContentRow(3));
    const int first = at.first + static_cast<int>(pages[p].firstLine.find_first_not_of(' '));
    EXPECT_EQ(Screen().Foreground(first, at.second), ColourNumber(pages[p].colour));
    EXPECT_TRUE(Screen().Bold(first, at.second));
    if (p + 1 < pages.size()) {
      Send(" ");
      ASSERT_TRUE(vanto->WaitFor([&](const ScreenModel& s) { return !s.Contains(pages[p].firstLine); }));
    }
  }
  // After the last page the lobby's game list comes back.
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));
  EXPECT_FALSE(Screen().Contains(kPagePrompt));
  Quit();
}

// A sysop's ONLINE.DOC with a line wider than the panel, control characters
// and more lines than a page, without a single page break.
TEST_F(OnlineDoc, ASysopsDocumentStaysInsideThePanel) {
  std::string doc = "^YFirst line\r\n";
  std::string wide;
  for (int i = 1; i <= 20; ++i) wide += "word" + std::to_string(i) + " ";
  doc += "^W" + wide + "\r\n";
  doc += "Tab\there, escape \x1b[2J\x1b[1;1Hthere, bell\x07 end\r\n";
  for (int i = 4; i <= 30; ++i) doc += "Line " + std::to_string(i) + "\r\n";
  dir.Write("ONLINE.DOC", doc);
  Start();
  ToLobby();
  const auto outside = OutsideContentPanel(Screen());
  Send("o");
  ASSERT_TRUE(PageShown(outside));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(1), 10), "First line");
  // The wide line wraps at a blank within the panel and goes on below.
  const std::string row2 = Screen().Text(ContentCol(2), ContentRow(2), 49);
  EXPECT_EQ(row2.substr(0, 6), "word1 ");
  EXPECT_EQ(Screen().Text(ContentCol(50), ContentRow(2), 1), " ");  // the panel's last column stays free
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(3), 6), "word9 ");
  EXPECT_EQ(Screen().Foreground(ContentCol(2), ContentRow(3)), 7);  // the colour goes on
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(4), 7), "word16 ");
  // Control characters show as blanks; the tab goes to column 8 of the text.
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(5), 40), "Tab     here, escape  [2J [1;1Hthere, be");
  // The page breaks on its own before the prompt row: 18 rows of text.
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(18), 8), "Line 16 ");
  EXPECT_FALSE(Screen().Contains("Line 17"));
  Send(" ");
  ASSERT_TRUE(ShowsAt(ContentCol(2), ContentRow(1), "Line 17"));
  // The last page waits for a key before the game list replaces it.
  ASSERT_TRUE(PageShown(outside));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(14), 7), "Line 30");
  Send(" ");
  ASSERT_TRUE(Shows("Available Games"));
  Quit();
}

// The guide may be a link to the packaged one, which every account may read;
// a link to a file only its owner may read shows nothing, even to a door run
// as root, so whoever may write the directory cannot show callers such a file.
TEST_F(OnlineDoc, ALinkShowsOnlyAFileEveryoneMayRead) {
  TempDir elsewhere;
  elsewhere.Write("public.doc", "^YThe packaged guide\r\n");
  elsewhere.Write("private.doc", "^YA private file\r\n");
  ASSERT_EQ(chmod(elsewhere.File("public.doc").c_str(), 0644), 0);
  ASSERT_EQ(chmod(elsewhere.File("private.doc").c_str(), 0600), 0);
  for (const bool isPublic : {true, false}) {
    SCOPED_TRACE(isPublic ? "public" : "private");
    (void)unlink(dir.File("ONLINE.DOC").c_str());
    ASSERT_EQ(symlink(elsewhere.File(isPublic ? "public.doc" : "private.doc").c_str(), dir.File("ONLINE.DOC").c_str()), 0);
    Start();
    ToLobby();
    Send("o");
    if (isPublic) {
      ASSERT_TRUE(Shows("The packaged guide"));
      Send(" ");
    } else {
      EXPECT_FALSE(vanto->WaitForText("A private file", 1000)) << Screen().Dump();
    }
    ASSERT_TRUE(Shows("Available Games"));
    Quit();
  }
}

}  // namespace
}  // namespace lobby_e2e
