// The news items of the turn processor. Each is a NewsRecord appended to
// NEWS<n>.DAT of the current game and addressed to one planet; writing one sets
// the recipient's newNewsFlag in memory, and the caller stores that planet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/news_items.h"
#include "data/records.h"

// The twelve items. Turn numbers in the texts come from CurrentGameRecord.turn,
// the game's turn after this run's increment (so turn - 1 was just played).
void TreatyEndsNews(PlanetRecord& recipient);
void AuctionWinnerNews(PlanetRecord& recipient);
void StarvationNews(PlanetRecord& recipient, int32_t starved);
void LowFoodNews(PlanetRecord& recipient, int32_t food);
void LoanWarningNews(PlanetRecord& recipient);
void IpbmStruckNews(PlanetRecord& attacker, int32_t killed);
void IpbmsShotDownNews(PlanetRecord& attacker);
void TroopsDefeatedNews(PlanetRecord& attacker, const PlanetRecord& target);
void TakeOverNews(PlanetRecord& attacker, const PlanetRecord& target);
void MissilesDestroyedNews(PlanetRecord& target, int32_t count, const PlanetRecord& attacker);
void TroopsRepelledNews(PlanetRecord& target, int32_t landed, int32_t atts, int32_t killedByAtts,
                        const PlanetRecord& attacker);
void PlanetRockedNews(PlanetRecord& target, int32_t killed, const PlanetRecord& attacker);
// To the planet conquered by troops and to every other planet of its former
// owner: which planet's troops took it, and who rules it now.
void ConqueredNews(PlanetRecord& recipient, const PlanetRecord& conquered, const PlanetRecord& attacker);
