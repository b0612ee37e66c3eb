// The record decoders of the shared data files. Every record kind is decoded
// from the input (cut or padded with zeros to its size), encoded again and
// decoded once more:
// - the second decode gives the same fields as the first;
// - the stored form keeps every input byte, except a string length above its
//   capacity (cut to it) and a game's playerCount outside 0..20 (cut into it);
// - the operations that index with a damaged count or a stored number stay
//   inside the lists, also for a playerCount that never went through a decode.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/auction.h"
#include "data/planets.h"
#include "data/records.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"

namespace {

// A length byte in the stored form: its offset and the string's capacity.
struct LengthByte {
  size_t at;
  size_t capacity;
};

std::vector<LengthByte> Strings(std::initializer_list<LengthByte> single) { return single; }

// `count` strings of one capacity, one after the other from `at`.
void AddList(std::vector<LengthByte>& out, size_t at, size_t capacity, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back({at + i * (capacity + 1), capacity});
}

#define SAME(field) FUZZ_CHECK(a.field == b.field)

void CheckSame(const PlanetRecord& a, const PlanetRecord& b) {
  SAME(leaderAlias); SAME(userName); SAME(planetName);
  SAME(oil); SAME(ore); SAME(exotics); SAME(food); SAME(techPoints); SAME(electronics);
  SAME(oilRigs); SAME(exoticMines); SAME(oreMines); SAME(foodPlants); SAME(scienceLabs);
  SAME(credits); SAME(population); SAME(popInRoute); SAME(loan); SAME(diseasedPop); SAME(troops);
  SAME(satellites); SAME(armyLevel); SAME(lastTurn); SAME(atts); SAME(abms); SAME(ipbms);
  SAME(contentment); SAME(taxRate); SAME(draftRate); SAME(locationX); SAME(locationY);
  SAME(generalTech); SAME(militaryTech); SAME(medicalTech); SAME(manufacturingTech);
  SAME(majorResource); SAME(newTransactionsFlag); SAME(reserved168); SAME(newMessagesFlag);
  SAME(newNewsFlag);
}

void CheckSame(const GameRecord& a, const GameRecord& b) {
  SAME(gameName); SAME(startingCredits); SAME(protectionTurns); SAME(turn); SAME(lastTurnOfGame);
  SAME(playerCount); SAME(minPlayers); SAME(userNames); SAME(planetNames); SAME(aliases);
  SAME(reservedSlots);
}

void CheckSame(const MessageRecord& a, const MessageRecord& b) {
  SAME(fromPlanet); SAME(toPlanet); SAME(unused52); SAME(sentTurn); SAME(toAll); SAME(unused81);
  SAME(lines);
}

void CheckSame(const NewsRecord& a, const NewsRecord& b) {
  SAME(fromPlanet); SAME(toPlanet); SAME(unused52); SAME(sentTurn); SAME(unused80); SAME(lines);
}

void CheckSame(const TradeGoods& a, const TradeGoods& b) {
  SAME(oil); SAME(ore); SAME(exotics); SAME(food); SAME(troops); SAME(atts); SAME(ipbms);
  SAME(abms); SAME(credits);
}

void CheckSame(const TransactionRecord& a, const TransactionRecord& b) {
  SAME(fromPlanet); SAME(toPlanet); SAME(held); SAME(done); SAME(validUntilTurn); SAME(cost);
  CheckSame(a.sendGoods, b.sendGoods);
  CheckSame(a.receiveGoods, b.receiveGoods);
}

void CheckSame(const AttackRecord& a, const AttackRecord& b) {
  SAME(kind); SAME(count); SAME(targetName); SAME(attackerName);
}

void CheckSame(const AuctionRecord& a, const AuctionRecord& b) {
  SAME(endTurn); SAME(highBid); SAME(highBidder); SAME(item); SAME(quantity); SAME(reserved12);
}

#undef SAME

int16_t Stored16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

// Decode, encode, decode, encode; returns the first decode.
template <typename Record>
Record RoundTrip(const uint8_t* data, size_t size, const std::vector<LengthByte>& lengths,
                 size_t playerCountAt = 0) {
  std::vector<uint8_t> in(Record::kSize, 0);
  if (size > 0) std::memcpy(in.data(), data, std::min(size, Record::kSize));
  Record first;
  DecodeRecord(in.data(), first);
  std::vector<uint8_t> stored(Record::kSize, 0);
  EncodeRecord(first, stored.data());
  Record second;
  DecodeRecord(stored.data(), second);
  CheckSame(first, second);
  std::vector<uint8_t> again(Record::kSize, 0xAA);
  EncodeRecord(second, again.data());
  FUZZ_CHECK(again == stored);

  // Byte by byte against the input: only the damaged values may differ.
  std::vector<uint8_t> expected = in;
  for (const LengthByte& l : lengths) {
    expected[l.at] = static_cast<uint8_t>(std::min<size_t>(in[l.at], l.capacity));
  }
  if (playerCountAt) {
    const auto count = static_cast<uint16_t>(std::clamp<int>(Stored16(in, playerCountAt), 0, kMaxPlanets));
    expected[playerCountAt] = static_cast<uint8_t>(count & 0xFF);
    expected[playerCountAt + 1] = static_cast<uint8_t>(count >> 8);
  }
  FUZZ_CHECK(stored == expected);
  return first;
}

// The game's lists, read through a count that may be damaged.
void CheckGameLists(GameRecord game, const PlanetRecord& planet, const AuctionRecord& auction,
                    int16_t rawPlayerCount) {
  for (int16_t count : {game.playerCount, rawPlayerCount}) {
    game.playerCount = count;
    const int listed = PlanetsListed(game);
    FUZZ_CHECK(listed >= 0 && listed <= kMaxPlanets);
    for (size_t k = 0; k <= game.planetNames.size(); ++k) {
      const std::string_view name = k < game.planetNames.size() ? game.planetNames[k].view() : planet.planetName.view();
      const int slot = FindPlanetSlot(game, name);
      FUZZ_CHECK(slot >= -1 && slot < listed);
      if (slot >= 0) FUZZ_CHECK(game.planetNames[slot] == name);
    }
    const int winner = AuctionWinnerSlot(auction, game);
    FUZZ_CHECK(winner >= -1 && winner < listed);
  }
  const bool known = auction.item >= 1 && auction.item <= kAuctionItems;
  FUZZ_CHECK(AuctionItemText(auction.item).empty() == !known);
  PlanetRecord lot = planet;
  AddAuctionLot(lot, auction.item, auction.quantity);
}

}  // namespace

