#include "data/records.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian fields at a byte offset of a stored record.
void Put8(uint8_t* b, size_t at, uint8_t v) { b[at] = v; }
void Put16(uint8_t* b, size_t at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  b[at] = static_cast<uint8_t>(u & 0xFF);
  b[at + 1] = static_cast<uint8_t>(u >> 8);
}
void Put32(uint8_t* b, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}
template <size_t N>
void PutStr(uint8_t* b, size_t at, const PString<N>& s) {
  s.Encode(b + at);
}
template <size_t N>
void PutBytes(uint8_t* b, size_t at, const std::array<uint8_t, N>& bytes) {
  std::memcpy(b + at, bytes.data(), N);
}

uint8_t Get8(const uint8_t* b, size_t at) { return b[at]; }
int16_t Get16(const uint8_t* b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}
int32_t Get32(const uint8_t* b, size_t at) {
  uint32_t u = 0;
  for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}
template <size_t N>
void GetStr(const uint8_t* b, size_t at, PString<N>& s) {
  s.Decode(b + at);
}
template <size_t N>
void GetBytes(const uint8_t* b, size_t at, std::array<uint8_t, N>& bytes) {
  std::memcpy(bytes.data(), b + at, N);
}

}  // namespace

// PlanetRecord, 171 bytes.
void EncodeRecord(const PlanetRecord& r, uint8_t* b) {
  PutStr(b, 0, r.leaderAlias);
  PutStr(b, 21, r.userName);
  PutStr(b, 61, r.planetName);
  Put32(b, 82, r.oil);
  Put32(b, 86, r.ore);
  Put32(b, 90, r.exotics);
  Put32(b, 94, r.food);
  Put32(b, 98, r.techPoints);
  Put32(b, 102, r.electronics);
  Put16(b, 106, r.oilRigs);
  Put16(b, 108, r.exoticMines);
  Put16(b, 110, r.oreMines);
  Put16(b, 112, r.foodPlants);
  Put16(b, 114, r.scienceLabs);
  Put32(b, 116, r.credits);
  Put32(b, 120, r.population);
  Put32(b, 124, r.popInRoute);
  Put32(b, 128, r.loan);
  Put32(b, 132, r.diseasedPop);
  Put32(b, 136, r.troops);
  Put16(b, 140, r.satellites);
  Put16(b, 142, r.armyLevel);
  Put16(b, 144, r.lastTurn);
  Put16(b, 146, r.atts);
  Put16(b, 148, r.abms);
  Put16(b, 150, r.ipbms);
  Put16(b, 152, r.contentment);
  Put16(b, 154, r.taxRate);
  Put16(b, 156, r.draftRate);
  Put16(b, 158, r.locationX);
  Put16(b, 160, r.locationY);
  Put8(b, 162, r.generalTech);
  Put8(b, 163, r.militaryTech);
  Put8(b, 164, r.medicalTech);
  Put8(b, 165, r.manufacturingTech);
  Put8(b, 166, r.majorResource);
  Put8(b, 167, r.newTransactionsFlag);
  Put8(b, 168, r.reserved168);
  Put8(b, 169, r.newMessagesFlag);
  Put8(b, 170, r.newNewsFlag);
}

void DecodeRecord(const uint8_t* b, PlanetRecord& r) {
  GetStr(b, 0, r.leaderAlias);
  GetStr(b, 21, r.userName);
  GetStr(b, 61, r.planetName);
  r.oil = Get32(b, 82);
  r.ore = Get32(b, 86);
  r.exotics = Get32(b, 90);
  r.food = Get32(b, 94);
  r.techPoints = Get32(b, 98);
  r.electronics = Get32(b, 102);
  r.oilRigs = Get16(b, 106);
  r.exoticMines = Get16(b, 108);
  r.oreMines = Get16(b, 110);
  r.foodPlants = Get16(b, 112);
  r.scienceLabs = Get16(b, 114);
  r.credits = Get32(b, 116);
  r.population = Get32(b, 120);
  r.popInRoute = Get32(b, 124);
  r.loan = Get32(b, 128);
  r.diseasedPop = Get32(b, 132);
  r.troops = Get32(b, 136);
  r.satellites = Get16(b, 140);
  r.armyLevel = Get16(b, 142);
  r.lastTurn = Get16(b, 144);
  r.atts = Get16(b, 146);
  r.abms = Get16(b, 148);
  r.ipbms = Get16(b, 150);
  r.contentment = Get16(b, 152);
  r.taxRate = Get16(b, 154);
  r.draftRate = Get16(b, 156);
  r.locationX = Get16(b, 158);
  r.locationY = Get16(b, 160);
  r.generalTech = Get8(b, 162);
  r.militaryTech = Get8(b, 163);
  r.medicalTech = Get8(b, 164);
  r.manufacturingTech = Get8(b, 165);
  r.majorResource = Get8(b, 166);
  r.newTransactionsFlag = Get8(b, 167);
  r.reserved168 = Get8(b, 168);
  r.newMessagesFlag = Get8(b, 169);
  r.newNewsFlag = Get8(b, 170);
}

