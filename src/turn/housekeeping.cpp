#include "turn/housekeeping.h"

#include <string>
#include <vector>

#include "data/auction.h"
#include "data/game_options.h"
#include "data/game_lock.h"
#include "data/planets.h"
#include "data/record_blocks.h"
#include "data/record_file.h"
#include "data/staged_game.h"
#include "platform/files.h"
#include "platform/later_close.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "turn/arithmetic.h"
#include "turn/console.h"
#include "turn/driver.h"
#include "turn/season_end.h"

namespace {

void Line(std::string_view text) { DoorWrite(text, true); }

// Mail and news alike: kept unless addressed to the deleted marker.
bool KeepMailOrNewsRecord(const uint8_t* record) { return AddresseeOf(record).view() != kDeletedMarker; }

// The files compacted, each with its rule, in the order they are done.
struct CompactedFile {
  std::string (*fileName)(int);
  size_t recordSize;
  bool (*keep)(const TurnRun& run, int game, const uint8_t* record);
};

bool KeepOffer(const TurnRun& run, int game, const uint8_t* record) {
  TransactionRecord offer;
  DecodeRecord(record, offer);
  return offer.validUntilTurn >= run.advancedTurn[game] && offer.done == 0;
}

constexpr CompactedFile kCompactedFiles[] = {
    {MessageFileName, kMessageRecordSize, [](const TurnRun&, int, const uint8_t* r) { return KeepMailOrNewsRecord(r); }},
    {NewsFileName, kNewsRecordSize, [](const TurnRun&, int, const uint8_t* r) { return KeepMailOrNewsRecord(r); }},
    {TransactionFileName, kTransactionRecordSize, KeepOffer},
};

// Compacts the files of one game number that exist, under the game's lock
// taken once for all of them.
void CompactGame(TurnRun& run, int game) {
  const GameContext ctx = run.ContextOf(game);
  bool any = false;
  for (const CompactedFile& f : kCompactedFiles) any = any || platform::PathExists(GamePath(ctx, f.fileName(game)));
  if (!any) return;
  if (GameEndedInRegistry(ctx)) return;  // its files stay as the end left them
  if (GameJournalPending(ctx)) return;   // the news count of its journal must hold
  if (!TakeGameLock(run, game)) return;
  for (const CompactedFile& f : kCompactedFiles)
    CompactFile(GamePath(ctx, f.fileName(game)), f.recordSize, [&](const uint8_t* r) { return f.keep(run, game, r); });
  ReleaseGameLock(game);
}

}  // namespace

void SettleAuction(GameTurn& turn) {
  const GameContext& ctx = turn.ctx;
  AuctionRecord auction;
  // A file that holds no whole record (a damaged file, left by a crash while
  // it was rewritten) settles nothing instead of stopping every later run at
  // this game.
  const bool readable = TryReadAuction(ctx, auction);
  Line("");
  if (!readable) return;
  const int index = AuctionWinnerSlot(auction, ctx.record);
  if (index < 0) return;  // no bidder, or no bid: the lot is lost
  const PString<20>& winner = ctx.record.planetNames[static_cast<size_t>(index)];
  Line(std::string(kBrightRed) + ConsoleName(winner.view()) + " won the auction!");
  turn.auctionWinner = winner.view();
  PlanetRecord planet = LoadPlanet(ctx, index);
  AddTo(planet.credits, -int64_t{auction.highBid});  // even when it leaves credits negative
  AddAuctionLot(planet, auction.item, auction.quantity);
  WritePlanetRecord(ctx, index, planet);
}

void OpenNewAuction(const GameContext& ctx) {
  Line(std::string(kBrightWhite) + "Generating new auction");
  Line("");
  WriteAuction(ctx, BalancedRules(ctx.record) ? DrawBalancedLot(ctx.record.turn) : DrawAuctionLot(ctx.record.turn));
}

bool LotStillRunning(const GameContext& ctx) {
  if (!BalancedRules(ctx.record) || !AuctionExists(ctx)) return false;
  AuctionRecord lot;
  return TryReadAuction(ctx, lot) && ctx.record.turn < lot.endTurn;
}

void CompactFile(const std::string& name, size_t recordSize,
                 const std::function<bool(const uint8_t* record)>& keep) {
  const uint16_t size = static_cast<uint16_t>(recordSize);
  SharedFile source(name);
  // A file that is not there, or cannot be opened (a directory in its place),
  // is passed over, as one that does not exist.
  if (OpenShared(source, size, kReadDenyNone, kOpenExisting) != 0) return;
  const int64_t count = FileSizeRecords(source);
  // Up to the first record to drop; a file with none (and no partial tail)
  // stays as it is: no copy, no sync, no rename.
  RecordBlockReader records(source, 0, count);
  const uint8_t* record = records.Next();
  while (record && keep(record)) record = records.Next();
  if (!record && !EndsInPartialRecord(source)) {
    CloseShared(source);
    return;
  }
  const int64_t firstDropped = record ? records.Index() : count;
  // The work file lies beside the file (the same directory: the rename below
  // stays within it).
  const size_t slash = name.rfind('/');
  const std::string tempName =
      slash == std::string::npos ? std::string(kTempFileName) : name.substr(0, slash + 1) + kTempFileName;
  SharedFile temp(tempName);
  temp.privateCopy = true;
  temp.replaces = name;
  OpenShared(temp, size, kWriteDenyAll, kOpenCreate);
  // The game's lock keeps every other program off the file: it streams
  // through in blocks, only whole records, in their order.
  RecordBlockWriter kept(temp);
  SeekRecord(temp, 0);
  RecordBlockReader before(source, 0, firstDropped);
  while (const uint8_t* r = before.Next()) kept.Put(r);
  while ((record = records.Next()))
    if (keep(record)) kept.Put(record);
  kept.Flush();
  // The copy is on the disk before it replaces the old file, so a crash
  // leaves one whole file or the other.
  CommitToDisk(temp);
  CloseShared(temp);
  // One atomic step: the old file is replaced, never deleted first. Its last
  // close, which frees its blocks, runs beside the next file's work.
  RenameFile(tempName, name);
  CloseSharedLater(source);
}

void CompactGameFiles(TurnRun& run) {
  Line("");
  Line(std::string(kBrightWhite) + "Processing Deleted Communications...");
  Line("Processing Deleted News...");
  Line("Processing Deleted Transactions...");
  for (int game = 1; game <= kMaxGames; ++game) {
    CompactGame(run, game);
    GameDoneForCallers(run, game);
  }
  platform::FinishLaterCloses();
}
