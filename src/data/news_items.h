// News items: a NewsRecord addressed to one planet, with a subject line on
// line 1 and the body from line 4, appended to NEWS<n>.DAT of a game. Both programs write them (the turn processor its turn results, the
// door the warning of an incoming missile launch).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

// Colours inside news texts: each is the bold attribute with the colour,
// written ahead of the text it colours.
constexpr std::string_view kBrightWhite = "\x1b[1;37m";
constexpr std::string_view kBrightRed = "\x1b[1;31m";
constexpr std::string_view kBrightGreen = "\x1b[1;32m";
constexpr std::string_view kBrightYellow = "\x1b[1;33m";
constexpr std::string_view kBrightCyan = "\x1b[1;36m";

// A name (a planet's, an alias) inside a news text: in bright yellow and, when the line goes
// on after it (`more`), followed by a switch back to bright white.
std::string NamedInNews(std::string_view name, bool more);

// Body lines by line number (4 to 15); lines not named stay a single blank.
using NewsBody = std::vector<std::pair<int, std::string>>;

// The record of one item: the subject line on line 1, the body from line 4.
NewsRecord BuildTurnNews(std::string_view recipientName, std::string_view subject,
                         const NewsBody& body);
// Appends the item to the context's game and sets the recipient's newNewsFlag
// in memory; the caller stores that planet record.
void WriteTurnNews(const GameContext& ctx, PlanetRecord& recipient, std::string_view subject,
                   const NewsBody& body);
