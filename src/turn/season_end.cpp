/*
 * Decides when a game is over and closes it. GameEndsNow and LeftAloneAsEnded both rest on
 * GameEnded, so a record that EndGame has marked fails the first test and passes the second.
 * EndGame reads the standings once and uses that one ranking for the console, the news and the
 * hall of fame. Planets and news are written as it goes, but the game's own state and date change
 * only in ctx.record.
 */
#include "turn/season_end.h"

#include <algorithm>
#include <string>

#include "data/bulletin_text.h"
#include "data/games.h"
#include "data/hall_of_fame.h"
#include "data/planets.h"
#include "data/season.h"
#include "runtime/output.h"
#include "runtime/strings.h"
#include "turn/console.h"

namespace {

constexpr std::string_view kGameOverSubject = "Game Over!";
constexpr std::string_view kStandingsSubject = "Final Standings";
constexpr int kLastLine = 15;
constexpr int kFirstItemTableLine = 10;  // the heading; ranks from the line after

void Line(std::string_view text) { DoorWrite(text, true); }

std::string Planet(const Standing& s) { return AnsiText(s.planet.planetName.view()); }
std::string Leader(const Standing& s) { return AnsiText(s.planet.leaderAlias.view()); }

}  // namespace

bool LeftAloneAsEnded(const GameRecord& game) {
  if (!GameEnded(game)) return false;
  Line(std::string(kBrightWhite) + "This game has ended" +
       (GameEndDate(game) > 0 ? " (" + DateText(GameEndDate(game)) + ")" : std::string()) + ".");
  return true;
}

bool GameEndedInRegistry(const GameContext& ctx) {
  // Game numbers run from 1 to GameCount; any other is answered here, before ReadGame is asked for
  // a record that is not there.
  if (ctx.game < 1 || ctx.game > GameCount(ctx)) return false;
  return GameEnded(ReadGame(ctx));
}

bool GameEndsNow(const GameRecord& game) {
  // A game at turn 30 of 30 with 3 players and a minimum of 4 does not end yet; since the turn
  // test is >=, it still can on a later turn.
  return !GameEnded(game) && game.playerCount >= game.minPlayers && game.turn >= game.lastTurnOfGame;
}

std::vector<NewsBody> FinalStandingsNews(const std::vector<Standing>& standings, int recipientSlot,
                                         int lastTurn) {
  std::vector<NewsBody> items;
  // Also guards front() below, which needs at least one standing.
  if (standings.empty()) return items;
  NewsBody first = {{4, "    The game is over!  Turn " + std::to_string(lastTurn) + " was its"}};
  const Standing& winner = standings.front();
  first.push_back({5, "last turn.  The winner is the planet"});
  first.push_back({6, std::string(kBrightYellow) + Planet(winner) + std::string(kBrightWhite) + " (" + Leader(winner) +
                          "),"});
  first.push_back({7, "with " + std::to_string(winner.score) + " points."});
  const auto own = std::find_if(standings.begin(), standings.end(),
                                [&](const Standing& s) { return s.slot == recipientSlot; });
  if (own != standings.end()) {
    first.push_back({8, "    Your planet finished at rank " + std::to_string(own->rank) + " of " +
                            std::to_string(standings.size())});
    first.push_back({9, "with " + std::to_string(own->score) + " points."});
  }
  items.push_back(std::move(first));
  int line = kFirstItemTableLine;
  items.back().push_back({line++, CompactRankingHeading()});
  for (const RankRow& row : RankRows(standings)) {
    if (line > kLastLine) {
      items.push_back({{4, CompactRankingHeading()}});
      line = 5;
    }
    items.back().push_back({line++, CompactRankingRow(row)});
  }
  return items;
}

// Does not check that the game is due, so ask GameEndsNow first: a second call would send the news
// and append to the hall of fame again.
void EndGame(GameContext& ctx) {
  GameRecord& g = ctx.record;
  const std::vector<Standing> standings = ReadStandings(ctx);
  Line("");
  Line(std::string(kBrightRed) + "Game Over!" + std::string(kBrightWhite) + " Turn " + std::to_string(g.turn) +
       " was the last turn of " + std::string(kBrightYellow) + ConsoleName(g.gameName.view()));
  if (!standings.empty())
    Line(std::string(kBrightGreen) + "Winner" + std::string(kBrightYellow) + ": " + std::string(kBrightWhite) +
         Planet(standings.front()) + " (" + Leader(standings.front()) + "), " +
         std::to_string(standings.front().score) + " points");
  // The news in slot order, each planet stored with its news flag.
  std::vector<Standing> bySlot = standings;
  // Sorts a copy, because standings must stay in rank order: its front is taken as the winner here
  // and in FinalStandingsNews.
  std::sort(bySlot.begin(), bySlot.end(), [](const Standing& a, const Standing& b) { return a.slot < b.slot; });
  for (const Standing& reader : bySlot) {
    PlanetRecord planet = LoadPlanet(ctx, reader.slot);
    std::vector<NewsBody> items = FinalStandingsNews(standings, reader.slot, g.turn);
    for (size_t i = 0; i < items.size(); ++i)
      WriteTurnNews(ctx, planet, i == 0 ? kGameOverSubject : kStandingsSubject, items[i]);
    // Stored after the loop, since WriteTurnNews sets the news flag only in this copy.
    WritePlanetRecord(ctx, reader.slot, planet);
  }
  // Set before the hall of fame is written, as that call is handed this record. A failure there is
  // only reported; the game stays ended.
  SetGameState(g, GameState::Ended);
  SetGameEndDate(g, TodaysDate());
  const HallOfFameResult fame = AppendHallOfFame(ctx.game, g, standings, BulletinDirectory(ctx));
  if (fame.error != 0)
    Line(std::string(kBrightRed) + "The hall of fame in " + ConsolePath(BulletinDirectory(ctx)) +
         " could not be written: " + HallOfFameErrorText(fame.error));
}
