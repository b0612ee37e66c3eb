// The game screen: the blue frame, its four panels, text placement and the
// colours every lobby and in-game screen writes with. Texts carry their colours
// as embedded ANSI sequences; each colour code below resets the attributes
// first, so a colour never inherits blink or a background from the text before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
void ClearContentPanel();
// Writes 28 blanks over rows 2 to 10 of the menu panel.
void BlankMenuPanel();
// Writes 28 blanks over rows 1 to 9 of the status panel.
void BlankStatusPanel();

// Moves to (x, y) of the current window and writes the text without a line break.
void WriteAt(int x, int y, std::string_view text);
