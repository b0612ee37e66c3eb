#include "turn/housekeeping.h"

#include <string>
#include <vector>

#include "data/auction.h"
#include "data/game_lock.h"
#include "data/planets.h"
#include "data/record_blocks.h"
#include "data/record_file.h"
#include "data/staged_game.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "turn/arithmetic.h"
#include "turn/console.h"
#include "turn/driver.h"
#include "turn/season_end.h"

namespace {

void Line(std::string_view text) { DoorWrite(text, true); }

// Reads the lot; false when the file holds no whole record (a damaged file,
// left by a crash while it was rewritten), which then settles nothing instead
// of stopping every later run at this game.
bool ReadCurrentAuction(const GameContext& ctx, AuctionRecord& auction) {
  return record_file::TryReadAt(GamePath(ctx, AuctionFileName(ctx.game)), 0, auction);
}

// Mail and news alike: kept unless addressed to the deleted marker.
bool KeepMailOrNewsRecord(const uint8_t* record) { return AddresseeOf(record).view() != kDeletedMarker; }

// True when one of the first `count` records fails `keep` (read up to it).
bool AnyRecordFails(SharedFile& file, int64_t count, const std::function<bool(const uint8_t*)>& keep) {
  RecordBlockReader records(file, 0, count);
  while (const uint8_t* record = records.Next())
    if (!keep(record)) return true;
  return false;
}

// Compacts the file of each game number that exists, under the game's lock.
void CompactEach(TurnRun& run, std::string (*fileName)(int), size_t recordSize,
                 const std::function<bool(int game, const uint8_t*)>& keep) {
  for (int game = 1; game <= kMaxGames; ++game) {
    const GameContext ctx = run.ContextOf(game);
    const std::string name = GamePath(ctx, fileName(game));
    if (!FileExists(name)) continue;
    if (GameEndedInRegistry(ctx)) continue;  // its files stay as the end left them
    if (GameJournalPending(ctx)) continue;   // the news count of its journal must hold
    if (!TakeGameLock(run, game)) continue;
    CompactFile(name, recordSize, [&](const uint8_t* r) { return keep(game, r); });
    ReleaseGameLock(game);
  }
}

}  // namespace

void SettleAuction(GameTurn& turn) {
  const GameContext& ctx = turn.ctx;
  AuctionRecord auction;
  const bool readable = ReadCurrentAuction(ctx, auction);
  Line("");
  if (!readable) return;
  const int index = AuctionWinnerSlot(auction, ctx.record);
  if (index < 0) return;  // no bidder, or no bid: the lot is lost
  const PString<20>& winner = ctx.record.planetNames[static_cast<size_t>(index)];
  Line(std::string(kBrightRed) + winner.str() + " won the auction!");
  turn.auctionWinner = winner.view();
  PlanetRecord planet = LoadPlanet(ctx, index);
  AddTo(planet.credits, -int64_t{auction.highBid});  // even when it leaves credits negative
  AddAuctionLot(planet, auction.item, auction.quantity);
  WritePlanetRecord(ctx, index, planet);
}

void OpenNewAuction(const GameContext& ctx) {
  Line(std::string(kBrightWhite) + "Generating new auction");
  Line("");
  WriteAuction(ctx, DrawAuctionLot(ctx.record.turn));
}

void CompactFile(const std::string& name, size_t recordSize,
                 const std::function<bool(const uint8_t* record)>& keep) {
  const uint16_t size = static_cast<uint16_t>(recordSize);
  SharedFile source(name);
  OpenShared(source, size, kReadDenyNone, kOpenExisting);
  const int64_t count = FileSizeRecords(source);
  // A file with nothing to drop (no record, no partial tail) stays as it is:
  // no copy, no sync, no rename.
  if (!EndsInPartialRecord(source) && !AnyRecordFails(source, count, keep)) {
    CloseShared(source);
    return;
  }
  SharedFile temp(kTempFileName);
  OpenShared(temp, size, kWriteDenyAll, kOpenCreate);
  // The game's lock keeps every other program off the file: it streams
  // through in blocks, only whole records, in their order.
  RecordBlockReader records(source, 0, count);
  RecordBlockWriter kept(temp);
  SeekRecord(temp, 0);
  while (const uint8_t* record = records.Next())
    if (keep(record)) kept.Put(record);
  kept.Flush();
  // The copy is on the disk before it replaces the old file, so a crash
  // leaves one whole file or the other.
  CommitToDisk(temp);
  CloseShared(temp);
  CloseShared(source);
  // One atomic step: the old file is replaced, never deleted first.
  RenameFile(kTempFileName, name);
}

void CompactGameFiles(TurnRun& run) {
  Line("");
  Line(std::string(kBrightWhite) + "Processing Deleted Communications...");
  CompactEach(run, MessageFileName, kMessageRecordSize,
              [](int, const uint8_t* r) { return KeepMailOrNewsRecord(r); });
  Line("Processing Deleted News...");
  CompactEach(run, NewsFileName, kNewsRecordSize, [](int, const uint8_t* r) { return KeepMailOrNewsRecord(r); });
  Line("Processing Deleted Transactions...");
  CompactEach(run, TransactionFileName, kTransactionRecordSize, [&run](int game, const uint8_t* r) {
    TransactionRecord offer;
    DecodeRecord(r, offer);
    return offer.validUntilTurn >= run.advancedTurn[game] && offer.done == 0;
  });
}
