// The web forms of the standings (SCORES.HTML) and of the hall of fame
// (HALLFAME.HTML): self-contained pages, no scripts and nothing loaded from
// elsewhere (a content security policy forbids both), laid out for a phone as
// well as a desktop, and with real tables (a caption, th headers with their
// scope) so a screen reader can name every cell. Names arrive in code page
// 437 and leave as escaped UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/bulletin_text.h"

// A code page 437 name as the text of an element or an attribute: UTF-8, with
// & < > " and ' escaped.
std::string HtmlText(std::string_view cp437);
// The same for text that is UTF-8 already.
std::string HtmlEscaped(std::string_view utf8);

// A whole page: `title` (UTF-8, escaped here) in the head and as the heading,
// then `body` (HTML already).
std::string HtmlPage(std::string_view title, const std::string& body);

// A ranking as a table with `caption` (UTF-8): rank, planet, leader, score,
// then the board when a planet has one and who plays the planet when a
// computer empire or a caretaker does.
std::string RankingHtml(const std::vector<RankRow>& rows, std::string_view caption);
