// The door's memory follows the screen, not the files: an ONLINE.DOC of one
// line of many megabytes is shown page by page without growing the door, and
// a registry longer than its 15 places is read no further than them, its
// damage told once a run in VANTO.LOG. (bench/big-files measures the same
// with files of a gigabyte.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

constexpr std::string_view kPagePrompt = "X to Exit, Any Other Key Continues";

// The most memory the process has held so far, in kB (VmHWM).
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class BoundedFiles : public LobbyRun {
 protected:
  // The door's peak memory with the document's first page on the screen.
  long PeakWithFirstPage(const std::string& doc) {
    dir.Write("ONLINE.DOC", doc);
    Start();
    ToLobby();
    Send("o");
    EXPECT_TRUE(Shows(kPagePrompt));
    const long peak = PeakKb(vanto->pid());
    Send("x");
    EXPECT_TRUE(Shows("Available Games"));
    Quit();
    return peak;
  }
};

TEST_F(BoundedFiles, AnOnlineDocOfOneLongLineDoesNotGrowTheDoor) {
  const long small = PeakWithFirstPage("^YA short guide.\r\n");
  const long large = PeakWithFirstPage(std::string(8 << 20, 'x'));  // 8 MB, no line end, no blank
  ASSERT_GT(small, 0);
  EXPECT_LT(large - small, 2048) << "peak " << large << " kB against " << small << " kB";
}

// A colour code cut in two by the viewer's reading (its caret the last byte
// of the first piece read): the text after it still shows in its colour, at
// the place a line without the code would put it.
TEST_F(BoundedFiles, AColourCodeAcrossTheViewersReadingsKeepsItsColour) {
  dir.Write("ONLINE.DOC", std::string(4095, 'x') + "^R" + std::string(10, 'y') + "\r\n");
  Start();
  ToLobby();
  Send("o");
  // 48 columns a row, 18 rows a page: the first y is the 4096th character,
  // on row 86, which is row 14 of page 5.
  ASSERT_TRUE(Shows(kPagePrompt));
  Send("    ");  // four pages of x on to the fifth
  ASSERT_TRUE(Shows(std::string(10, 'y')));
  ASSERT_TRUE(Shows(kPagePrompt));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(14), 26), std::string(15, 'x') + std::string(10, 'y') + " ")
      << Screen().Dump();
  EXPECT_EQ(Screen().Foreground(ContentCol(17), ContentRow(14)), 1);
  EXPECT_TRUE(Screen().Bold(ContentCol(17), ContentRow(14)));
  EXPECT_NE(Screen().Foreground(ContentCol(16), ContentRow(14)), 1);
  Send("x");
  ASSERT_TRUE(Shows("Available Games"));
  Quit();
}

// Seventeen records in GAMES.DAT: the lobby lists the 15 places, and the run
// writes one line about the damage however often the list is drawn.
TEST_F(BoundedFiles, ARegistryPastItsPlacesIsListedToItsFifteenthGame) {
  std::string games;
  for (int n = 1; n <= 17; ++n) games += GameBytes(n <= 15 ? "Place" + std::to_string(n) : "Beyond" + std::to_string(n), 3, 0);
  dir.Write("GAMES.DAT", games);
  dir.Write("ONLINE.DOC", "^WA guide.\r\n");
  Start();
  ToLobby();
  ASSERT_TRUE(Shows("Place15"));
  EXPECT_FALSE(Screen().Contains("Beyond")) << Screen().Dump();
  Send("o");  // the guide, then the list drawn again
  ASSERT_TRUE(Shows(kPagePrompt));
  Send(" ");
  ASSERT_TRUE(Shows("Place15"));
  Quit();
  std::istringstream log(dir.Read("VANTO.LOG"));
  int damageLines = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find(" vanto damage=") != std::string::npos) {
      ++damageLines;
      EXPECT_NE(line.find("GAMES.DAT holds 17 records, but a registry holds 15 games"), std::string::npos) << line;
    }
  EXPECT_EQ(damageLines, 1) << dir.Read("VANTO.LOG");
}

}  // namespace
}  // namespace lobby_e2e
