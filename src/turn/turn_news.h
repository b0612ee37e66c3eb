// The news items of the turn processor. Each is a NewsRecord appended to
// NEWS<n>.DAT of the context's game and addressed to one planet; writing one
// sets the recipient's newNewsFlag in memory, and the caller stores that planet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/game_context.h"
#include "data/news_items.h"
#include "data/records.h"

// The twelve items. Turn numbers in the texts come from ctx.record.turn,
// the game's turn after this run's increment (so turn - 1 was just played).
void TreatyEndsNews(const GameContext& ctx, PlanetRecord& recipient);
void AuctionWinnerNews(const GameContext& ctx, PlanetRecord& recipient);
void StarvationNews(const GameContext& ctx, PlanetRecord& recipient, int32_t starved);
void LowFoodNews(const GameContext& ctx, PlanetRecord& recipient, int32_t food);
// The food left lasts fewer than two turns at the use and growth of the turn's end.
void FoodRunningOutNews(const GameContext& ctx, PlanetRecord& recipient, int32_t food, int32_t eats, int32_t lasts);
void LoanWarningNews(const GameContext& ctx, PlanetRecord& recipient);
void IpbmStruckNews(const GameContext& ctx, PlanetRecord& attacker, int32_t killed);
void IpbmsShotDownNews(const GameContext& ctx, PlanetRecord& attacker);
void TroopsDefeatedNews(const GameContext& ctx, PlanetRecord& attacker, const PlanetRecord& target);
void TakeOverNews(const GameContext& ctx, PlanetRecord& attacker, const PlanetRecord& target);
void MissilesDestroyedNews(const GameContext& ctx, PlanetRecord& target, int32_t count, const PlanetRecord& attacker);
// peopleFought: the militia rose (the planet's people, not its troops, beat the landing).
void TroopsRepelledNews(const GameContext& ctx, PlanetRecord& target, int32_t landed, int32_t atts, int32_t killedByAtts,
                        const PlanetRecord& attacker, bool peopleFought);
void PlanetRockedNews(const GameContext& ctx, PlanetRecord& target, int32_t killed, const PlanetRecord& attacker);
// To the planet conquered by troops and to every other planet of its former
// owner: which planet's troops took it, and who rules it now.
void ConqueredNews(const GameContext& ctx, PlanetRecord& recipient, const PlanetRecord& conquered, const PlanetRecord& attacker);
