// SCORES.HTML and HALLFAME.HTML as a browser shows them: Debian's Chromium,
// headless, reads each page (its DOM and its console), Debian's tidy checks
// it, and the tables shown must be the standings SCORES.JSON and
// HALLFAME.JSON hold. Skipped where chromium or tidy is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <regex>

#include "data/computer_mark.h"
#include "data/games.h"
#include "data/hall_of_fame.h"
#include "data/season.h"
#include "turn/bulletins.h"
#include "turn_fixture.h"

namespace {

using nlohmann::json;

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a shell command, its standard output read back (the paths given are
// the test's own, without quotes or spaces).
Ran Shell(const std::string& command) {
  Ran r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool Installed(const char* program) {
  return Shell(std::string("command -v ") + program + " >/dev/null 2>&1").status == 0;
}

// The page as Chromium built it (its DOM serialised again) and the console
// lines it logged while doing so.
struct Shown {
  std::string dom;
  std::string console;
};

Shown OpenInChromium(const std::string& path, const std::string& logPath) {
  Shown s;
  const Ran r = Shell("timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                      "--user-data-dir=" + path + ".profile --enable-logging=stderr --v=0 --dump-dom file://" +
                      path + " 2>" + logPath);
  EXPECT_EQ(r.status, 0) << "chromium on " << path;
  s.dom = r.out;
  std::string log;
  if (FILE* f = std::fopen(logPath.c_str(), "r")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
    std::fclose(f);
  }
  for (size_t at = 0; (at = log.find(":CONSOLE", at)) != std::string::npos; ++at)
    s.console += log.substr(at, log.find('\n', at) - at) + "\n";
  return s;
}

std::string Unescaped(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  for (const auto& [entity, c] : kEntities)
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(c))
      text.replace(at, std::strlen(entity), c);
  return text;
}

// The rows of every table body in `html`, each a list of its cells' texts.
using Rows = std::vector<std::vector<std::string>>;
std::vector<Rows> Tables(const std::string& html) {
  std::vector<Rows> tables;
  static const std::regex kBody("<tbody>([\\s\\S]*?)</tbody>");
  static const std::regex kRow("<tr>([\\s\\S]*?)</tr>");
  static const std::regex kCell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
  for (std::sregex_iterator b(html.begin(), html.end(), kBody), end; b != end; ++b) {
    Rows rows;
    const std::string body = (*b)[1];
    for (std::sregex_iterator r(body.begin(), body.end(), kRow); r != end; ++r) {
      std::vector<std::string> cells;
      const std::string row = (*r)[1];
      for (std::sregex_iterator c(row.begin(), row.end(), kCell); c != end; ++c) cells.push_back(Unescaped((*c)[1]));
      rows.push_back(cells);
    }
    tables.push_back(rows);
  }
  return tables;
}

// The rows a ranking in JSON must show: rank, planet, leader, score, then the
// board and who plays it where the table has those columns.
Rows ExpectedRows(const json& planets, bool boards, bool marks) {
  Rows rows;
  for (const json& p : planets) {
    std::vector<std::string> row = {std::to_string(p["rank"].get<int>()), p["planet"], p["leader"],
                                    std::to_string(p["score"].get<int>())};
    if (boards) row.push_back(p.value("origin", ""));
    if (marks) row.push_back(p.value("computer", false) ? "computer" : p.value("caretaken", false) ? "caretaker" : "");
    rows.push_back(row);
  }
  return rows;
}

class WebPagesTest : public TurnTest {
 protected:
  void ExpectCleanPage(const std::string& name) {
    const std::string path = dir.File("web/" + name);
    const Ran tidy = Shell("tidy -q -e " + path + " 2>&1");
    EXPECT_EQ(tidy.status, 0) << name << ":\n" << tidy.out;
    EXPECT_EQ(tidy.out, "") << name;
    const std::string page = dir.Read("web/" + name);
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
      EXPECT_EQ(page.find(outside), std::string::npos) << name << " holds " << outside;
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos) << name;
    EXPECT_NE(page.find("<th scope=\"col\">Planet</th>"), std::string::npos) << name;
  }
};

TEST_F(WebPagesTest, ShownByChromiumAsTheJsonHoldsThem) {
  if (!Installed("chromium") || !Installed("tidy")) GTEST_SKIP() << "chromium or tidy is not installed";
  // Game 1 in play: a name that is markup, a name in code page 437, a planet
  // from a board, a computer empire and a caretaken planet.
  std::vector<PlanetRecord> planets = {Planet("<b>&"), Planet("\x8e" "rde"), Planet("Vega"), Planet("Rigel")};
  planets[0].leaderAlias = "\"Bo\" & 'Al' </td>";
  planets[1].userName = "[XA]Rob";
  planets[1].credits = 800000;
  SetMark(planets[2], {true, false, Personality::kTrader, 1});
  SetMark(planets[3], {false, true, Personality::kBuilder, 0});
  StorePlanets(planets);
  ctx.record.gameName = "Andromeda <i>";
  ctx.record.turn = 7;
  ctx.record.lastTurnOfGame = 40;
  ASSERT_EQ(AppendGame(ctx, ctx.record), 1);
  // Game 2 ended and in the hall of fame.
  GameRecord ended;
  ended.gameName = "Cygnus & Co";
  ended.turn = ended.lastTurnOfGame = 12;
  SetGameState(ended, GameState::Ended);
  SetGameStartDate(ended, 20261101);
  SetGameEndDate(ended, 20261218);
  ASSERT_EQ(AppendGame(ctx, ended), 2);
  std::vector<PlanetRecord> fame = {Planet("Altair"), Planet("<b>&")};
  fame[1].userName = "[ZZ9]Ann";
  ASSERT_EQ(::mkdir(dir.File("web").c_str(), 0755), 0);
  ASSERT_EQ(AppendHallOfFame(2, ended, RankPlanets(fame), dir.File("web")).error, 0);
  ::setenv("VANTO_BULLETINS", dir.File("web").c_str(), 1);
  WriteBulletins(ctx);
  ::unsetenv("VANTO_BULLETINS");

  ExpectCleanPage("SCORES.HTML");
  ExpectCleanPage("HALLFAME.HTML");
  const json scores = json::parse(dir.Read("web/SCORES.JSON"));
  const Shown page = OpenInChromium(dir.File("web/SCORES.HTML"), dir.File("scores.log"));
  EXPECT_EQ(page.console, "");
  EXPECT_EQ(page.dom.find("<b>"), std::string::npos) << "a name became markup";
  EXPECT_EQ(page.dom.find("<i>"), std::string::npos) << "a name became markup";
  const std::vector<Rows> tables = Tables(page.dom);
  ASSERT_EQ(tables.size(), 1u) << "game 2 has no planets: no table";
  ASSERT_EQ(scores["games"].size(), 2u);
  for (const json& g : scores["games"]) {
    const std::string heading =
        "<h2>Game " + std::to_string(g["number"].get<int>()) + ": " + g["name"].get<std::string>() + "</h2>";
    EXPECT_NE(Unescaped(page.dom).find(heading), std::string::npos) << heading;
    EXPECT_NE(page.dom.find("Turn " + std::to_string(g["turn"].get<int>()) + " of " +
                            std::to_string(g["lastTurn"].get<int>())),
              std::string::npos);
  }
  EXPECT_NE(page.dom.find("The game has ended (2026-12-18)."), std::string::npos);
  EXPECT_EQ(tables[0], ExpectedRows(scores["games"][0]["planets"], true, true));
  EXPECT_EQ(tables[0].size(), 4u);
  bool typed = false;
  for (const std::vector<std::string>& row : tables[0])
    typed = typed || (row[1] == "<b>&" && row[2] == "\"Bo\" & 'Al' </td>");
  EXPECT_TRUE(typed) << "the names shown as typed";

  const json hall = json::parse(dir.Read("web/HALLFAME.JSON"));
  const Shown fameShown = OpenInChromium(dir.File("web/HALLFAME.HTML"), dir.File("fame.log"));
  EXPECT_EQ(fameShown.console, "");
  const std::vector<Rows> fameTables = Tables(fameShown.dom);
  ASSERT_EQ(fameTables.size(), 1u);
  EXPECT_EQ(fameTables[0], ExpectedRows(hall[0]["ranking"], true, false));
  EXPECT_NE(Unescaped(fameShown.dom).find("<h2>Cygnus & Co (game 2)</h2>"), std::string::npos);

  // The console is read: a page that logs an error is caught.
  dir.Write("web/bad.html", "<!DOCTYPE html><title>x</title><script>console.error('boom')</script>");
  EXPECT_NE(OpenInChromium(dir.File("web/bad.html"), dir.File("bad.log")).console.find("boom"), std::string::npos);
}

}  // namespace
