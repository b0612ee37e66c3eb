/*
 * Builds web pages as strings, with no state kept between calls. RankingHtml turns ranking rows
 * into a table fragment, which can serve as the body that HtmlPage wraps in a complete document.
 * Names from the game pass through HtmlText, which converts and then escapes them; text that is
 * already UTF-8 goes through HtmlEscaped alone.
 */
#include "data/bulletin_html.h"

namespace {

// Plain colours of the game's own screens on a dark page; wide tables scroll
// inside their box on a narrow screen instead of widening the page.
constexpr std::string_view kStyle =
    "body{margin:0 auto;max-width:60em;padding:0.5em;background:#000;color:#ddd;"
    "font-family:system-ui,sans-serif;line-height:1.4}"
    "h1{color:#5f5;font-size:1.4em}h2{color:#ff5;font-size:1.15em;margin-top:1.5em}"
    ".scroll{overflow-x:auto}"
    "table{border-collapse:collapse;margin:0.5em 0}"
    "caption{text-align:left;color:#5ff;padding:0.2em 0}"
    "th,td{padding:0.2em 0.6em;border-bottom:1px solid #335;text-align:left}"
    "thead th{color:#ff5}td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}"
    ".ended{color:#f55}.winner{color:#5f5}";

// Nothing but the page's own style: no scripts, images, frames or fonts from
// anywhere, even if a page were ever changed to ask for them.
constexpr std::string_view kPolicy = "default-src 'none'; style-src 'unsafe-inline'";

// A computer empire takes precedence over a caretaker, as in RankMark. The results are fixed
// words, which is why RankingHtml inserts them without escaping.
std::string_view PlayedBy(const RankRow& r) { return r.computer ? "computer" : r.caretaken ? "caretaker" : ""; }

}  // namespace

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Going byte by byte keeps UTF-8 whole, since the bytes of a multi-byte character are all 80h or
  // above and match no case. Text must pass through once only: a second pass would escape the & of
  // the first.
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HtmlText(std::string_view cp437) { return HtmlEscaped(Utf8Text(cp437)); }

std::string HtmlPage(std::string_view title, const std::string& body) {
  // Only the title is escaped; `body` is inserted as it stands, so its builder must have escaped
  // every name in it. The single quotes inside kPolicy matter too, because the attribute around it
  // uses double quotes.
  const std::string t = HtmlEscaped(title);
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kPolicy) + "\">\n"
         "<title>" + t + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n<main>\n<h1>" + t +
         "</h1>\n" + body + "</main>\n</body>\n</html>\n";
}

std::string RankingHtml(const std::vector<RankRow>& rows, std::string_view caption) {
  // The heading is written before the rows, so a first pass finds out which optional columns are
  // needed.
  bool boards = false, marks = false;
  for (const RankRow& r : rows) {
    boards = boards || !r.board.empty();
    marks = marks || r.computer || r.caretaken;
  }
  std::string out = "<div class=\"scroll\">\n<table>\n<caption>" + HtmlEscaped(caption) +
                    "</caption>\n<thead>\n<tr><th scope=\"col\" class=\"n\">Rank</th><th scope=\"col\">Planet</th>"
                    "<th scope=\"col\">Leader</th><th scope=\"col\" class=\"n\">Score</th>";
  if (boards) out += "<th scope=\"col\">Board</th>";
  if (marks) out += "<th scope=\"col\">Played by</th>";
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const RankRow& r : rows) {
    out += "<tr><td class=\"n\">" + std::to_string(r.rank) + "</td><th scope=\"row\">" + HtmlText(r.planet) +
           "</th><td>" + HtmlText(r.leader) + "</td><td class=\"n\">" + std::to_string(r.score) + "</td>";
    // These tests must match those of the heading, not look at the row itself: when one planet in
    // ten has a board, the other nine get an empty cell and the next column stays in line.
    if (boards) out += "<td>" + HtmlText(r.board) + "</td>";
    if (marks) out += "<td>" + std::string(PlayedBy(r)) + "</td>";
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n</div>\n";
}
