// The auction of a game, AUCT<n>.DAT: exactly one AuctionRecord.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

constexpr int kAuctionItems = 12;

bool AuctionExists(const GameContext& ctx);
// Reads record 0; the file must exist (see AuctionExists).
AuctionRecord ReadAuction(const GameContext& ctx);
// Reads record 0 when the file holds it whole; false otherwise (missing, or
// damaged by a crash while it was rewritten).
bool TryReadAuction(const GameContext& ctx, AuctionRecord& record);
// Creates or empties the file and writes the record as its only record.
void WriteAuction(const GameContext& ctx, const AuctionRecord& record);

// A new lot drawn at `turn`: ends at turn + 1, no bid, a random item and the
// quantity of its class. The caller seeds the generator where it must.
AuctionRecord DrawAuctionLot(int16_t turn);
// The balanced rules' lot: drawn as above, running kBalancedLotTurns turns and
// opening at its reserve (a bid must pass it; the reserve itself, held by
// nobody, wins nothing).
AuctionRecord DrawBalancedLot(int16_t turn);
// What one unit of an auction item costs to build or is worth in trade, in
// credits; 0 for an item outside 1..12.
int32_t LotUnitWorth(int item);

// The text after the quantity on the auction screen; empty for an item outside
// 1..12 (a damaged file).
std::string_view AuctionItemText(int item);
// The planet count a lot of facilities or weapons adds to (oilRigs, ..., ipbms);
// null for a lot of a resource and for an item outside 1 to 12.
int16_t PlanetRecord::*AuctionLotCount(int item);
// Adds a won lot to the planet's field of the item; an unknown item adds nothing.
void AddAuctionLot(PlanetRecord& planet, int item, int quantity);
// The slot of the high bidder when the lot is won: highBidder within
// 1..playerCount and a bid above 0; otherwise -1 (nothing is settled).
int AuctionWinnerSlot(const AuctionRecord& record, const GameRecord& game);
