/*
 * Reads the standings of the games in use once and renders that one snapshot as text, JSON and
 * HTML, so the bulletins of a run agree. WriteBulletins drives it: ReadGameScores builds the list,
 * bulletins of freed places are removed, then the formatters return whole strings and
 * WriteBulletin puts each on disk. The first standing is taken as the winner of an ended game, so
 * the standings must come in ranked best first.
 */
#include "turn/bulletins.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "data/bulletin_html.h"
#include "data/computer_mark.h"
#include "data/games.h"
#include "data/hall_of_fame.h"
#include "data/season.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/whole_files.h"
#include "runtime/output.h"
#include "turn/console.h"

namespace {

using nlohmann::json;

constexpr std::string_view kTitle = "Vantorum - Galactic Analysis";

void Line(std::string_view text) { DoorWrite(text, true); }

std::string ScoresName(int game, std::string_view extension) { return GameFileName("SCORES", game, extension); }

std::string Ended(const std::string& text) { return text + std::string(kLineEnd); }

// 0xC4: the single horizontal line of code page 437.
std::string Rule(TextStyle style) { return RuleLine(style == TextStyle::Ansi ? '\xC4' : '-', style); }

std::string StateName(const GameRecord& g) { return GameEnded(g) ? "ended" : "open"; }

// An empty DateText becomes null, so "started" and "ended" are present in every game object and a
// reader tests the value, not the key.
json Date(int32_t date) {
  const std::string text = DateText(date);
  return text.empty() ? json(nullptr) : json(text);
}

// "origin": the planet's board, only for a planet that has one.
void AddOrigin(json& object, const PlanetRecord& p) {
  const std::string board = PlanetBoard(p.userName.view());
  if (!board.empty()) object["origin"] = Utf8Text(board);
}

// Rank and score come from the standing, everything else from the planet's record. Names go
// through Utf8Text because dump() throws on a string that is not valid UTF-8.
json PlanetJson(const Standing& s) {
  const PlanetRecord& p = s.planet;
  json planet = {{"rank", s.rank},       {"planet", Utf8Text(p.planetName.view())},
          {"leader", Utf8Text(p.leaderAlias.view())},
          {"score", s.score},     {"cash", p.credits},
          {"population", p.population},
          {"troops", p.troops},   {"atts", p.atts},
          {"abms", p.abms},       {"ipbms", p.ipbms},
          {"oil", p.oil},         {"ore", p.ore},
          {"exotics", p.exotics}, {"food", p.food},
          {"science", p.techPoints},
          {"electronics", p.electronics}};
  AddOrigin(planet, p);
  // Only marked planets carry the marks: a game of callers lists as before.
  if (IsComputerPlanet(p)) planet["computer"] = true;
  if (IsCaretaken(p)) planet["caretaken"] = true;
  return planet;
}

json GameJson(const GameScores& s) {
  const GameRecord& g = s.record;
  // Made an array at once: a default json is null, so a game without planets would otherwise list
  // null instead of [].
  json planets = json::array();
  for (const Standing& st : s.standings) planets.push_back(PlanetJson(st));
  json winner = nullptr;
  // An open game keeps null here, and so does an ended one without planets, where front() must not
  // be called.
  if (GameEnded(g) && !s.standings.empty()) {
    winner = {{"planet", Utf8Text(s.standings.front().planet.planetName.view())},
              {"leader", Utf8Text(s.standings.front().planet.leaderAlias.view())},
              {"score", s.standings.front().score}};
    AddOrigin(winner, s.standings.front().planet);
  }
  // "players" is the record's own count, while the text and HTML bulletins count the standings.
  // The library keeps an object's keys sorted by name, so the order written here is not the order
  // in the file.
  return {{"number", s.game},
          {"name", Utf8Text(g.gameName.view())},
          {"turn", g.turn},
          {"lastTurn", g.lastTurnOfGame},
          {"state", StateName(g)},
          {"started", Date(GameStartDate(g))},
          {"ended", Date(GameEndDate(g))},
          {"players", g.playerCount},
          {"minPlayers", g.minPlayers},
          {"protectionTurns", g.protectionTurns},
          {"winner", winner},
          {"planets", planets}};
}

// One game's section of the web page: the same facts as its text bulletin.
std::string GameHtml(const GameScores& s) {
  const GameRecord& g = s.record;
  std::string out = "<section>\n<h2>Game " + std::to_string(s.game) + ": " + HtmlText(g.gameName.view()) + "</h2>\n";
  // With turn 3, last turn 30, one standing and a minimum of 2 this gives "Turn 3 of 30, 1 planet
  // (2 to play)"; the start follows only for a date above 0.
  std::string info = "Turn " + std::to_string(g.turn) + " of " + std::to_string(g.lastTurnOfGame) + ", " +
                     std::to_string(s.standings.size()) + (s.standings.size() == 1 ? " planet" : " planets") +
                     " (" + std::to_string(g.minPlayers) + " to play)";
  if (GameStartDate(g) > 0) info += ", started " + DateText(GameStartDate(g));
  out += "<p>" + info + ".</p>\n";
  if (GameEnded(g)) {
    std::string ended = "The game has ended";
    if (GameEndDate(g) > 0) ended += " (" + DateText(GameEndDate(g)) + ")";
    out += "<p class=\"ended\">" + ended + ".</p>\n";
    if (!s.standings.empty()) {
      const PlanetRecord& w = s.standings.front().planet;
      out += "<p class=\"winner\">Winner: " + HtmlText(w.planetName.view()) + " (" + HtmlText(w.leaderAlias.view()) +
             "), " + std::to_string(s.standings.front().score) + " points.</p>\n";
    }
  }
  if (s.standings.empty())
    out += "<p>No planet has been founded yet.</p>\n";
  else
    out += RankingHtml(RankRows(s.standings), "Standings of game " + std::to_string(s.game));
  return out + "</section>\n";
}

// Month, day, hour and minute are padded to two digits, so five past nine reads 09:05. A
// four-digit year makes 16 characters, well within the buffer.
std::string LocalTimeText() {
  const platform::DateTime t = platform::CurrentClock().LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", unsigned{t.year}, unsigned{t.month},
                unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute});
  return buf;
}

