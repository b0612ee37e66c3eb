// The auction of an advancing game (settled, then replaced by a new random
// lot) and the compaction of the message, news and transaction files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/game_context.h"
#include "data/records.h"
#include "turn/driver.h"

// Hands the lot of AUCT<n>.DAT to its highest bidder, who pays the bid; the
// winner is noted in turn.auctionWinner.
void SettleAuction(GameTurn& turn);
// Writes a new lot that ends on the turn after the game's current one.
void OpenNewAuction(const GameContext& ctx);
// Balanced rules: whether the lot of the file runs on past this turn (it is
// neither settled nor replaced tonight). Always false under the classic rules.
bool LotStillRunning(const GameContext& ctx);

// Compacts the COMM, NEWS and TRANS files of game numbers 1 to 15, the three
// of a game under one take of its lock (a game left for the next run because
// it was in play keeps its files as they are).
void CompactGameFiles(TurnRun& run);
// Rewrites one file without the records that fail `keep`, through TEMP.FIL and
// one atomic rename. The records keep their bytes and their order. A file
// where every whole record passes and no partial record follows is left as
// it is, and so is one that does not open (missing, or a directory).
void CompactFile(const std::string& name, size_t recordSize,
                 const std::function<bool(const uint8_t* record)>& keep);
