// The end of a game: the first run that finds a game at its last turn with its
// minimum of players ends it, after the attack queue was resolved as usual.
// Every planet is told the final standings, the game record is marked ended
// with today's date, and the standings go into the hall of fame. From then on
// the turn processor leaves the game alone.
#pragma once

#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/news_items.h"
#include "data/records.h"
#include "data/standings.h"

// An ended game: writes its console line and gives true, and the run leaves
// the game alone (no attacks, no auction, no compaction of its files).
bool LeftAloneAsEnded(const GameRecord& game);
// Whether the context's game is ended in the registry (false for a number it
// does not hold).
bool GameEndedInRegistry(const GameContext& ctx);
// Whether the game ends in this run (it is not ended already).
bool GameEndsNow(const GameRecord& game);

// Ends the context's game: news, the state and end date in ctx.record, hall
// of fame. The caller writes the game record back.
void EndGame(GameContext& ctx);

// The bodies of the final-standings news for one recipient: the first item
// ("Game Over!") names the winner, the recipient's rank and the top of the
// table; each further one ("Final Standings") carries the next ranks. Every
// visible line fits the news reader's 48 columns.
std::vector<NewsBody> FinalStandingsNews(const std::vector<Standing>& standings, int recipientSlot, int lastTurn);
