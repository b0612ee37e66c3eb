// One table per stored record: every field by name, offset, kind, the member
// that holds it and the range a sound file keeps it in. The record encoders and
// decoders (data/records.cpp) walk it, and vantool's field lists for `show` and
// `check` (tool/record_fields) are made from it, so a field's offset is written
// once. Each table is checked at compile time to cover its record's bytes
// exactly once, in order.
//
// A row with no member (a view) names bytes another row stores: the season and
// options kept in the game record's reserved bytes, which vantool shows and
// checks as fields of their own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "data/records.h"

enum class FieldKind { U8, I16, I32, Char, PString, Bytes, Record };

// What a repair may do with a value outside its range.
enum class Mend {
  Clamp,       // held to the nearest end of the range
  SetLow,      // set to the low end (a value whose meaning has no nearer end)
  ReportOnly,  // no safe value: reported, left as it stands
};

constexpr int64_t kNoLow = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

struct FieldRow {
  std::string_view name;
  size_t offset = 0;
  FieldKind kind = FieldKind::I16;
  size_t width = 0;  // stored bytes of one entry
  int count = 1;     // a list: its entries, `width` bytes apart
  int capacity = 0;  // PString: its capacity
  int64_t low = kNoLow;
  int64_t high = kNoLimit;
  Mend mend = Mend::Clamp;
  std::string_view allowed;  // Char: the values a sound record holds
  bool shown = true;         // listed by vantool (unused bytes are not)
  bool view = false;         // names bytes another row stores: no member
  std::span<const FieldRow> fields;  // Record: the nested record's own rows
  // The member's stored form at `at`; null for a view.
  void (*put)(const void* record, uint8_t* at) = nullptr;
  void (*get)(const uint8_t* at, void* record) = nullptr;

  constexpr FieldRow In(int64_t lowest, int64_t highest, Mend how = Mend::Clamp) const {
    FieldRow r = *this;
    r.low = lowest;
    r.high = highest;
    r.mend = how;
    return r;
  }
  constexpr FieldRow Only(std::string_view values, Mend how) const {
    FieldRow r = *this;
    r.allowed = values;
    r.mend = how;
    return r;
  }
  constexpr FieldRow Unshown() const {
    FieldRow r = *this;
    r.shown = false;
    return r;
  }
  constexpr size_t Bytes() const { return width * static_cast<size_t>(count); }
};

// The rows of record type R (specialized below for each record).
template <class R>
struct RecordFields;

namespace field_table {

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};