// GameRecord, 1695 bytes.
namespace {
constexpr size_t kUserNamesAt = 35, kUserNameSize = 40;
constexpr size_t kPlanetNamesAt = 835, kPlanetNameSize = 21;
constexpr size_t kAliasesAt = 1255, kAliasSize = 21;
constexpr size_t kReservedSlotsAt = 1675;
}  // namespace

void EncodeRecord(const GameRecord& r, uint8_t* b) {
  PutStr(b, 0, r.gameName);
  Put32(b, 21, r.startingCredits);
  Put16(b, 25, r.protectionTurns);
  Put16(b, 27, r.turn);
  Put16(b, 29, r.lastTurnOfGame);
  Put16(b, 31, r.playerCount);
  Put16(b, 33, r.minPlayers);
  for (size_t i = 0; i < r.userNames.size(); ++i) {
    PutStr(b, kUserNamesAt + kUserNameSize * i, r.userNames[i]);
    PutStr(b, kPlanetNamesAt + kPlanetNameSize * i, r.planetNames[i]);
    PutStr(b, kAliasesAt + kAliasSize * i, r.aliases[i]);
  }
  PutBytes(b, kReservedSlotsAt, r.reservedSlots);
}

void DecodeRecord(const uint8_t* b, GameRecord& r) {
  GetStr(b, 0, r.gameName);
  r.startingCredits = Get32(b, 21);
  r.protectionTurns = Get16(b, 25);
  r.turn = Get16(b, 27);
  r.lastTurnOfGame = Get16(b, 29);
  // A damaged count is cut to what the lists can hold, so that every loop over
  // the lists stays inside them.
  r.playerCount = static_cast<int16_t>(std::clamp<int>(Get16(b, 31), 0, kMaxPlanets));
  r.minPlayers = Get16(b, 33);
  for (size_t i = 0; i < r.userNames.size(); ++i) {
    GetStr(b, kUserNamesAt + kUserNameSize * i, r.userNames[i]);
    GetStr(b, kPlanetNamesAt + kPlanetNameSize * i, r.planetNames[i]);
    GetStr(b, kAliasesAt + kAliasSize * i, r.aliases[i]);
  }
  GetBytes(b, kReservedSlotsAt, r.reservedSlots);
}

int PlanetsListed(const GameRecord& game) {
  return std::clamp<int>(game.playerCount, 0, kMaxPlanets);
}

// MessageRecord, 772 bytes; NewsRecord, 1597 bytes. Both begin with the same
// 82-byte header.
namespace {
constexpr size_t kAddresseeAt = 26;
constexpr size_t kLinesAt = 82;
constexpr size_t kMessageLineSize = 46;
constexpr size_t kNewsLineSize = 101;
}  // namespace

void EncodeRecord(const MessageRecord& r, uint8_t* b) {
  PutStr(b, 0, r.fromPlanet);
  PutStr(b, kAddresseeAt, r.toPlanet);
  PutBytes(b, 52, r.unused52);
  Put16(b, 78, r.sentTurn);
  Put8(b, 80, r.toAll);
  Put8(b, 81, r.unused81);
  for (size_t i = 0; i < r.lines.size(); ++i) PutStr(b, kLinesAt + kMessageLineSize * i, r.lines[i]);
}

void DecodeRecord(const uint8_t* b, MessageRecord& r) {
  GetStr(b, 0, r.fromPlanet);
  GetStr(b, kAddresseeAt, r.toPlanet);
  GetBytes(b, 52, r.unused52);
  r.sentTurn = Get16(b, 78);
  r.toAll = Get8(b, 80);
  r.unused81 = Get8(b, 81);
  for (size_t i = 0; i < r.lines.size(); ++i) GetStr(b, kLinesAt + kMessageLineSize * i, r.lines[i]);
}

PString<25> AddresseeOf(const uint8_t* b) {
  PString<25> to;
  GetStr(b, kAddresseeAt, to);
  return to;
}

void EncodeRecord(const NewsRecord& r, uint8_t* b) {
  PutStr(b, 0, r.fromPlanet);
  PutStr(b, kAddresseeAt, r.toPlanet);
  PutBytes(b, 52, r.unused52);
  Put16(b, 78, r.sentTurn);
  PutBytes(b, 80, r.unused80);
  for (size_t i = 0; i < r.lines.size(); ++i) PutStr(b, kLinesAt + kNewsLineSize * i, r.lines[i]);
}

void DecodeRecord(const uint8_t* b, NewsRecord& r) {
  GetStr(b, 0, r.fromPlanet);
  GetStr(b, kAddresseeAt, r.toPlanet);
  GetBytes(b, 52, r.unused52);
  r.sentTurn = Get16(b, 78);
  GetBytes(b, 80, r.unused80);
  for (size_t i = 0; i < r.lines.size(); ++i) GetStr(b, kLinesAt + kNewsLineSize * i, r.lines[i]);
}

