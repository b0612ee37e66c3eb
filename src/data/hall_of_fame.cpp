/*
 * Keeps a list of ended games in a JSON file and makes three forms from it: plain text, ANSI text
 * and an HTML page. An addition takes the list's lock, reads the list, appends the game unless it
 * is there, replaces the list and then rewrites each form whole. The list is the source, so an
 * edit made to a form is lost at the next addition. Names are code page 437 text in memory and
 * UTF-8 in the JSON, converted on each way through.
 */
#include "data/hall_of_fame.h"

#include <nlohmann/json.hpp>

#include "data/bulletin_html.h"
#include "data/season.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/whole_files.h"

namespace {

using nlohmann::json;

// A writer sleeps at most 99 times 100 ms, about ten seconds, before it gives up on the lock.
constexpr int kLockAttempts = 100;
constexpr int64_t kLockPauseMs = 100;

// A date that has no text is stored as null, which DateOf reads back as 0.
json DateJson(int32_t date) {
  const std::string text = DateText(date);
  return text.empty() ? json(nullptr) : json(text);
}

int32_t DateOf(const json& value) {
  return value.is_string() ? DateFromText(value.get<std::string>()) : 0;
}

json RowJson(const RankRow& r) {
  json row = {{"rank", r.rank}, {"planet", Utf8Text(r.planet)}, {"leader", Utf8Text(r.leader)}, {"score", r.score}};
  if (!r.board.empty()) row["origin"] = Utf8Text(r.board);  // a list without boards stays as it was
  // Written only when true; EntryFromJson takes a missing one as false.
  if (r.computer) row["computer"] = true;
  return row;
}

// EntryFromJson does not read "winner": the front of "ranking" decides, so a change made by hand
// to "winner" alone disappears when the list is next written.
json EntryJson(const HallOfFameEntry& e) {
  json ranking = json::array();
  for (const RankRow& r : e.ranking) ranking.push_back(RowJson(r));
  return {{"game", e.game},
          {"name", Utf8Text(e.name)},
          {"started", DateJson(e.startDate)},
          {"ended", DateJson(e.endDate)},
          {"turn", e.turn},
          {"lastTurn", e.lastTurn},
          {"winner", e.ranking.empty() ? json(nullptr) : RowJson(e.ranking.front())},
          {"ranking", ranking}};
}

// Reads a value of the expected kind, or the fallback; a hand-edited list
// with a field missing still reads.
template <typename T>
T Field(const json& object, const char* key, T fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    return it->is_string() ? it->template get<std::string>() : fallback;
  } else {
    // Only a JSON integer counts: 3.0 or "3" gives the fallback.
    return it->is_number_integer() ? it->template get<T>() : fallback;
  }
}

// Refuses an entry or a ranking row that is not an object, while a "ranking" that is missing or no
// array reads as an empty one. One refusal makes ReadHallOfFame report the whole list as damaged.
bool EntryFromJson(const json& j, HallOfFameEntry& e) {
  if (!j.is_object()) return false;
  e.game = Field<int>(j, "game", 0);
  e.name = Cp437Text(Field<std::string>(j, "name", ""));
  e.startDate = j.contains("started") ? DateOf(j["started"]) : 0;
  e.endDate = j.contains("ended") ? DateOf(j["ended"]) : 0;
  e.turn = Field<int>(j, "turn", 0);
  e.lastTurn = Field<int>(j, "lastTurn", 0);
  e.ranking.clear();
  if (const auto it = j.find("ranking"); it != j.end() && it->is_array()) {
    for (const json& r : *it) {
      if (!r.is_object()) return false;
      const auto computer = r.find("computer");
      // The last flag is not stored in the list, so a row read back has it false.
      e.ranking.push_back({Field<int>(r, "rank", 0), Cp437Text(Field<std::string>(r, "planet", "")),
                           Cp437Text(Field<std::string>(r, "leader", "")), Field<int32_t>(r, "score", 0),
                           AsciiText(Cp437Text(Field<std::string>(r, "origin", ""))),
                           computer != r.end() && computer->is_boolean() && computer->get<bool>(), false});
    }
  }
  return true;
}

// Names compared as the list stores them (control bytes made '?').
bool SameGame(const HallOfFameEntry& a, const HallOfFameEntry& b) {
  // The number alone is not enough, since a later game can take a freed place and its number; name
  // and start date tell the two apart. The ranking and end date are not compared, so an entry
  // without standings can be used to ask.
  return a.game == b.game && AnsiText(a.name) == AnsiText(b.name) && a.startDate == b.startDate;
}

