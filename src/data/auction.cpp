/*
 * Draws, stores and settles a game's single auction lot. One table, reached through ItemFor, ties
 * each item number to its text, its class and the planet field it fills, so drawing, display and
 * delivery agree on what a number means. When StageOf finds a stage for the context, AuctionExists
 * and TryReadAuction answer from what it holds, and WriteAuction leaves the record there instead
 * of touching the file. Settling takes two steps: AuctionWinnerSlot finds the slot, then
 * AddAuctionLot credits that planet.
 */
#include "data/auction.h"

#include <algorithm>

#include "data/field_limits.h"
#include "data/game_options.h"
#include "data/record_file.h"
#include "data/staged_game.h"
#include "runtime/invariant.h"
#include "runtime/random.h"

namespace {

enum class LotClass { Resource, Facility, Weapon };

// Each row of kItems sets exactly one of the two member pointers. AddAuctionLot tests `wide` first
// and otherwise uses `narrow` unchecked, so a row with both null would crash there.
struct AuctionItem {
  std::string_view text;
  LotClass lotClass;
  int32_t PlanetRecord::*wide;   // the int32 field that receives the lot, or
  int16_t PlanetRecord::*narrow; // the int16 one
};

// Items 1 to 12, in order.
constexpr AuctionItem kItems[kAuctionItems] = {
    {" Unit(s) of Oil", LotClass::Resource, &PlanetRecord::oil, nullptr},
    {" Unit(s) of Ore", LotClass::Resource, &PlanetRecord::ore, nullptr},
    {" Unit(s) of Exotics", LotClass::Resource, &PlanetRecord::exotics, nullptr},
    {" Unit(s) of Food", LotClass::Resource, &PlanetRecord::food, nullptr},
    {" Oil Rigs", LotClass::Facility, nullptr, &PlanetRecord::oilRigs},
    {" Ore Mines", LotClass::Facility, nullptr, &PlanetRecord::oreMines},
    {" Exotic Mines", LotClass::Facility, nullptr, &PlanetRecord::exoticMines},
    {" Food Plants", LotClass::Facility, nullptr, &PlanetRecord::foodPlants},
    {" Science Labs", LotClass::Facility, nullptr, &PlanetRecord::scienceLabs},
    {" ATTs", LotClass::Weapon, nullptr, &PlanetRecord::atts},
    {" ABMs", LotClass::Weapon, nullptr, &PlanetRecord::abms},
    {" IPBMs", LotClass::Weapon, nullptr, &PlanetRecord::ipbms},
};

// Item numbers start at 1 and the table at 0: item 5 gives kItems[4], the oil rigs, while 0 and 13
// give null. Callers that take a number from a stored record rely on that null.
const AuctionItem* ItemFor(int item) {
  if (item < 1 || item > kAuctionItems) return nullptr;
  return &kItems[item - 1];
}

}  // namespace

namespace {
std::string AuctionFile(const GameContext& ctx) { return GamePath(ctx, AuctionFileName(ctx.game)); }
}  // namespace

bool AuctionExists(const GameContext& ctx) {
  if (const GameStage* stage = StageOf(ctx)) return stage->auctionFileExists;
  return FileExists(AuctionFile(ctx));
}

bool TryReadAuction(const GameContext& ctx, AuctionRecord& record) {
  if (const GameStage* stage = StageOf(ctx)) {
    // A short or empty copy fails here, before the decoder could read past its end; `record` is
    // then left as the caller passed it.
    if (stage->auctionBytes.size() < AuctionRecord::kSize) return false;
    DecodeRecord(reinterpret_cast<const uint8_t*>(stage->auctionBytes.data()), record);
    return true;
  }
  return record_file::TryReadAt(AuctionFile(ctx), 0, record);
}

AuctionRecord ReadAuction(const GameContext& ctx) {
  AuctionRecord record;
  record_file::ReadAt(AuctionFile(ctx), 0, record);
  return record;
}