inline void Put16(uint8_t* b, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  b[0] = static_cast<uint8_t>(u & 0xFF);
  b[1] = static_cast<uint8_t>(u >> 8);
}
inline void Put32(uint8_t* b, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}
inline int16_t Get16(const uint8_t* b) { return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8))); }
inline int32_t Get32(const uint8_t* b) {
  uint32_t u = 0;
  for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// The stored form of each member type: its kind, size, and how it is written
// and read.
template <class T>
struct Stored {  // a nested record: its own table
  static constexpr FieldKind kKind = FieldKind::Record;
  static constexpr size_t kWidth = T::kSize;
  static constexpr int kCount = 1;
  static constexpr int kCapacity = 0;
  static void Put(uint8_t* b, const T& v) {
    for (const FieldRow& f : RecordFields<T>::kRows)
      if (!f.view) f.put(&v, b + f.offset);
  }
  static void Get(const uint8_t* b, T& v) {
    for (const FieldRow& f : RecordFields<T>::kRows)
      if (!f.view) f.get(b + f.offset, &v);
  }
};
template <class T, FieldKind K>
struct StoredNumber {
  static constexpr FieldKind kKind = K;
  static constexpr size_t kWidth = sizeof(T);
  static constexpr int kCount = 1;
  static constexpr int kCapacity = 0;
  static void Put(uint8_t* b, T v) {
    if constexpr (sizeof(T) == 1) b[0] = static_cast<uint8_t>(v);
    if constexpr (sizeof(T) == 2) Put16(b, v);
    if constexpr (sizeof(T) == 4) Put32(b, v);
  }
  static void Get(const uint8_t* b, T& v) {
    if constexpr (sizeof(T) == 1) v = static_cast<T>(b[0]);
    if constexpr (sizeof(T) == 2) v = Get16(b);
    if constexpr (sizeof(T) == 4) v = Get32(b);
  }
};
template <>
struct Stored<uint8_t> : StoredNumber<uint8_t, FieldKind::U8> {};
template <>
struct Stored<char> : StoredNumber<char, FieldKind::Char> {};
template <>
struct Stored<int16_t> : StoredNumber<int16_t, FieldKind::I16> {};
template <>
struct Stored<int32_t> : StoredNumber<int32_t, FieldKind::I32> {};
template <size_t N>
struct Stored<PString<N>> {
  static constexpr FieldKind kKind = FieldKind::PString;
  static constexpr size_t kWidth = N + 1;
  static constexpr int kCount = 1;
  static constexpr int kCapacity = static_cast<int>(N);
  static void Put(uint8_t* b, const PString<N>& v) { v.Encode(b); }
  static void Get(const uint8_t* b, PString<N>& v) { v.Decode(b); }
};
template <size_t N, size_t K>
struct Stored<std::array<PString<N>, K>> : Stored<PString<N>> {  // a list
  static constexpr int kCount = static_cast<int>(K);
  static void Put(uint8_t* b, const std::array<PString<N>, K>& v) {
    for (size_t i = 0; i < K; ++i) v[i].Encode(b + (N + 1) * i);
  }
  static void Get(const uint8_t* b, std::array<PString<N>, K>& v) {
    for (size_t i = 0; i < K; ++i) v[i].Decode(b + (N + 1) * i);
  }
};
template <size_t N>
struct Stored<std::array<uint8_t, N>> {  // bytes kept as they stand
  static constexpr FieldKind kKind = FieldKind::Bytes;
  static constexpr size_t kWidth = N;
  static constexpr int kCount = 1;
  static constexpr int kCapacity = 0;
  static void Put(uint8_t* b, const std::array<uint8_t, N>& v) { std::copy(v.begin(), v.end(), b); }
  static void Get(const uint8_t* b, std::array<uint8_t, N>& v) { std::copy(b, b + N, v.begin()); }
};

template <class T>
constexpr std::span<const FieldRow> NestedRows() {
  if constexpr (Stored<T>::kKind == FieldKind::Record) return RecordFields<T>::kRows;
  return {};
}

template <auto Member>
constexpr FieldRow Row(std::string_view name, size_t offset) {
  using R = typename MemberOf<decltype(Member)>::Record;
  using T = typename MemberOf<decltype(Member)>::Type;
  using S = Stored<T>;
  FieldRow f;
  f.name = name;
  f.offset = offset;
  f.kind = S::kKind;
  f.width = S::kWidth;
  f.count = S::kCount;
  f.capacity = S::kCapacity;
  if (S::kKind == FieldKind::PString) f = f.In(0, S::kCapacity);
  f.shown = S::kKind != FieldKind::Bytes;
  f.fields = NestedRows<T>();
  f.put = [](const void* r, uint8_t* at) { S::Put(at, static_cast<const R*>(r)->*Member); };
  f.get = [](const uint8_t* at, void* r) { S::Get(at, static_cast<R*>(r)->*Member); };
  return f;
}

// A field whose damaged value is cut to Low..High on reading, so that every
// loop it bounds stays inside its lists.
template <auto Member, int64_t Low, int64_t High>
constexpr FieldRow CutRow(std::string_view name, size_t offset) {
  using R = typename MemberOf<decltype(Member)>::Record;
  using T = typename MemberOf<decltype(Member)>::Type;
  FieldRow f = Row<Member>(name, offset).In(Low, High);
  f.get = [](const uint8_t* at, void* r) {
    T& v = static_cast<R*>(r)->*Member;
    Stored<T>::Get(at, v);
    v = static_cast<T>(std::clamp<int64_t>(v, Low, High));
  };
  return f;
}

// A view of bytes another row stores.
constexpr FieldRow View(std::string_view name, size_t offset, FieldKind kind) {
  FieldRow f;
  f.name = name;
  f.offset = offset;
  f.kind = kind;
  f.width = kind == FieldKind::I32 ? 4 : kind == FieldKind::I16 ? 2 : 1;
  f.view = true;
  return f;
}

// Whether the stored rows cover the record's `size` bytes exactly once, in
// order, and every view lies inside them.
constexpr bool Tiles(std::span<const FieldRow> rows, size_t size) {
  size_t at = 0;
  for (const FieldRow& f : rows) {
    if (f.view) {
      if (f.offset + f.Bytes() > size) return false;
      continue;
    }
    if (f.offset != at) return false;
    at += f.Bytes();
  }
  return at == size;
}

constexpr const FieldRow& Named(std::span<const FieldRow> rows, std::string_view name) {
  for (const FieldRow& f : rows)
    if (f.name == name) return f;
  return rows.front();  // never reached for a name of the table (checked where used)
}

}  // namespace field_table