// TradeGoods, 36 bytes; TransactionRecord, 120 bytes.
void EncodeRecord(const TradeGoods& r, uint8_t* b) {
  Put32(b, 0, r.oil);
  Put32(b, 4, r.ore);
  Put32(b, 8, r.exotics);
  Put32(b, 12, r.food);
  Put32(b, 16, r.troops);
  Put32(b, 20, r.atts);
  Put32(b, 24, r.ipbms);
  Put32(b, 28, r.abms);
  Put32(b, 32, r.credits);
}

void DecodeRecord(const uint8_t* b, TradeGoods& r) {
  r.oil = Get32(b, 0);
  r.ore = Get32(b, 4);
  r.exotics = Get32(b, 8);
  r.food = Get32(b, 12);
  r.troops = Get32(b, 16);
  r.atts = Get32(b, 20);
  r.ipbms = Get32(b, 24);
  r.abms = Get32(b, 28);
  r.credits = Get32(b, 32);
}

void EncodeRecord(const TransactionRecord& r, uint8_t* b) {
  PutStr(b, 0, r.fromPlanet);
  PutStr(b, 21, r.toPlanet);
  Put8(b, 42, r.held);
  Put8(b, 43, r.done);
  Put16(b, 44, r.validUntilTurn);
  Put16(b, 46, r.cost);
  EncodeRecord(r.sendGoods, b + 48);
  EncodeRecord(r.receiveGoods, b + 84);
}

void DecodeRecord(const uint8_t* b, TransactionRecord& r) {
  GetStr(b, 0, r.fromPlanet);
  GetStr(b, 21, r.toPlanet);
  r.held = Get8(b, 42);
  r.done = Get8(b, 43);
  r.validUntilTurn = Get16(b, 44);
  r.cost = Get16(b, 46);
  DecodeRecord(b + 48, r.sendGoods);
  DecodeRecord(b + 84, r.receiveGoods);
}

// AttackRecord, 55 bytes.
void EncodeRecord(const AttackRecord& r, uint8_t* b) {
  Put8(b, 0, static_cast<uint8_t>(r.kind));
  Put16(b, 1, r.count);
  PutStr(b, 3, r.targetName);
  PutStr(b, 29, r.attackerName);
}

void DecodeRecord(const uint8_t* b, AttackRecord& r) {
  r.kind = static_cast<char>(Get8(b, 0));
  r.count = Get16(b, 1);
  GetStr(b, 3, r.targetName);
  GetStr(b, 29, r.attackerName);
}

// AuctionRecord, 14 bytes.
void EncodeRecord(const AuctionRecord& r, uint8_t* b) {
  Put16(b, 0, r.endTurn);
  Put32(b, 2, r.highBid);
  Put16(b, 6, r.highBidder);
  Put16(b, 8, r.item);
  Put16(b, 10, r.quantity);
  Put16(b, 12, r.reserved12);
}

void DecodeRecord(const uint8_t* b, AuctionRecord& r) {
  r.endTurn = Get16(b, 0);
  r.highBid = Get32(b, 2);
  r.highBidder = Get16(b, 6);
  r.item = Get16(b, 8);
  r.quantity = Get16(b, 10);
  r.reserved12 = Get16(b, 12);
}

// KeyBindingRecord, 187 bytes.
void EncodeRecord(const KeyBindingRecord& r, uint8_t* b) {
  PutStr(b, 0, r.key);
  PutStr(b, 65, r.bbsSoftware);
  PutStr(b, 106, r.boardName);
  PutStr(b, 147, r.userName);
}

void DecodeRecord(const uint8_t* b, KeyBindingRecord& r) {
  GetStr(b, 0, r.key);
  GetStr(b, 65, r.bbsSoftware);
  GetStr(b, 106, r.boardName);
  GetStr(b, 147, r.userName);
}

std::string GameFileName(std::string_view prefix, int game, std::string_view extension) {
  std::string name(prefix);
  name += std::to_string(game);
  name += extension;
  return name;
}

std::string PlayerFileName(int game) { return GameFileName("GAME", game, ".DAT"); }
std::string GameLockFileName(int game) { return GameFileName("GAME", game, ".USE"); }
std::string MessageFileName(int game) { return GameFileName("COMM", game, ".DAT"); }
std::string NewsFileName(int game) { return GameFileName("NEWS", game, ".DAT"); }
std::string TransactionFileName(int game) { return GameFileName("TRANS", game, ".DAT"); }
std::string AttackFileName(int game) { return GameFileName("ATTACK", game, ".DAT"); }
std::string AuctionFileName(int game) { return GameFileName("AUCT", game, ".DAT"); }
std::array<std::string, 6> GameDataFileNames(int game) {
  return {PlayerFileName(game),      MessageFileName(game), NewsFileName(game),
          TransactionFileName(game), AttackFileName(game),  AuctionFileName(game)};
}
