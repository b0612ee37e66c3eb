/*
 * Composes a news item with its colour codes in memory, then stores it through the message module.
 * Building is separate from writing, so BuildTurnNews touches neither file nor planet.
 */
#include "data/news_items.h"

#include "data/messages.h"

namespace {

// "Take Over!" and "Treaty Ends!" are centred with two blanks fewer.
int SubjectIndent(std::string_view subject) {
  return subject == "Take Over!" || subject == "Treaty Ends!" ? 10 : 12;
}

std::string SubjectLine(std::string_view subject) {
  std::string line(static_cast<size_t>(SubjectIndent(subject)), ' ');
  line += kBrightWhite;
  line += "Subject";
  line += kBrightRed;
  line += ": ";
  line += kBrightCyan;
  line += subject;
  line += kBrightWhite;
  return line;
}

}  // namespace

std::string NamedInNews(std::string_view name, bool more) {
  std::string s(kBrightYellow);
  s += name;
  if (more) s += kBrightWhite;
  return s;
}

NewsRecord BuildTurnNews(std::string_view recipientName, std::string_view subject,
                         const NewsBody& body) {
  NewsRecord record;  // header fields the turn processor does not use stay zero
  record.toPlanet = recipientName;
  for (auto& line : record.lines) line = " ";
  record.lines[0] = SubjectLine(subject);
  // Line numbers count from 1 and the array from 0, so number 4 lands in lines[3]. Numbers outside
  // 1 to kNewsLines are dropped, a 1 would replace the subject line, and of a repeated number the
  // last text stays.
  for (const auto& [number, text] : body)
    if (number >= 1 && number <= kNewsLines) record.lines[static_cast<size_t>(number - 1)] = text;
  return record;
}

void WriteTurnNews(const GameContext& ctx, PlanetRecord& recipient, std::string_view subject,
                   const NewsBody& body) {
  NewsRecord record = BuildTurnNews(recipient.planetName.view(), subject, body);
  recipient.newNewsFlag = 1;
  AppendNewsRecord(ctx, record);
}