// The lock of the list's read and replacement; a second writer waits a while.
int TakeHallOfFameLock(const std::string& directory, int& fd) {
  const std::string path = BulletinPath(directory, kHallOfFameLock);
  for (int attempt = 0;; ++attempt) {
    const platform::OpenResult r =
        platform::OpenLocked(path, 1, platform::OpenHow::CreateKeep, platform::FileLock::Exclusive);
    // The lock lasts as long as this descriptor stays open; the caller ends it with CloseFile.
    if (r.error == 0) {
      fd = r.fd;
      return 0;
    }
    // Only error 5 is waited out, any other is returned at once. After the last attempt the 5
    // itself goes to the caller.
    if (r.error != 5 || attempt + 1 >= kLockAttempts) return r.error;
    platform::CurrentClock().SleepMs(kLockPauseMs);
  }
}

std::string EntryText(const HallOfFameEntry& e, TextStyle style) {
  const bool ansi = style == TextStyle::Ansi;
  // 0xCD: the double horizontal line of code page 437.
  std::string out = RuleLine(ansi ? '\xCD' : '=', style);
  // (literals appended to a string, not put before a temporary one: GCC 12
  // reports a false -Wrestrict for that at -O3)
  out += Painted(style, "\x1b[1;33m", std::string(" ").append(ShownName(e.name, style))) +
         Painted(style, "\x1b[0;36m", std::string("  (game ").append(std::to_string(e.game)) + ")") +
         std::string(kLineEnd);
  // With both dates the line gives start and end; without a start date it opens with " Ended", and
  // with neither it reads " Ended at turn 40 of 100".
  std::string played = e.startDate > 0 ? std::string(" Started ").append(DateText(e.startDate)) + ", ended" : " Ended";
  if (e.endDate > 0) played.append(" ").append(DateText(e.endDate));
  played += " at turn " + std::to_string(e.turn) + " of " + std::to_string(e.lastTurn);
  out += Painted(style, "\x1b[1;37m", played) + std::string(kLineEnd);
  if (e.ranking.empty()) {
    out += Painted(style, "\x1b[1;37m", " No planet was founded in this game.") + std::string(kLineEnd);
  } else {
    // The first row is the winner, with no look at rank or score, so the ranking must come best
    // first.
    const RankRow& w = e.ranking.front();
    out += Painted(style, "\x1b[1;32m", " Winner: ") + Painted(style, "\x1b[1;37m", ShownName(w.planet, style)) +
           Painted(style, "\x1b[0;32m", " (" + ShownName(w.leader, style) + ")") +
           Painted(style, "\x1b[1;31m", ", " + std::to_string(w.score) + " points") + std::string(kLineEnd);
    out += kLineEnd;
    out += RankingTable(e.ranking, style);
  }
  out += kLineEnd;
  return out;
}

std::string EntryHtml(const HallOfFameEntry& e) {
  std::string out = "<section>\n<h2>" + HtmlText(e.name) + " (game " + std::to_string(e.game) + ")</h2>\n";
  std::string played = e.startDate > 0 ? "Started " + DateText(e.startDate) + ", ended" : "Ended";
  if (e.endDate > 0) played += " " + DateText(e.endDate);
  out += "<p>" + played + " at turn " + std::to_string(e.turn) + " of " + std::to_string(e.lastTurn) + ".</p>\n";
  // This early way out closes the section itself, as the last return does.
  if (e.ranking.empty()) return out + "<p>No planet was founded in this game.</p>\n</section>\n";
  const RankRow& w = e.ranking.front();
  out += "<p class=\"winner\">Winner: " + HtmlText(w.planet) + " (" + HtmlText(w.leader) + "), " +
         std::to_string(w.score) + " points.</p>\n";
  return out + RankingHtml(e.ranking, "Final standings of " + Utf8Text(e.name)) + "</section>\n";
}

// The text forms and the page, made from the list (after the list itself).
int WriteHallOfFameForms(const std::string& directory, const std::vector<HallOfFameEntry>& entries) {
  // The first failure ends the work and is returned; the forms after it are not attempted.
  int error = platform::ReplaceWholeFile(BulletinPath(directory, kHallOfFameText),
                                         HallOfFameFile(entries, TextStyle::Plain));
  if (error == 0)
    error = platform::ReplaceWholeFile(BulletinPath(directory, kHallOfFameAnsi), HallOfFameFile(entries, TextStyle::Ansi));
  if (error == 0) error = platform::ReplaceWholeFile(BulletinPath(directory, kHallOfFameHtml), HallOfFameHtml(entries));
  return error;
}

}  // namespace

// InHallOfFame passes empty standings, as it needs only the fields that SameGame compares.
HallOfFameEntry HallOfFameEntryOf(int game, const GameRecord& record, const std::vector<Standing>& standings) {
  HallOfFameEntry e;
  e.game = game;
  e.name = record.gameName.str();
  e.startDate = GameStartDate(record);
  e.endDate = GameEndDate(record);
  e.turn = record.turn;
  e.lastTurn = record.lastTurnOfGame;
  e.ranking = RankRows(standings);
  return e;
}

std::string HallOfFameErrorText(int error) {
  // This code is the list's own and not a platform error number, so it is told apart first.
  if (error == kHallOfFameDamaged) return std::string(kHallOfFameJson) + " is damaged (not a list of games)";
  return platform::ErrorNumberText(error);
}

