// Folds the Markdown of the guides (docs/*.md) into the plain text of a .DOC
// file: lines ended by CR LF, at most a given number of columns, headings
// underlined, paragraphs and list items wrapped, tables laid out in columns (or,
// when too wide, one block per row), code blocks kept and inline markup removed.
#pragma once

#include <string>
#include <string_view>

namespace doctext {

constexpr int kDocColumns = 79;

std::string MarkdownToDoc(std::string_view markdown, int columns = kDocColumns);

// Inline markup taken out of one line: ** and __, links as "text (target)",
// typographic characters as their ASCII forms. Code keeps its backticks (a
// command's end stays plain before the sentence's full stop) unless
// `codeQuotes` is false (headings).
std::string PlainInline(std::string_view text, bool codeQuotes = true);

// Columns a line of UTF-8 text takes (one for each character).
int TextWidth(std::string_view text);

}  // namespace doctext