// Writes one file; false (with a console line) when it could not be written.
// No wait for the disk: every run writes the bulletins again from the game's
// files, so a power loss can only leave an older or empty one until then.
bool WriteBulletin(const std::string& directory, const std::string& name, const std::string& bytes) {
  // A result of 0 means written; a failure ends here as a console line. WriteBulletins ignores the
  // returned value, so one file that fails does not keep the next from being tried.
  const int error = platform::ReplaceWholeFile(BulletinPath(directory, name), bytes, platform::DiskWait::None);
  if (error == 0) return true;
  Line(std::string(kBrightRed) + "Bulletin " + ConsolePath(BulletinPath(directory, name)) +
       " not written: " + platform::ErrorNumberText(error));
  return false;
}

}  // namespace

std::vector<GameScores> ReadGameScores(const GameContext& registry) {
  std::vector<GameScores> games;
  for (const NumberedGame& g : ReadGamesInUse(registry)) {
    GameContext ctx = ContextOfGame(registry, g.number);
    // Set before ReadStandings gets the context, so that it sees the same record that is stored
    // beside its result.
    ctx.record = g.record;
    games.push_back({g.number, g.record, ReadStandings(ctx)});
  }
  return games;
}

std::string GameBulletin(const GameScores& s, TextStyle style) {
  const GameRecord& g = s.record;
  std::string out = Ended(Painted(style, "\x1b[1;36m", " Game " + std::to_string(s.game) + ": ") +
                          Painted(style, "\x1b[1;33m", ShownName(g.gameName.view(), style)));
  std::string info = " Turn " + std::to_string(g.turn) + " of " + std::to_string(g.lastTurnOfGame) + ", " +
                     std::to_string(s.standings.size()) + (s.standings.size() == 1 ? " planet" : " planets") +
                     " (" + std::to_string(g.minPlayers) + " to play)";
  if (GameStartDate(g) > 0) info += ", started " + DateText(GameStartDate(g));
  out += Ended(Painted(style, "\x1b[1;37m", info));
  if (GameEnded(g)) {
    std::string ended = " The game has ended";
    if (GameEndDate(g) > 0) ended += " (" + DateText(GameEndDate(g)) + ")";
    out += Ended(Painted(style, "\x1b[1;31m", ended + "."));
    if (!s.standings.empty()) {
      const Standing& w = s.standings.front();
      out += Ended(Painted(style, "\x1b[1;32m", " Winner: ") +
                   Painted(style, "\x1b[1;37m", ShownName(w.planet.planetName.view(), style)) +
                   Painted(style, "\x1b[0;32m", " (" + ShownName(w.planet.leaderAlias.view(), style) + ")") +
                   Painted(style, "\x1b[1;31m", ", " + std::to_string(w.score) + " points"));
    }
  }
  // A blank line parts the game's facts from the table or the no-planet line.
  out += kLineEnd;
  if (s.standings.empty())
    out += Ended(Painted(style, "\x1b[1;37m", " No planet has been founded yet."));
  else
    out += RankingTable(RankRows(s.standings), style);
  return out;
}