template <>
struct RecordFields<PlanetRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&PlanetRecord::leaderAlias>("leaderAlias", 0),
      field_table::Row<&PlanetRecord::userName>("userName", 21),
      field_table::Row<&PlanetRecord::planetName>("planetName", 61),
      field_table::Row<&PlanetRecord::oil>("oil", 82),
      field_table::Row<&PlanetRecord::ore>("ore", 86),
      field_table::Row<&PlanetRecord::exotics>("exotics", 90),
      field_table::Row<&PlanetRecord::food>("food", 94),
      field_table::Row<&PlanetRecord::techPoints>("techPoints", 98),
      field_table::Row<&PlanetRecord::electronics>("electronics", 102),
      field_table::Row<&PlanetRecord::oilRigs>("oilRigs", 106),
      field_table::Row<&PlanetRecord::exoticMines>("exoticMines", 108),
      field_table::Row<&PlanetRecord::oreMines>("oreMines", 110),
      field_table::Row<&PlanetRecord::foodPlants>("foodPlants", 112),
      field_table::Row<&PlanetRecord::scienceLabs>("scienceLabs", 114),
      field_table::Row<&PlanetRecord::credits>("credits", 116),
      field_table::Row<&PlanetRecord::population>("population", 120),
      field_table::Row<&PlanetRecord::popInRoute>("popInRoute", 124),
      field_table::Row<&PlanetRecord::loan>("loan", 128).In(0, kInt32Max),
      field_table::Row<&PlanetRecord::diseasedPop>("diseasedPop", 132),
      field_table::Row<&PlanetRecord::troops>("troops", 136),
      field_table::Row<&PlanetRecord::satellites>("satellites", 140),
      field_table::Row<&PlanetRecord::armyLevel>("armyLevel", 142).In(0, 100),
      field_table::Row<&PlanetRecord::lastTurn>("lastTurn", 144).In(0, kInt16Max),
      field_table::Row<&PlanetRecord::atts>("atts", 146),
      field_table::Row<&PlanetRecord::abms>("abms", 148),
      field_table::Row<&PlanetRecord::ipbms>("ipbms", 150),
      // No fixed bounds: the turn and the covert menu take it below 0 by the rules.
      field_table::Row<&PlanetRecord::contentment>("contentment", 152),
      field_table::Row<&PlanetRecord::taxRate>("taxRate", 154).In(0, 99),
      field_table::Row<&PlanetRecord::draftRate>("draftRate", 156).In(0, 99),
      field_table::Row<&PlanetRecord::locationX>("locationX", 158).In(1, 50),
      field_table::Row<&PlanetRecord::locationY>("locationY", 160).In(1, 50),
      field_table::Row<&PlanetRecord::generalTech>("generalTech", 162),
      field_table::Row<&PlanetRecord::militaryTech>("militaryTech", 163),
      field_table::Row<&PlanetRecord::medicalTech>("medicalTech", 164),
      field_table::Row<&PlanetRecord::manufacturingTech>("manufacturingTech", 165),
      field_table::Row<&PlanetRecord::majorResource>("majorResource", 166).In(0, 2, Mend::ReportOnly),
      field_table::Row<&PlanetRecord::newTransactionsFlag>("newTransactionsFlag", 167).In(0, 1),
      field_table::Row<&PlanetRecord::reserved168>("reserved168", 168),
      field_table::Row<&PlanetRecord::newMessagesFlag>("newMessagesFlag", 169).In(0, 1),
      field_table::Row<&PlanetRecord::newNewsFlag>("newNewsFlag", 170).In(0, 1),
  };
};

template <>
struct RecordFields<GameRecord> {
  static constexpr size_t kReservedAt = 1675;
  static constexpr std::array kRows = {
      field_table::Row<&GameRecord::gameName>("gameName", 0),
      field_table::Row<&GameRecord::startingCredits>("startingCredits", 21).In(1000, 1000000),
      field_table::Row<&GameRecord::protectionTurns>("protectionTurns", 25).In(1, 999),
      field_table::Row<&GameRecord::turn>("turn", 27).In(1, 999),
      field_table::Row<&GameRecord::lastTurnOfGame>("lastTurnOfGame", 29).In(2, 999),
      field_table::CutRow<&GameRecord::playerCount, 0, kMaxPlanets>("playerCount", 31),
      field_table::Row<&GameRecord::minPlayers>("minPlayers", 33).In(1, kMaxPlanets),
      field_table::Row<&GameRecord::userNames>("userNames", 35),
      field_table::Row<&GameRecord::planetNames>("planetNames", 835),
      field_table::Row<&GameRecord::aliases>("aliases", 1255),
      field_table::Row<&GameRecord::reservedSlots>("reservedSlots", kReservedAt),
      // The season (data/season.h): an unknown state reads as open, so that is
      // what a repair writes.
      field_table::View("state", kReservedAt, FieldKind::U8).In(0, 2, Mend::SetLow),
      field_table::View("startDate", kReservedAt + 1, FieldKind::I32),
      field_table::View("endDate", kReservedAt + 5, FieldKind::I32),
  };
};

