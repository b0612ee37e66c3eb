/*
 * Turns records into their stored bytes and back, bounds the planet count and builds the per-game
 * file names. The EncodeRecord and DecodeRecord overloads only select a type; the templates pass
 * it to that type's field table, so a layout change belongs in the table. The file names carry no
 * directory; callers join them to one with GamePath.
 */
#include "data/records.h"

#include <algorithm>

#include "data/field_table.h"

namespace {

template <class R>
void EncodeFields(const R& r, uint8_t* b) {
  field_table::Stored<R>::Put(b, r);
}
template <class R>
void DecodeFields(const uint8_t* b, R& r) {
  field_table::Stored<R>::Get(b, r);
}

// Messages and news items begin with the same header: the compaction reads the
// addressee of either from the stored bytes.
constexpr const FieldRow& kAddressee = field_table::Named(RecordFields<MessageRecord>::kRows, "toPlanet");
// AddresseeOf decodes into a PString<25>, so the build must break if the stored field's capacity
// ever differs.
static_assert(kAddressee.name == "toPlanet" && kAddressee.capacity == 25);
// AddresseeOf is not told which of the two types it gets; with unequal offsets it would read the
// wrong bytes of a news record.
static_assert(field_table::Named(RecordFields<NewsRecord>::kRows, "toPlanet").offset == kAddressee.offset);

}  // namespace

void EncodeRecord(const PlanetRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, PlanetRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const GameRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, GameRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const MessageRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, MessageRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const NewsRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, NewsRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const TradeGoods& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, TradeGoods& r) { DecodeFields(in, r); }
void EncodeRecord(const TransactionRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, TransactionRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const AttackRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, AttackRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const AuctionRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, AuctionRecord& r) { DecodeFields(in, r); }
void EncodeRecord(const KeyBindingRecord& r, uint8_t* out) { EncodeFields(r, out); }
void DecodeRecord(const uint8_t* in, KeyBindingRecord& r) { DecodeFields(in, r); }

PString<25> AddresseeOf(const uint8_t* b) {
  PString<25> to;
  to.Decode(b + kAddressee.offset);
  return to;
}

int PlanetsListed(const GameRecord& game) {
  // Holds for a count set in memory as well as a decoded one: -3 gives 0 and 25 gives 20, so loops
  // stay inside the 20-entry name lists.
  return std::clamp<int>(game.playerCount, 0, kMaxPlanets);
}

std::string GameFileName(std::string_view prefix, int game, std::string_view extension) {
  // "GAME", 12 and ".DAT" give GAME12.DAT; the number is not checked against kMaxGames.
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
  // The turn's journal and the staged .NEW files, named in staged_game.cpp, are not among these,
  // so code that goes through this list does not touch them.
  return {PlayerFileName(game),      MessageFileName(game), NewsFileName(game),
          TransactionFileName(game), AttackFileName(game),  AuctionFileName(game)};
}