int ReadHallOfFame(const std::string& directory, std::vector<HallOfFameEntry>& entries) {
  entries.clear();
  std::string bytes;
  const int error = platform::ReadWholeFile(BulletinPath(directory, kHallOfFameJson), bytes);
  // A missing file is an empty list, not a failure: the first addition starts from it.
  if (error == 2) return 0;
  if (error != 0) return error;
  // With exceptions turned off, text that does not parse gives a discarded value, which is no
  // array either, so the next check catches both cases.
  const json list = json::parse(bytes, nullptr, false);
  if (!list.is_array()) return kHallOfFameDamaged;
  for (const json& j : list) {
    HallOfFameEntry e;
    // The entries read before the bad one stay in the vector, so a caller must look at the error
    // before using them.
    if (!EntryFromJson(j, e)) return kHallOfFameDamaged;
    entries.push_back(std::move(e));
  }
  return 0;
}

// Keeps the list's order, oldest first, unlike the page. In the ANSI form a colour reset stands at
// both ends, so no colour carries in from what was shown before or out to what follows.
std::string HallOfFameFile(const std::vector<HallOfFameEntry>& entries, TextStyle style) {
  std::string out = style == TextStyle::Ansi ? "\x1b[0m" : "";
  out += Painted(style, "\x1b[1;32m", " Vantorum Hall of Fame") + std::string(kLineEnd) + std::string(kLineEnd);
  if (entries.empty()) out += Painted(style, "\x1b[1;37m", " No game has ended yet.") + std::string(kLineEnd);
  for (const HallOfFameEntry& e : entries) out += EntryText(e, style);
  if (style == TextStyle::Ansi) out += "\x1b[0m";
  return out;
}

std::string HallOfFameHtml(const std::vector<HallOfFameEntry>& entries) {
  std::string body;
  if (entries.empty()) body = "<p>No game has ended yet.</p>\n";
  // The latest game first: the list keeps them oldest first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) body += EntryHtml(*it);
  return HtmlPage("Vantorum Hall of Fame", body);
}

// Makes the page anew from the list and leaves the text forms alone. It holds the lock across both
// steps: otherwise an addition in between could have its newer page overwritten by one without its
// game.
int WriteHallOfFamePage(const std::string& directory) {
  int lockFd = -1;
  int error = TakeHallOfFameLock(directory, lockFd);
  if (error != 0) return error;
  std::vector<HallOfFameEntry> entries;
  error = ReadHallOfFame(directory, entries);
  if (error == 0) error = platform::ReplaceWholeFile(BulletinPath(directory, kHallOfFameHtml), HallOfFameHtml(entries));
  platform::CloseFile(lockFd);
  return error;
}

// A list that cannot be read gives false too, so false does not prove the game is missing. No lock
// is taken, so an addition under way may not be seen yet.
bool InHallOfFame(int game, const GameRecord& record, const std::string& directory) {
  std::vector<HallOfFameEntry> entries;
  if (ReadHallOfFame(directory, entries) != 0) return false;
  const HallOfFameEntry wanted = HallOfFameEntryOf(game, record, {});
  for (const HallOfFameEntry& e : entries)
    if (SameGame(e, wanted)) return true;
  return false;
}

// For a game already listed it writes nothing and returns error 0 with added false, so a repeated
// call makes no second entry.
HallOfFameResult AppendHallOfFame(int game, const GameRecord& record, const std::vector<Standing>& standings,
                                  const std::string& directory) {
  HallOfFameResult result;
  int lockFd = -1;
  result.error = TakeHallOfFameLock(directory, lockFd);
  if (result.error != 0) return result;
  std::vector<HallOfFameEntry> entries;
  // Read under the lock: two programs adding games at once could otherwise start from the same
  // list, and the later write would drop the other's game.
  result.error = ReadHallOfFame(directory, entries);
  const HallOfFameEntry entry = HallOfFameEntryOf(game, record, standings);
  bool there = false;
  for (const HallOfFameEntry& e : entries) there = there || SameGame(e, entry);
  // A failed read must not reach the write: a damaged list would be replaced by the few entries
  // read before the damage.
  if (result.error == 0 && !there) {
    entries.push_back(entry);
    json list = json::array();
    for (const HallOfFameEntry& e : entries) list.push_back(EntryJson(e));
    // The dump throws on a string that is not valid UTF-8, so any name put in the list must go
    // through Utf8Text first.
    const std::string text = list.dump(2) + "\n";
    // The list first: it is what the next addition reads.
    result.error = platform::ReplaceWholeFile(BulletinPath(directory, kHallOfFameJson), text);
    if (result.error == 0) result.error = WriteHallOfFameForms(directory, entries);
    result.added = result.error == 0;
  }
  platform::CloseFile(lockFd);
  return result;
}