template <>
struct RecordFields<MessageRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&MessageRecord::fromPlanet>("fromPlanet", 0),
      field_table::Row<&MessageRecord::toPlanet>("toPlanet", 26),
      field_table::Row<&MessageRecord::unused52>("unused52", 52),
      field_table::Row<&MessageRecord::sentTurn>("sentTurn", 78),
      field_table::Row<&MessageRecord::toAll>("toAll", 80).In(0, 1),
      field_table::Row<&MessageRecord::unused81>("unused81", 81).Unshown(),
      field_table::Row<&MessageRecord::lines>("lines", 82),
  };
};

template <>
struct RecordFields<NewsRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&NewsRecord::fromPlanet>("fromPlanet", 0),
      field_table::Row<&NewsRecord::toPlanet>("toPlanet", 26),
      field_table::Row<&NewsRecord::unused52>("unused52", 52),
      field_table::Row<&NewsRecord::sentTurn>("sentTurn", 78),
      field_table::Row<&NewsRecord::unused80>("unused80", 80),
      field_table::Row<&NewsRecord::lines>("lines", 82),
  };
};

// The amounts of one side of a trade offer, none of them negative. IPBMs are
// stored before ABMs.
template <>
struct RecordFields<TradeGoods> {
  static constexpr std::array kRows = {
      field_table::Row<&TradeGoods::oil>("oil", 0).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::ore>("ore", 4).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::exotics>("exotics", 8).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::food>("food", 12).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::troops>("troops", 16).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::atts>("atts", 20).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::ipbms>("ipbms", 24).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::abms>("abms", 28).In(0, kInt32Max, Mend::SetLow),
      field_table::Row<&TradeGoods::credits>("credits", 32).In(0, kInt32Max, Mend::SetLow),
  };
};

template <>
struct RecordFields<TransactionRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&TransactionRecord::fromPlanet>("fromPlanet", 0),
      field_table::Row<&TransactionRecord::toPlanet>("toPlanet", 21),
      field_table::Row<&TransactionRecord::held>("held", 42).In(0, 1),
      field_table::Row<&TransactionRecord::done>("done", 43).In(0, 1),
      field_table::Row<&TransactionRecord::validUntilTurn>("validUntilTurn", 44),
      field_table::Row<&TransactionRecord::cost>("cost", 46).In(0, kInt16Max),
      field_table::Row<&TransactionRecord::sendGoods>("sendGoods", 48),
      field_table::Row<&TransactionRecord::receiveGoods>("receiveGoods", 84),
  };
};

template <>
struct RecordFields<AttackRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&AttackRecord::kind>("kind", 0).Only("IT", Mend::ReportOnly),
      field_table::Row<&AttackRecord::count>("count", 1).In(0, kInt16Max),
      field_table::Row<&AttackRecord::targetName>("targetName", 3),
      field_table::Row<&AttackRecord::attackerName>("attackerName", 29),
  };
};

template <>
struct RecordFields<AuctionRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&AuctionRecord::endTurn>("endTurn", 0),
      field_table::Row<&AuctionRecord::highBid>("highBid", 2).In(0, kInt32Max),
      field_table::Row<&AuctionRecord::highBidder>("highBidder", 6).In(0, kMaxPlanets, Mend::ReportOnly),
      // Another item than the one bid on would be a different lot: reported only.
      field_table::Row<&AuctionRecord::item>("item", 8).In(1, 12, Mend::ReportOnly),
      field_table::Row<&AuctionRecord::quantity>("quantity", 10).In(0, kInt16Max),
      field_table::Row<&AuctionRecord::reserved12>("reserved12", 12),
  };
};

template <>
struct RecordFields<KeyBindingRecord> {
  static constexpr std::array kRows = {
      field_table::Row<&KeyBindingRecord::key>("key", 0),
      field_table::Row<&KeyBindingRecord::bbsSoftware>("bbsSoftware", 65),
      field_table::Row<&KeyBindingRecord::boardName>("boardName", 106),
      field_table::Row<&KeyBindingRecord::userName>("userName", 147),
  };
};

static_assert(field_table::Tiles(RecordFields<PlanetRecord>::kRows, PlanetRecord::kSize));
static_assert(field_table::Tiles(RecordFields<GameRecord>::kRows, GameRecord::kSize));
static_assert(field_table::Tiles(RecordFields<MessageRecord>::kRows, MessageRecord::kSize));
static_assert(field_table::Tiles(RecordFields<NewsRecord>::kRows, NewsRecord::kSize));
static_assert(field_table::Tiles(RecordFields<TradeGoods>::kRows, TradeGoods::kSize));
static_assert(field_table::Tiles(RecordFields<TransactionRecord>::kRows, TransactionRecord::kSize));
static_assert(field_table::Tiles(RecordFields<AttackRecord>::kRows, AttackRecord::kSize));
static_assert(field_table::Tiles(RecordFields<AuctionRecord>::kRows, AuctionRecord::kSize));
static_assert(field_table::Tiles(RecordFields<KeyBindingRecord>::kRows, KeyBindingRecord::kSize));
