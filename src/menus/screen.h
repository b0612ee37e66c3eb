// The game screen: the blue frame, its four panels, text placement and the
// colours every lobby and in-game screen writes with. Texts carry their colours
// as embedded ANSI sequences; each colour code below resets the attributes
// first, so a colour never inherits blink or a background from the text before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "door/screen_state.h"

namespace color {
inline constexpr std::string_view kReset = "\x1b[0m";
inline constexpr std::string_view kBlue = "\x1b[0;34m";
inline constexpr std::string_view kDarkRed = "\x1b[0;31m";
inline constexpr std::string_view kDarkGreen = "\x1b[0;32m";
inline constexpr std::string_view kLightGrey = "\x1b[0;37m";
inline constexpr std::string_view kDarkGrey = "\x1b[0;1;30m";
inline constexpr std::string_view kBrightBlue = "\x1b[0;1;34m";
inline constexpr std::string_view kBrightGreen = "\x1b[0;1;32m";
inline constexpr std::string_view kBrightCyan = "\x1b[0;1;36m";
inline constexpr std::string_view kBrightRed = "\x1b[0;1;31m";
inline constexpr std::string_view kBrightYellow = "\x1b[0;1;33m";
inline constexpr std::string_view kBrightWhite = "\x1b[0;1;37m";
// Panel titles: bright blue on a blue background.
inline constexpr std::string_view kTitleOnBlue = "\x1b[0;1;34;44m";
inline constexpr std::string_view kOnBlue = "\x1b[0;44m";
}  // namespace color

// Code page 437 box characters.
namespace box {
inline constexpr char kTopLeft = '\xDA';      // 218
inline constexpr char kTopTee = '\xC2';       // 194
inline constexpr char kTopRight = '\xBF';     // 191
inline constexpr char kHorizontal = '\xC4';   // 196
inline constexpr char kVertical = '\xB3';     // 179
inline constexpr char kLeftTee = '\xC3';      // 195
inline constexpr char kCross = '\xC5';        // 197
inline constexpr char kRightTee = '\xB4';     // 180
inline constexpr char kBottomLeft = '\xC0';   // 192
inline constexpr char kBottomRight = '\xD9';  // 217
}  // namespace box

// The text in a colour: the colour code followed by the text.
std::string Colored(std::string_view colour, std::string_view text);
// A menu panel's title line: `left` horizontal lines and a right tee in blue,
// the title (which carries its own colours), a left tee and `right` horizontal
// lines in blue.
std::string MenuTitleRule(int left, std::string_view title, int right);
// A menu row: `indent` blanks, the key letter in bright cyan, two blanks and
// the text in bright white, padded with blanks to `width` characters in all.
std::string MenuItemRow(int indent, char key, std::string_view text, size_t width);
// A key legend item: the key in bright yellow between bright green brackets,
// followed by its text in bright white.
std::string KeyLegend(std::string_view key, std::string_view text);

// Draws the frame once, from the top left corner of a cleared screen.
void DrawScreenFrame();

// Panel selectors: each sets the output window and homes the cursor.
void SelectMenuPanel();     // (2,3)-(29,12)
void SelectStatusPanel();   // (2,14)-(29,22)
void SelectContentPanel();  // (31,4)-(80,22)
void SelectFullScreen();    // (1,1)-(80,24)

// Clears rows 1 to 20 of the content panel, each from column 1 to its end.
void ClearContentPanel(const GameContext& ctx);
// Writes 28 blanks over rows 2 to 10 of the menu panel.
void BlankMenuPanel(const GameContext& ctx);
// Writes 28 blanks over rows 1 to 9 of the status panel.
void BlankStatusPanel(const GameContext& ctx);

// Moves to (x, y) of the current window and writes the text without a line break.
void WriteAt(int x, int y, std::string_view text);

// ---- Fields and message places ----
//
// A value on a screen is written into a field: a place of known width and
// alignment that owns the columns from x to x + room - 1. Every write covers
// the whole room, so a value never leaves a digit of a wider value written
// there before, and rewriting a field gives the same cells as drawing the
// screen anew. A value wider than the room is written whole (a number is never
// cut); rooms are chosen to hold what the layout has space for.
enum class Align { kLeft, kRight };

struct Field {
  int x, y;
  int width;        // the columns the value is aligned in
  int room = 0;     // the columns the field owns (0: the width)
  Align align = Align::kRight;

  int Room() const { return room > width ? room : width; }
};

// The text aligned in the field's width and padded with blanks to its room. The
// text carries no colour codes (they would count as columns): the colour is
// WriteField's argument.
std::string FieldText(const Field& field, std::string_view text);
// The number in decimal when it fits in `room` columns, else in thousands,
// millions or billions with a k, M or G after it (1234567 in 6 columns is
// "1234k"), so a number never runs over the label or frame beside it.
std::string FitNumber(int64_t value, size_t room);
// Writes the value at the field in the colour given (empty: the current colour).
void WriteField(const Field& field, std::string_view text, std::string_view colour = {});
// A number at the field, fitted to its room (FitNumber).
void WriteNumber(const Field& field, int64_t value, std::string_view colour = {});

// A message has a place of its own on its screen, which no label or value
// shares: showing writes the message padded to the place's width, clearing
// blanks the place. A screen clears its message when it moves to its next
// state (the next key it acts on), so a message never outlives the state it
// reports on.
//
// A spot shows the message kept in `shown` (a message the caller's session
// keeps, for one that outlives a screen's run); Redraw draws the message
// shown now (nothing when none), for a screen drawn anew.
struct MessageSpot {
  int x, y, width;

  void Show(ShownMessage& shown, std::string_view colour, std::string_view text) const;
  void Clear(ShownMessage& shown) const;
  void Redraw(const ShownMessage& shown) const;
};

// A place with the message it shows, for a screen that keeps its own.
class MessagePlace {
 public:
  MessagePlace(int x, int y, int width) : spot_{x, y, width} {}
  void Show(std::string_view colour, std::string_view text) { spot_.Show(shown_, colour, text); }
  void Clear() { spot_.Clear(shown_); }
  void Redraw() const { spot_.Redraw(shown_); }
  bool Showing() const { return !shown_.text.empty(); }

 private:
  MessageSpot spot_;
  ShownMessage shown_;
};