void WriteAuction(const GameContext& ctx, const AuctionRecord& record) {
  if (GameStage* stage = StageOf(ctx)) {
    // Only the record and its flag are set, so the file keeps its old contents when this returns.
    stage->auction = record;
    stage->auctionWritten = true;
    return;
  }
  SharedFile file(AuctionFile(ctx));
  record_file::OpenForWriting(file, AuctionRecord::kSize, kOpenCreate);
  SeekRecord(file, 0);
  record_file::Write(file, record);
  CloseShared(file);
}


AuctionRecord DrawAuctionLot(int16_t turn) {
  AuctionRecord lot;
  lot.endTurn = static_cast<int16_t>(turn + 1);
  // The item is drawn before the quantity, because its class sets the quantity's range. Swapping
  // the draws would change which lot a given seed produces.
  lot.item = static_cast<int16_t>(Random(kAuctionItems) + 1);
  const AuctionItem* drawn = ItemFor(lot.item);
  Invariant(drawn != nullptr, "a drawn auction item outside 1..12");
  switch (drawn->lotClass) {
    // With Random(20) giving 0 to 19, a resource lot is 10 to 200 units in steps of 10.
    case LotClass::Resource: lot.quantity = static_cast<int16_t>((Random(20) + 1) * 10); break;
    case LotClass::Facility: lot.quantity = static_cast<int16_t>(Random(10) + 1); break;
    case LotClass::Weapon: lot.quantity = static_cast<int16_t>(Random(15) + 1); break;
  }
  return lot;
}

int32_t LotUnitWorth(int item) {
  // Resources at what the trading computer empires pay, facilities and
  // weapons at their production price.
  static constexpr int32_t kWorth[kAuctionItems] = {30, 30, 30, 12, 1000, 1000, 1000, 500, 2000, 500, 250, 1000};
  // The worths stand in the order of kItems, so item 9, the science labs, gives kWorth[8] = 2000.
  // A change to one table must be made in the other.
  return item >= 1 && item <= kAuctionItems ? kWorth[item - 1] : 0;
}

AuctionRecord DrawBalancedLot(int16_t turn) {
  AuctionRecord lot = DrawAuctionLot(turn);
  lot.endTurn = static_cast<int16_t>(turn + kBalancedLotTurns);
  // The percentage is taken last, so the division rounds down only once. The dearest lot, 10
  // science labs, is worth 20000, so the cap of 32267 below takes effect only for a percentage
  // above 161.
  const int64_t reserve = int64_t{LotUnitWorth(lot.item)} * lot.quantity * kBalancedReservePercent / 100;
  lot.highBid = static_cast<int32_t>(std::min<int64_t>(reserve, 32767 - 500));
  return lot;
}

std::string_view AuctionItemText(int item) {
  const AuctionItem* entry = ItemFor(item);
  return entry ? entry->text : std::string_view();
}

int16_t PlanetRecord::*AuctionLotCount(int item) {
  const AuctionItem* entry = ItemFor(item);
  return entry ? entry->narrow : nullptr;
}

// The field is widened before the addition: 32760 oil rigs and a lot of 10 make 32770, which is
// held at 32767.
void AddAuctionLot(PlanetRecord& planet, int item, int quantity) {
  const AuctionItem* entry = ItemFor(item);
  if (!entry) return;
  // Sums are formed in 64 bits and held within the field's range: a lot won by
  // a planet near a field's largest value must not wrap it negative.
  if (entry->wide)
    planet.*entry->wide = HeldInField<int32_t>(int64_t{planet.*entry->wide} + quantity);
  else
    planet.*entry->narrow = HeldInField<int16_t>(int64_t{planet.*entry->narrow} + quantity);
}

int AuctionWinnerSlot(const AuctionRecord& record, const GameRecord& game) {
  if (record.highBid <= 0) return -1;
  // A lot still at its reserve has a bid above 0 but no bidder, and ends here. PlanetsListed
  // bounds the count even when the game record is damaged; with 5 planets listed, bidder 5 gives
  // slot 4 and bidder 6 gives -1.
  if (record.highBidder < 1 || record.highBidder > PlanetsListed(game)) return -1;
  return record.highBidder - 1;
}
