#include "turn/housekeeping.h"

#include <string>
#include <vector>

#include "door/output.h"
#include "door/random.h"
#include "door/shared_files.h"
#include "turn/arithmetic.h"
#include "turn/console.h"
#include "turn/driver.h"
#include "turn/turn_files.h"

namespace {

// The planet field that receives each lot and the size of a new lot.
struct LotKind {
  void (*add)(PlanetRecord&, int16_t quantity);
  int16_t (*draw)();
};

int16_t DrawResourceLot() { return static_cast<int16_t>((Random(20) + 1) * 10); }
int16_t DrawFacilityLot() { return static_cast<int16_t>(Random(10) + 1); }
int16_t DrawWeaponLot() { return static_cast<int16_t>(Random(15) + 1); }

const LotKind kLots[12] = {
    {[](PlanetRecord& p, int16_t q) { AddTo(p.oil, q); }, DrawResourceLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.ore, q); }, DrawResourceLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.exotics, q); }, DrawResourceLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.food, q); }, DrawResourceLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.oilRigs, q); }, DrawFacilityLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.oreMines, q); }, DrawFacilityLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.exoticMines, q); }, DrawFacilityLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.foodPlants, q); }, DrawFacilityLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.scienceLabs, q); }, DrawFacilityLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.atts, q); }, DrawWeaponLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.abms, q); }, DrawWeaponLot},
    {[](PlanetRecord& p, int16_t q) { AddTo(p.ipbms, q); }, DrawWeaponLot},
};

void Line(std::string_view text) { DoorWrite(text, true); }

// Reads the lot; false when the file holds no whole record (a damaged file,
// left by a crash while it was rewritten), which then settles nothing.
bool ReadAuction(AuctionRecord& auction) {
  SharedFile file(AuctionFileName(CurrentGame));
  OpenShared(file, kAuctionRecordSize, kReadDenyNone, kOpenExisting);
  if (FileSizeRecords(file) < 1) {
    CloseShared(file);
    return false;
  }
  uint8_t bytes[kAuctionRecordSize];
  SeekRecord(file, 0);
  ReadRecord(file, bytes);
  CloseShared(file);
  DecodeRecord(bytes, auction);
  return true;
}

void WriteAuction(const AuctionRecord& auction) {
  SharedFile file(AuctionFileName(CurrentGame));
  OpenShared(file, kAuctionRecordSize, kWriteDenyAll, kOpenCreate);
  uint8_t bytes[kAuctionRecordSize];
  EncodeRecord(auction, bytes);
  SeekRecord(file, 0);
  WriteRecord(file, bytes);
  CloseShared(file);
}

bool KeepMailRecord(const uint8_t* record) {
  // toPlanet, a PString[25] at offset 26
  MessageRecord message;
  DecodeRecord(record, message);
  return message.toPlanet.view() != kDeletedMarker;
}

bool KeepNewsRecord(const uint8_t* record) {
  NewsRecord news;
  DecodeRecord(record, news);
  return news.toPlanet.view() != kDeletedMarker;
}

// Compacts the file of each game number that exists, under the game's lock.
void CompactEach(std::string (*fileName)(int), size_t recordSize,
                 const std::function<bool(int game, const uint8_t*)>& keep) {
  for (int game = 1; game <= kMaxGames; ++game) {
    const std::string name = fileName(game);
    if (!FileExists(name)) continue;
    if (!TakeGameLock(game)) continue;
    CompactFile(name, recordSize, [&](const uint8_t* r) { return keep(game, r); });
    ReleaseGameLock(game);
  }
}

}  // namespace

void AddAuctionLot(PlanetRecord& planet, int16_t item, int16_t quantity) {
  if (item >= 1 && item <= 12) kLots[item - 1].add(planet, quantity);
}

void SettleAuction() {
  AuctionRecord auction;
  const bool readable = ReadAuction(auction);
  Line("");
  if (!readable) return;
  const GameRecord& game = CurrentGameRecord;
  if (auction.highBidder < 1 || auction.highBidder > game.playerCount || auction.highBid <= 0) return;
  const int index = auction.highBidder - 1;
  const PString<20>& winner = game.planetNames[static_cast<size_t>(index)];
  Line(std::string(kBrightRed) + winner.str() + " won the auction!");
  TurnRun.auctionWinner = winner.view();
  PlanetRecord planet;
  ReadPlanetAt(index, planet);
  AddTo(planet.credits, -int64_t{auction.highBid});
  AddAuctionLot(planet, auction.item, auction.quantity);
  WritePlanetAt(index, planet);
}

void OpenNewAuction() {
  Line(std::string(kBrightWhite) + "Generating new auction");
  Line("");
  AuctionRecord auction;
  auction.endTurn = static_cast<int16_t>(CurrentGameRecord.turn + 1);
  auction.highBid = 0;
  auction.highBidder = 0;
  auction.item = static_cast<int16_t>(Random(12) + 1);
  auction.quantity = kLots[auction.item - 1].draw();
  auction.reserved12 = 0;
  WriteAuction(auction);
}

void CompactFile(const std::string& name, size_t recordSize,
                 const std::function<bool(const uint8_t* record)>& keep) {
  const uint16_t size = static_cast<uint16_t>(recordSize);
  SharedFile source(name);
  OpenShared(source, size, kReadDenyNone, kOpenExisting);
  const int64_t count = FileSizeRecords(source);
  SharedFile temp(kTempFileName);
  OpenShared(temp, size, kWriteDenyAll, kOpenCreate);
  std::vector<uint8_t> record(recordSize);
  SeekRecord(source, 0);
  SeekRecord(temp, 0);
  for (int64_t i = 0; i < count; ++i) {
    ReadRecord(source, record.data());
    if (keep(record.data())) WriteRecord(temp, record.data());
  }
  CloseShared(temp);
  CloseShared(source);
  // One atomic step: the old file is replaced, never deleted first.
  RenameFile(kTempFileName, name);
}

void CompactGameFiles() {
  Line("");
  Line(std::string(kBrightWhite) + "Processing Deleted Communications...");
  CompactEach(MessageFileName, kMessageRecordSize,
              [](int, const uint8_t* r) { return KeepMailRecord(r); });
  Line("Processing Deleted News...");
  CompactEach(NewsFileName, kNewsRecordSize, [](int, const uint8_t* r) { return KeepNewsRecord(r); });
  Line("Processing Deleted Transactions...");
  CompactEach(TransactionFileName, kTransactionRecordSize, [](int game, const uint8_t* r) {
    TransactionRecord offer;
    DecodeRecord(r, offer);
    return offer.validUntilTurn >= TurnRun.advancedTurn[game] && offer.done == 0;
  });
}
