#include "tools/doc_text.h"

#include <algorithm>
#include <vector>

namespace doctext {
namespace {

struct Replacement {
  std::string_view from, to;
};

// Typographic characters of the guides as plain ASCII, so the .DOC reads the
// same in any code page.
constexpr Replacement kAscii[] = {
    {"\xC3\x97", "x"},   {"\xE2\x80\x94", "-"}, {"\xE2\x80\x93", "-"}, {"\xE2\x80\xA6", "..."},
    {"\xE2\x80\x98", "'"}, {"\xE2\x80\x99", "'"}, {"\xE2\x80\x9C", "\""}, {"\xE2\x80\x9D", "\""},
    {"\xE2\x86\x90", "<-"}, {"\xE2\x86\x92", "->"}, {"\xE2\x89\xA4", "<="}, {"\xE2\x89\xA5", ">="},
    {"\xC2\xA0", " "},
};

// Strips blanks and tabs at both ends, but a carriage return only at the end.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Counts spaces only, so a leading tab gives an indent of 0.
size_t Indent(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// Prefix and text of a list item ("- ", "* ", "1. "); empty prefix when the
// line is no list item.
std::pair<std::string, std::string> ListItem(std::string_view line) {
  std::string t = Trim(line);
  // Both bullet characters come out as "- ". A lone "-" is no item, since Trim has already removed
  // the blank after it.
  if (StartsWith(t, "- ") || StartsWith(t, "* ")) return {"- ", t.substr(2)};
  size_t d = 0;
  while (d < t.size() && t[d] >= '0' && t[d] <= '9') ++d;
  // Digits must be followed by a dot and a blank: "12. Trade" gives "12. " and "Trade", while "1.5
  // units" is no item.
  if (d > 0 && d + 1 < t.size() && t[d] == '.' && t[d + 1] == ' ') return {t.substr(0, d + 2), t.substr(d + 2)};
  return {"", ""};
}

bool IsTableRow(std::string_view line) {
  std::string t = Trim(line);
  return t.size() >= 2 && t.front() == '|';
}

// True for the line that separates a table's header from its body, such as "|---|:--|". The caller
// drops these, as Table draws a rule of its own.
bool IsTableRule(const std::string& row) {
  for (char c : row)
    if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
  return true;
}

std::vector<std::string> TableCells(std::string_view line) {
  std::string t = Trim(line);
  std::vector<std::string> cells;
  std::string cell;
  // Starts after the leading pipe, which IsTableRow has checked. "| a \| b | c |" gives the cells
  // "a | b" and "c".
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (t[i] == '|') {
      cells.push_back(PlainInline(Trim(cell)));
      cell.clear();
    } else {
      cell += t[i];
    }
  }
  // Keeps the last cell of a row that has no closing pipe. With a closing pipe nothing is left
  // here, so no empty extra column appears.
  if (!Trim(cell).empty()) cells.push_back(PlainInline(Trim(cell)));
  return cells;
}

// Words of text wrapped into lines of at most width columns; a word longer
// than the width is cut into pieces.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  // Narrower requests are raised to 8, which also makes sure that each cut below takes at least
  // one character.
  width = std::max(width, 8);
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j == i) break;
    std::string word(text.substr(i, j - i));
    i = j;
    while (TextWidth(word) > width) {
      // The line collected so far goes out first, or the pieces of the long word would overtake
      // it.
      if (!line.empty()) lines.push_back(line), line.clear();
      size_t cut = 0;
      // Counts characters but advances over whole UTF-8 sequences, so no character is split. At
      // width 8 a word of 20 letters yields 8 and 8, and the remaining 4 go on as an ordinary
      // word.
      for (int w = 0; cut < word.size() && w < width; ++w) {
        ++cut;
        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
      }
      lines.push_back(word.substr(0, cut));
      word = word.substr(cut);
    }
    if (line.empty()) {
      line = word;
    } else if (TextWidth(line) + 1 + TextWidth(word) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  // Empty text still gives one empty line, so a list prefix or the leading cells of a table row
  // are printed even with nothing after them.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Fills up by displayed width; padding by bytes would shift the columns after a non-ASCII cell.
// Text already wide enough is returned uncut.
std::string Pad(const std::string& s, int width) {
  const int w = TextWidth(s);
  return w >= width ? s : s + std::string(static_cast<size_t>(width - w), ' ');
}

class Writer {
 public:
  explicit Writer(int columns) : columns_(columns) {}

  void Line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out_ += t + "\r\n";
    blank_ = t.empty();
  }
  void Blank() {
    if (!blank_ && !out_.empty()) Line("");
  }
  // Text wrapped with a first-line prefix and the continuation indented under
  // the text.
  void Wrapped(const std::string& text, int indent, const std::string& prefix = "") {
    const int hang = indent + TextWidth(prefix);
    const auto lines = Wrap(text, columns_ - hang);
    for (size_t i = 0; i < lines.size(); ++i)
      Line(std::string(static_cast<size_t>(indent), ' ') + (i == 0 ? prefix : std::string(prefix.size(), ' ')) +
           lines[i]);
  }
  // A code line as it stands; one wider than the page continues on the next
  // line after a backslash, as a shell reads it, and a comment goes on as a
  // comment of its own (a backslash ends no comment).
  void Code(const std::string& text) {
    std::string rest = text;
    const size_t width = static_cast<size_t>(columns_ - 2);
    // Continuations are indented under the line, but never so far that the
    // continued text could not move on: each turn must shorten what is left.
    const size_t more = std::min(Indent(rest) + 4, width / 2);
    while (TextWidth(rest) > columns_) {
      size_t cut = rest.rfind(' ', width);
      if (cut == std::string::npos || cut <= more) cut = width;
      const size_t comment = rest.find(" #", Indent(rest));
      if (comment != std::string::npos && comment + 3 < cut) {
        Line(rest.substr(0, cut));
        rest = std::string(comment + 1, ' ') + "# " + Trim(rest.substr(cut));
        continue;
      }
      Line(rest.substr(0, cut) + " \\");
      rest = std::string(more, ' ') + Trim(rest.substr(cut));
    }
    Line(rest);
  }
  void Heading(int level, const std::string& text) {
    Blank();
    std::string t = text;
    if (level == 1)
      for (char& c : t) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const auto& l : Wrap(t, columns_)) Line(l);
    // Underlined by level: = for the title, - for a section, ~ for a subsection.
    const char rule = level == 1 ? '=' : level == 2 ? '-' : '~';
    Line(std::string(static_cast<size_t>(std::min(TextWidth(t), columns_)), rule));
    Line("");
  }
  void Table(const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return;
    size_t n = 0;
    for (const auto& r : rows) n = std::max(n, r.size());
    std::vector<int> widths(n, 0);
    for (const auto& r : rows)
      for (size_t c = 0; c < r.size(); ++c) widths[c] = std::max(widths[c], TextWidth(r[c]));
    int lead = 0;  // the columns before the last, with two blanks after each
    for (size_t c = 0; c + 1 < n; ++c) lead += widths[c] + 2;
    Blank();
    if (lead + 2 + 12 <= columns_) {
      // Columns side by side; the last one wraps under itself.
      for (size_t r = 0; r < rows.size(); ++r) {
        std::string head = "  ";
        for (size_t c = 0; c + 1 < n; ++c) head += Pad(c < rows[r].size() ? rows[r][c] : "", widths[c] + 2);
        const std::string last = n - 1 < rows[r].size() ? rows[r][n - 1] : "";
        const auto lines = Wrap(last, columns_ - lead - 2);
        for (size_t i = 0; i < lines.size(); ++i)
          Line((i == 0 ? head : std::string(static_cast<size_t>(lead + 2), ' ')) + lines[i]);
        if (r == 0) {
          std::string rule = "  ";
          for (size_t c = 0; c < n; ++c)
            rule += std::string(static_cast<size_t>(c + 1 < n ? widths[c] : std::min(widths[c], columns_ - lead - 2)),
                                '-') +
                    (c + 1 < n ? "  " : "");
          Line(rule);
        }
      }
    } else {
      // Too wide: one block per row, each cell under its heading's name.
      const auto& header = rows[0];
      for (size_t r = 1; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
          const std::string label = c < header.size() && !header[c].empty() ? header[c] + ": " : "";
          if (c == 0)
            Wrapped(label + rows[r][c], 2, "- ");
          else
            Wrapped(label + rows[r][c], 4);
        }
      }
    }
    Line("");
  }
  std::string Take() {
    while (out_.size() >= 4 && out_.compare(out_.size() - 4, 4, "\r\n\r\n") == 0) out_.resize(out_.size() - 2);
    return out_;
  }

 private:
  int columns_;
  std::string out_;
  bool blank_ = true;
};

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With <= a text ending in a newline yields a final empty line, and empty text yields one empty
  // line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

