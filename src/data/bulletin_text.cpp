/*
 * Turns standings into text for bulletins and for the narrow panel. RankRows flattens each
 * standing into a RankRow, which RankingTable and CompactRankingRow lay out in fixed columns. A
 * name is first cleaned for the style, then cut and padded, and coloured last, because colour
 * sequences counted as text would shift the columns. The file also settles where bulletins are
 * stored and converts dates between yyyymmdd numbers and text.
 */
#include "data/bulletin_text.h"

#include <cstdio>

#include "data/computer_mark.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "runtime/strings.h"

namespace {

constexpr size_t kNameWidth = 20;

// Colours of the Galactic Analysis screen.
constexpr std::string_view kCyan = "\x1b[1;36m";
constexpr std::string_view kWhite = "\x1b[1;37m";
constexpr std::string_view kRed = "\x1b[1;31m";
constexpr std::string_view kYellow = "\x1b[1;33m";
// The leading 0 clears the bright attribute that the other colours switch on; without it the green
// after a bright planet name would be bright too.
constexpr std::string_view kGreen = "\x1b[0;32m";

}  // namespace

std::string BulletinDirectory(const GameContext& registry) {
  std::string dir = platform::GetEnv("VANTO_BULLETINS");
  // A variable that is set but empty counts as not set.
  if (!dir.empty()) return dir;
  return registry.directory.empty() ? "." : registry.directory;
}

std::string BulletinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  // "out" and "out/" give the same path. An empty directory gets no slash, as that would turn the
  // name into a path at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string AsciiText(std::string_view cp437) {
  std::string out(cp437);
  // Where char is signed, bytes from 80h up are negative and fail the first test; where it is
  // unsigned they fail the second. Both tests are needed for the same result on every platform.
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}

std::string AnsiText(std::string_view cp437) { return platform::ShownCp437(cp437); }

// Control bytes have no place in a name; JSON would carry them escaped, but
// a web page showing them gains nothing.
std::string Utf8Text(std::string_view cp437) { return platform::ShownFromCp437(cp437); }

std::string Cp437Text(std::string_view utf8) { return platform::ShownCp437FromUtf8(utf8); }

std::string DateText(int32_t d) {
  if (d <= 0) return "";
  // For 20261218 this gives 20261218 / 10000 = 2026, 202612 % 100 = 12 and 20261218 % 100 = 18.
  const int32_t year = d / 10000, month = d / 100 % 100, day = d % 100;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day));
  return buf;
}

int32_t DateFromText(std::string_view t) {
  // Only the shape is checked, ten characters with dashes at 4 and 7 and digits elsewhere, not
  // whether the day exists. Eight digits reach at most 99999999, which fits the int32.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return 0;
  int32_t d = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (t[i] < '0' || t[i] > '9') return 0;
    d = d * 10 + (t[i] - '0');
  }
  return d;
}

std::vector<RankRow> RankRows(const std::vector<Standing>& standings) {
  std::vector<RankRow> rows;
  // The values below are matched to RankRow's fields by position. The two flags at the end are
  // both bool, so swapping them would still compile and would exchange the marks.
  rows.reserve(standings.size());
  for (const Standing& s : standings)
    rows.push_back({s.rank, s.planet.planetName.str(), s.planet.leaderAlias.str(), s.score,
                    PlanetBoard(s.planet.userName.view()), IsComputerPlanet(s.planet),
                    IsCaretaken(s.planet)});
  return rows;
}

std::string_view RankMark(bool computer, bool caretaken) { return computer ? "(C)" : caretaken ? "(T)" : ""; }

std::string MarkedField(std::string_view cp437, size_t width, const RankRow& row, TextStyle style) {
  const std::string_view mark = RankMark(row.computer, row.caretaken);
  // The mark and its space take 4 places: a width of 20 leaves 16 for the name, and 13 leaves 9.
  // At 4 or less the mark is dropped, which also keeps the unsigned subtraction below from
  // wrapping.
  if (mark.empty() || width <= mark.size() + 1) return NameField(cp437, width, style);
  return NameField(cp437, width - mark.size() - 1, style) + " " + std::string(mark);
}

// No reset follows the text, so the colour stays on until the next sequence.
std::string Painted(TextStyle style, std::string_view colour, const std::string& text) {
  return style == TextStyle::Ansi ? std::string(colour) + text : text;
}

std::string RuleLine(char c, TextStyle style) {
  return Painted(style, "\x1b[0;34m", std::string(kTextWidth, c)) + std::string(kLineEnd);
}

std::string ShownName(std::string_view cp437, TextStyle style) {
  return style == TextStyle::Plain ? AsciiText(cp437) : AnsiText(cp437);
}

std::string NameField(std::string_view cp437, size_t width, TextStyle style) {
  // Cutting comes after cleaning and before padding, so the result fills exactly `width` places
  // for short and long names alike.
  return PadRight(ShownName(cp437, style).substr(0, width), width);
}

std::string RankingTable(const std::vector<RankRow>& rows, TextStyle style) {
  bool boards = false;
  for (const RankRow& r : rows) boards = boards || !r.board.empty();
  // The heading repeats the row widths: 7 for the rank and its gap, 22 for the planet, 20 for the
  // leader and 14 for the score, 63 in all. Within 79 columns that leaves 14 for a board tag after
  // its two spaces.
  std::string out = Painted(style, kYellow,
                            "    #  " + PadRight("Planet", kNameWidth + 2) + PadRight("Leader", kNameWidth) +
                                PadLeft("Score", 14) + (boards ? "  Board" : ""));
  out += kLineEnd;
  for (const RankRow& r : rows) {
    out += Painted(style, kCyan, IntToStr(r.rank, 5)) + "  " +
           Painted(style, kWhite, NameField(r.planet, kNameWidth, style)) + "  " +
           Painted(style, kGreen, MarkedField(r.leader, kNameWidth, r, style)) + Painted(style, kRed, IntToStr(r.score, 14));
    // The tag is cut but not padded, and a row without one adds nothing, since no column follows
    // it.
    if (!r.board.empty()) out += "  " + Painted(style, kCyan, ShownName(r.board, style).substr(0, kBoardTagMax));
    out += kLineEnd;
  }
  // Ends the last row's colour so that it does not run into whatever is shown next.
  if (style == TextStyle::Ansi) out += "\x1b[0m";
  return out;
}

namespace {
constexpr size_t kCompactLeaderWidth = 13;
// Ten places hold the largest int32 score, 2147483647.
constexpr uint8_t kCompactScoreWidth = 10;
}  // namespace

std::string CompactRankingHeading() {
  // The widths add up as in CompactRankingRow: 4 + 21 + 13 + 10 = 48.
  return " #  " + PadRight("Planet", kNameWidth + 1) + PadRight("Leader", kCompactLeaderWidth) +
         PadLeft("Score", kCompactScoreWidth);
}

std::string CompactRankingRow(const RankRow& r) {
  // The row has neither a line end nor a colour reset, so white is still on after the score; both
  // are left to the caller.
  return IntToStr(r.rank, 2) + "  " + std::string(kYellow) + NameField(r.planet, kNameWidth, TextStyle::Ansi) +
         std::string(kWhite) + " " + MarkedField(r.leader, kCompactLeaderWidth, r, TextStyle::Ansi) +
         IntToStr(r.score, kCompactScoreWidth);
}
