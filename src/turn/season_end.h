// The end of a game: the first run that finds a game at its last turn with its
// minimum of players ends it, after the attack queue was resolved as usual.
// Every planet is told the final standings, the game record is marked ended
// with today's date, and the standings go into the hall of fame. From then on
// the turn processor leaves the game alone.
#pragma once

#include <string>
#include <vector>

#include "data/news_items.h"
#include "data/records.h"
#include "data/standings.h"

// An ended game: writes its console line and gives true, and the run leaves
// the game alone (no attacks, no auction, no compaction of its files).
bool LeftAloneAsEnded(const GameRecord& game);
// Whether game n of the registry is ended (false for a number it does not hold).
bool GameEndedInRegistry(int game);
// Whether the game ends in this run (it is not ended already).
bool GameEndsNow(const GameRecord& game);

// Ends the current game (CurrentGame, CurrentGameRecord): news, state, end
// date, hall of fame. The caller writes the game record back.
void EndGame();

// The bodies of the final-standings news for one recipient: the first item
// ("Game Over!") names the winner, the recipient's rank and the top of the
// table; each further one ("Final Standings") carries the next ranks. Every
// visible line fits the news reader's 48 columns.
std::vector<NewsBody> FinalStandingsNews(const std::vector<Standing>& standings, int recipientSlot, int lastTurn);
