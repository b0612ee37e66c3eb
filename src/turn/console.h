// Colours of the turn processor's console lines and news texts: each is the
// bold attribute with the colour, written ahead of the text it colours.
#pragma once

#include <string_view>

constexpr std::string_view kBrightWhite = "\x1b[1;37m";
constexpr std::string_view kBrightRed = "\x1b[1;31m";
constexpr std::string_view kBrightGreen = "\x1b[1;32m";
constexpr std::string_view kBrightYellow = "\x1b[1;33m";
constexpr std::string_view kBrightCyan = "\x1b[1;36m";
