// The pieces the text files for other programs share (the score bulletins and
// the hall of fame): where they go, names made safe for each kind of file,
// dates, and the ranking table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/standings.h"

// The directory the bulletins and the hall of fame go to: VANTO_BULLETINS when
// set, else the registry's data directory ("." when that is the current one).
std::string BulletinDirectory(const GameContext& registry);
// `name` inside `directory`.
std::string BulletinPath(const std::string& directory, std::string_view name);

// A name for a plain ASCII file: every byte outside 20h-7Eh becomes '?'.
std::string AsciiText(std::string_view cp437);
// A name for an ANSI file: code page 437 kept, control bytes (ESC among them)
// become '?', so a name can never act on the terminal that shows the file.
std::string AnsiText(std::string_view cp437);
// Code page 437 to UTF-8 and back (for JSON); a character code page 437
// does not have, or a broken UTF-8 sequence, becomes '?'.
std::string Utf8Text(std::string_view cp437);
std::string Cp437Text(std::string_view utf8);

// "2026-12-18" for a yyyymmdd date; empty for 0 (not known, not ended).
std::string DateText(int32_t yyyymmdd);
// The reverse: 0 for an empty or malformed text.
int32_t DateFromText(std::string_view text);

// One row of a ranking, names in code page 437.
struct RankRow {
  int rank = 0;
  std::string planet;
  std::string leader;
  int32_t score = 0;
  std::string board;  // the planet's board (PlanetBoard), empty for most
  bool computer = false;   // a computer empire's planet
  bool caretaken = false;  // a caller's planet a caretaker runs now
};
std::vector<RankRow> RankRows(const std::vector<Standing>& standings);

enum class TextStyle { Plain, Ansi };

// Every line of a text file ends with CR LF; plain lines stay within 79 columns.
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kTextWidth = 79;

// The ranking table, heading and one line per planet, each ended by CR LF. The
// ANSI form has the colours of the game's "Galactic Analysis" screen. When a
// planet has a board, a Board column follows the score (a table without one
// is as it always was).
std::string RankingTable(const std::vector<RankRow>& rows, TextStyle style);
// `text` after `colour` in the ANSI style; the plain style shows the text alone.
std::string Painted(TextStyle style, std::string_view colour, const std::string& text);
// A full-width line of `c` ended by CR LF; in dark blue in the ANSI style.
std::string RuleLine(char c, TextStyle style);

// A name as the style shows it (AsciiText or AnsiText).
std::string ShownName(std::string_view cp437, TextStyle style);
// The same, cut to `width` and padded to it.
std::string NameField(std::string_view cp437, size_t width, TextStyle style);
// The mark after a computer empire's "(C)" or a caretaken planet's "(T)"
// name in the standings; empty for a caller's planet.
std::string_view RankMark(bool computer, bool caretaken);
// `text` cut to `width` and padded to it, with the row's mark (when it has
// one) in its last places.
std::string MarkedField(std::string_view cp437, size_t width, const RankRow& row, TextStyle style);

// The ranking in 48 columns, for the news reader and the door's content panel:
// the rank, the planet in bright yellow, then in bright white the leader's
// alias cut to 13 characters and the score.
std::string CompactRankingHeading();
std::string CompactRankingRow(const RankRow& row);