int FuzzRecords(const uint8_t* data, size_t size) {
  std::vector<LengthByte> planetStrings = Strings({{0, 20}, {21, 39}, {61, 20}});
  const PlanetRecord planet = RoundTrip<PlanetRecord>(data, size, planetStrings);

  std::vector<LengthByte> gameStrings = Strings({{0, 20}});
  AddList(gameStrings, 35, 39, kMaxPlanets);
  AddList(gameStrings, 835, 20, kMaxPlanets);
  AddList(gameStrings, 1255, 20, kMaxPlanets);
  const GameRecord game = RoundTrip<GameRecord>(data, size, gameStrings, 31);
  FUZZ_CHECK(game.playerCount >= 0 && game.playerCount <= kMaxPlanets);

  std::vector<LengthByte> messageStrings = Strings({{0, 25}, {26, 25}});
  AddList(messageStrings, 82, 45, kMessageLines);
  RoundTrip<MessageRecord>(data, size, messageStrings);

  std::vector<LengthByte> newsStrings = Strings({{0, 25}, {26, 25}});
  AddList(newsStrings, 82, 100, kNewsLines);
  RoundTrip<NewsRecord>(data, size, newsStrings);

  RoundTrip<TradeGoods>(data, size, {});
  RoundTrip<TransactionRecord>(data, size, Strings({{0, 20}, {21, 20}}));
  RoundTrip<AttackRecord>(data, size, Strings({{3, 25}, {29, 25}}));
  const AuctionRecord auction = RoundTrip<AuctionRecord>(data, size, {});

  // A count as stored, before the decode cut it.
  const int16_t rawPlayerCount =
      size >= 33 ? static_cast<int16_t>(static_cast<uint16_t>(data[31] | (data[32] << 8))) : int16_t{0};
  CheckGameLists(game, planet, auction, rawPlayerCount);
  return 0;
}
