// Colours of the turn processor's console lines and news texts: the same codes
// the news items carry.
#pragma once

#include <string>
#include <string_view>

#include "data/news_items.h"
#include "platform/shown_text.h"

// A name from the records on a console line: code page 437 as the console
// writer takes it, its control bytes shown as '?'.
inline std::string ConsoleName(std::string_view cp437) { return platform::ShownCp437(cp437); }
// A path or an environment value (UTF-8) on a console line.
inline std::string ConsolePath(std::string_view utf8) { return platform::ShownCp437FromUtf8(utf8); }