std::string ScoresBulletin(const std::vector<GameScores>& games, TextStyle style) {
  // This reset drops whatever colour the terminal had before the bulletin; the one at the end
  // keeps the bulletin's last colour from running on into what is shown next.
  std::string out = style == TextStyle::Ansi ? "\x1b[0m" : "";
  out += Ended(Painted(style, "\x1b[1;32m", " " + std::string(kTitle)));
  if (games.empty()) out += std::string(kLineEnd) + Ended(Painted(style, "\x1b[1;37m", " No games are currently active."));
  // Each game gets a rule above and a blank line below, so its part looks the same in its own file
  // as in the joint one.
  for (const GameScores& g : games) {
    out += Rule(style);
    out += GameBulletin(g, style);
    out += kLineEnd;
  }
  if (style == TextStyle::Ansi) out += "\x1b[0m";
  return out;
}

std::string ScoresJson(const std::vector<GameScores>& games, const std::string& generated) {
  json list = json::array();
  for (const GameScores& g : games) list.push_back(GameJson(g));
  return json{{"generated", generated}, {"games", list}}.dump(2) + "\n";
}

std::string ScoresHtml(const std::vector<GameScores>& games, const std::string& generated) {
  std::string body = "<p>As of " + HtmlEscaped(generated) + ".</p>\n";
  if (games.empty()) body += "<p>No games are currently active.</p>\n";
  for (const GameScores& g : games) body += GameHtml(g);
  // The body is finished markup by now, so text has to be escaped before it is appended to it.
  return HtmlPage(kTitle, body);
}

// RunTurnProcessor calls this after the compaction, so the standings are those the compaction
// left. Nothing is returned: a failed write shows only on the console and does not change the
// run's exit code.
void WriteBulletins(const GameContext& registry) {
  const std::string directory = BulletinDirectory(registry);
  Line("Writing Bulletins...");  // in the white of the compaction lines
  const std::vector<GameScores> games = ReadGameScores(registry);
  // A place freed since the last run keeps no bulletin of the game it held.
  for (int n = 1; n <= GameCount(registry); ++n) {
    // With three places and games in 1 and 3, only n = 2 stays unlisted, and its SCORES2.TXT and
    // SCORES2.ANS go. The joint files need no such step, as they are built anew from the list.
    bool listed = false;
    for (const GameScores& g : games) listed = listed || g.game == n;
    if (listed) continue;
    for (const char* extension : {".TXT", ".ANS"}) {
      const std::string path = BulletinPath(directory, ScoresName(n, extension));
      if (platform::PathExists(path)) platform::RemoveFile(path);
    }
  }
  for (const GameScores& g : games) {
    // A list of one lets ScoresBulletin build the game's own file, title and rule included, with
    // the code that builds the joint one.
    const std::vector<GameScores> one = {g};
    WriteBulletin(directory, ScoresName(g.game, ".TXT"), ScoresBulletin(one, TextStyle::Plain));
    WriteBulletin(directory, ScoresName(g.game, ".ANS"), ScoresBulletin(one, TextStyle::Ansi));
  }
  WriteBulletin(directory, "SCORES.TXT", ScoresBulletin(games, TextStyle::Plain));
  WriteBulletin(directory, "SCORES.ANS", ScoresBulletin(games, TextStyle::Ansi));
  // Taken once, so the JSON and the web page carry the same time even if the minute turns between
  // the two writes.
  const std::string generated = LocalTimeText();
  WriteBulletin(directory, "SCORES.JSON", ScoresJson(games, generated));
  WriteBulletin(directory, "SCORES.HTML", ScoresHtml(games, generated));
  // The hall of fame's page too, so a web site has it before the first game
  // ends (and a list from an older version gains it).
  if (const int error = WriteHallOfFamePage(directory); error != 0)
    Line(std::string(kBrightRed) + "Bulletin " + ConsolePath(BulletinPath(directory, kHallOfFameHtml)) +
         " not written: " + HallOfFameErrorText(error));
}