int TextWidth(std::string_view text) {
  int w = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++w;
  return w;
}

std::string PlainInline(std::string_view text, bool codeQuotes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '`') {
      if (codeQuotes) out += '`';
      ++i;
      continue;
    }
    if ((text.substr(i, 2) == "**" || text.substr(i, 2) == "__")) {
      i += 2;
      continue;
    }
    if (text[i] == '[') {
      const size_t close = text.find("](", i);
      const size_t end = close == std::string_view::npos ? close : text.find(')', close);
      if (end != std::string_view::npos) {
        const std::string label = PlainInline(text.substr(i + 1, close - i - 1), codeQuotes);
        const std::string target(text.substr(close + 2, end - close - 2));
        out += label == target ? label : label + " (" + target + ")";
        i = end + 1;
        continue;
      }
    }
    bool replaced = false;
    for (const auto& r : kAscii)
      if (text.substr(i, r.from.size()) == r.from) {
        out += r.to;
        i += r.from.size();
        replaced = true;
        break;
      }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string MarkdownToDoc(std::string_view markdown, int columns) {
  const auto lines = SplitLines(markdown);
  Writer w(columns);
  size_t i = 0;
  auto blank = [&](size_t k) { return Trim(lines[k]).empty(); };
  while (i < lines.size()) {
    const std::string& line = lines[i];
    const std::string t = Trim(line);
    if (t.empty()) {
      ++i;
      continue;
    }
    if (t[0] == '#') {
      int level = 0;
      while (level < static_cast<int>(t.size()) && t[static_cast<size_t>(level)] == '#') ++level;
      w.Heading(level, PlainInline(Trim(t.substr(static_cast<size_t>(level))), false));
      ++i;
      continue;
    }
    if (StartsWith(t, "```")) {
      w.Blank();
      for (++i; i < lines.size() && !StartsWith(Trim(lines[i]), "```"); ++i) w.Code("    " + lines[i]);
      ++i;
      w.Line("");
      continue;
    }
    if (Indent(line) >= 4 && ListItem(line).first.empty()) {
      // An indented block: code, kept line by line (blank lines inside kept).
      w.Blank();
      while (i < lines.size() && (Indent(lines[i]) >= 4 || blank(i))) {
        size_t next = i;
        while (next < lines.size() && blank(next)) ++next;
        if (next >= lines.size() || Indent(lines[next]) < 4) break;
        for (; i < next; ++i) w.Line("");
        w.Code(lines[i]);
        ++i;
      }
      w.Line("");
      continue;
    }
    if (IsTableRow(line)) {
      std::vector<std::vector<std::string>> rows;
      for (; i < lines.size() && IsTableRow(lines[i]); ++i)
        if (!IsTableRule(Trim(lines[i]))) rows.push_back(TableCells(lines[i]));
      w.Table(rows);
      continue;
    }
    if (auto [prefix, text] = ListItem(line); !prefix.empty()) {
      const int indent = Indent(line) >= 2 ? 2 : 0;  // a nested item under its parent's text
      std::string item = text;
      const size_t textIndent = Indent(line) + prefix.size();
      // Continuation lines of the item: indented, not a new item, not blank.
      for (++i; i < lines.size() && !blank(i) && ListItem(lines[i]).first.empty() && !IsTableRow(lines[i]) &&
                Indent(lines[i]) >= std::min<size_t>(textIndent, 2);
           ++i)
        item += ' ' + Trim(lines[i]);
      w.Wrapped(PlainInline(item), indent, prefix);
      if (i < lines.size() && blank(i)) w.Line("");
      continue;
    }
    // A paragraph: every line up to a blank line or another block.
    std::string para = t;
    for (++i; i < lines.size() && !blank(i) && Trim(lines[i])[0] != '#' && !IsTableRow(lines[i]) &&
              ListItem(lines[i]).first.empty() && Indent(lines[i]) < 4;
         ++i)
      para += ' ' + Trim(lines[i]);
    w.Blank();
    w.Wrapped(PlainInline(para), 0);
    w.Line("");
  }
  return w.Take();
}

}  // namespace doctext
