#include "tool/record_fields.h"

#include <algorithm>

#include "data/records.h"
#include "runtime/invariant.h"

namespace {

constexpr int64_t kInt16Max = 32767;
constexpr int64_t kInt32Max = 2147483647;

FieldSpec Field(std::string name, size_t offset, FieldKind kind) {
  FieldSpec f;
  f.name = std::move(name);
  f.offset = offset;
  f.kind = kind;
  return f;
}

FieldSpec Ranged(std::string name, size_t offset, FieldKind kind, int64_t low, int64_t high,
                 Mend mend = Mend::Clamp) {
  FieldSpec f = Field(std::move(name), offset, kind);
  f.low = low;
  f.high = high;
  f.mend = mend;
  return f;
}

FieldSpec Text(std::string name, size_t offset, int capacity) {
  FieldSpec f = Field(std::move(name), offset, FieldKind::PString);
  f.capacity = capacity;
  f.low = 0;
  f.high = capacity;
  return f;
}

// A list of `count` PStrings of one capacity, `stride` bytes apart.
void AddTextList(std::vector<FieldSpec>& fields, std::string_view name, size_t offset, int count, int capacity,
                 size_t stride) {
  for (int i = 0; i < count; ++i) {
    fields.push_back(Text(std::string(name) + "[" + std::to_string(i + 1) + "]", offset + stride * i, capacity));
    fields.back().entry = i;
  }
}

// The nine amounts of one side of a trade offer, none of them negative.
void AddGoods(std::vector<FieldSpec>& fields, std::string_view side, size_t offset) {
  constexpr std::string_view kGoods[] = {"oil", "ore", "exotics", "food", "troops",
                                         "atts", "ipbms", "abms", "credits"};
  for (size_t i = 0; i < std::size(kGoods); ++i)
    fields.push_back(Ranged(std::string(side) + "." + std::string(kGoods[i]), offset + 4 * i, FieldKind::I32, 0,
                            kInt32Max, Mend::SetLow));
}

RecordLayout MakeGameLayout() {
  RecordLayout l{"game", kGameRecordSize, {}};
  auto& f = l.fields;
  f.push_back(Text("gameName", 0, 20));
  f.push_back(Ranged("startingCredits", 21, FieldKind::I32, 1000, 1000000));
  f.push_back(Ranged("protectionTurns", 25, FieldKind::I16, 1, 999));
  f.push_back(Ranged("turn", 27, FieldKind::I16, 1, 999));
  f.push_back(Ranged("lastTurnOfGame", 29, FieldKind::I16, 2, 999));
  f.push_back(Ranged("playerCount", 31, FieldKind::I16, 0, kMaxPlanets));
  f.push_back(Ranged("minPlayers", 33, FieldKind::I16, 1, kMaxPlanets));
  AddTextList(f, "userNames", 35, kMaxPlanets, 39, 40);
  AddTextList(f, "planetNames", 835, kMaxPlanets, 20, 21);
  AddTextList(f, "aliases", 1255, kMaxPlanets, 20, 21);
  // The season (data/season.h): an unknown state reads as open, so that is
  // what a repair writes.
  f.push_back(Ranged("state", 1675, FieldKind::U8, 0, 2, Mend::SetLow));
  f.push_back(Field("startDate", 1676, FieldKind::I32));
  f.push_back(Field("endDate", 1680, FieldKind::I32));
  return l;
}

RecordLayout MakePlanetLayout() {
  RecordLayout l{"planet", kPlanetRecordSize, {}};
  auto& f = l.fields;
  f.push_back(Text("leaderAlias", 0, 20));
  f.push_back(Text("userName", 21, 39));
  f.push_back(Text("planetName", 61, 20));
  constexpr std::pair<std::string_view, size_t> kInt32s[] = {
      {"oil", 82}, {"ore", 86}, {"exotics", 90}, {"food", 94}, {"techPoints", 98}, {"electronics", 102}};
  for (const auto& [name, at] : kInt32s) f.push_back(Field(std::string(name), at, FieldKind::I32));
  constexpr std::pair<std::string_view, size_t> kFacilities[] = {
      {"oilRigs", 106}, {"exoticMines", 108}, {"oreMines", 110}, {"foodPlants", 112}, {"scienceLabs", 114}};
  for (const auto& [name, at] : kFacilities) f.push_back(Field(std::string(name), at, FieldKind::I16));
  f.push_back(Field("credits", 116, FieldKind::I32));
  f.push_back(Field("population", 120, FieldKind::I32));
  f.push_back(Field("popInRoute", 124, FieldKind::I32));
  f.push_back(Ranged("loan", 128, FieldKind::I32, 0, kInt32Max));
  f.push_back(Field("diseasedPop", 132, FieldKind::I32));
  f.push_back(Field("troops", 136, FieldKind::I32));
  f.push_back(Field("satellites", 140, FieldKind::I16));
  f.push_back(Ranged("armyLevel", 142, FieldKind::I16, 0, 100));
  f.push_back(Ranged("lastTurn", 144, FieldKind::I16, 0, kInt16Max));
  f.push_back(Field("atts", 146, FieldKind::I16));
  f.push_back(Field("abms", 148, FieldKind::I16));
  f.push_back(Field("ipbms", 150, FieldKind::I16));
  // No fixed bounds: the turn and the covert menu take it below 0 by the rules.
  f.push_back(Field("contentment", 152, FieldKind::I16));
  f.push_back(Ranged("taxRate", 154, FieldKind::I16, 0, 99));
  f.push_back(Ranged("draftRate", 156, FieldKind::I16, 0, 99));
  f.push_back(Ranged("locationX", 158, FieldKind::I16, 1, 50));
  f.push_back(Ranged("locationY", 160, FieldKind::I16, 1, 50));
  constexpr std::pair<std::string_view, size_t> kTechs[] = {
      {"generalTech", 162}, {"militaryTech", 163}, {"medicalTech", 164}, {"manufacturingTech", 165}};
  for (const auto& [name, at] : kTechs) f.push_back(Field(std::string(name), at, FieldKind::U8));
  f.push_back(Ranged("majorResource", 166, FieldKind::U8, 0, 2, Mend::ReportOnly));
  f.push_back(Ranged("newTransactionsFlag", 167, FieldKind::U8, 0, 1));
  f.push_back(Field("reserved168", 168, FieldKind::U8));
  f.push_back(Ranged("newMessagesFlag", 169, FieldKind::U8, 0, 1));
  f.push_back(Ranged("newNewsFlag", 170, FieldKind::U8, 0, 1));
  return l;
}

RecordLayout MakeMessageLayout() {
  RecordLayout l{"message", kMessageRecordSize, {}};
  l.fields.push_back(Text("fromPlanet", 0, 25));
  l.fields.push_back(Text("toPlanet", 26, 25));
  l.fields.push_back(Field("sentTurn", 78, FieldKind::I16));
  l.fields.push_back(Ranged("toAll", 80, FieldKind::U8, 0, 1));
  AddTextList(l.fields, "lines", 82, kMessageLines, 45, 46);
  return l;
}

RecordLayout MakeNewsLayout() {
  RecordLayout l{"news item", kNewsRecordSize, {}};
  l.fields.push_back(Text("fromPlanet", 0, 25));
  l.fields.push_back(Text("toPlanet", 26, 25));
  l.fields.push_back(Field("sentTurn", 78, FieldKind::I16));
  AddTextList(l.fields, "lines", 82, kNewsLines, 100, 101);
  return l;
}

RecordLayout MakeTransactionLayout() {
  RecordLayout l{"trade offer", kTransactionRecordSize, {}};
  auto& f = l.fields;
  f.push_back(Text("fromPlanet", 0, 20));
  f.push_back(Text("toPlanet", 21, 20));
  f.push_back(Ranged("held", 42, FieldKind::U8, 0, 1));
  f.push_back(Ranged("done", 43, FieldKind::U8, 0, 1));
  f.push_back(Field("validUntilTurn", 44, FieldKind::I16));
  f.push_back(Ranged("cost", 46, FieldKind::I16, 0, kInt16Max));
  AddGoods(f, "sendGoods", 48);
  AddGoods(f, "receiveGoods", 84);
  return l;
}

RecordLayout MakeAttackLayout() {
  RecordLayout l{"attack", kAttackRecordSize, {}};
  FieldSpec kind = Field("kind", 0, FieldKind::Char);
  kind.allowed = "IT";
  kind.mend = Mend::ReportOnly;
  l.fields.push_back(kind);
  l.fields.push_back(Ranged("count", 1, FieldKind::I16, 0, kInt16Max));
  l.fields.push_back(Text("targetName", 3, 25));
  l.fields.push_back(Text("attackerName", 29, 25));
  return l;
}

RecordLayout MakeAuctionLayout() {
  RecordLayout l{"auction", kAuctionRecordSize, {}};
  auto& f = l.fields;
  f.push_back(Field("endTurn", 0, FieldKind::I16));
  f.push_back(Ranged("highBid", 2, FieldKind::I32, 0, kInt32Max));
  f.push_back(Ranged("highBidder", 6, FieldKind::I16, 0, kMaxPlanets, Mend::ReportOnly));
  // Another item than the one bid on would be a different lot: reported only.
  f.push_back(Ranged("item", 8, FieldKind::I16, 1, 12, Mend::ReportOnly));
  f.push_back(Ranged("quantity", 10, FieldKind::I16, 0, kInt16Max));
  f.push_back(Field("reserved12", 12, FieldKind::I16));
  return l;
}

RecordLayout MakeKeyBindingLayout() {
  RecordLayout l{"key binding", kKeyBindingRecordSize, {}};
  l.fields.push_back(Text("key", 0, 64));
  l.fields.push_back(Text("bbsSoftware", 65, 40));
  l.fields.push_back(Text("boardName", 106, 40));
  l.fields.push_back(Text("userName", 147, 39));
  return l;
}

uint32_t Unsigned(std::span<const uint8_t> r, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(r[at + i]) << (8 * i);
  return v;
}

// Each table is built once, at its first use.
template <RecordLayout (*Make)()>
const RecordLayout& Cached() {
  static const RecordLayout layout = Make();
  return layout;
}

}  // namespace

const RecordLayout& GameLayout() { return Cached<MakeGameLayout>(); }
const RecordLayout& PlanetLayout() { return Cached<MakePlanetLayout>(); }
const RecordLayout& MessageLayout() { return Cached<MakeMessageLayout>(); }
const RecordLayout& NewsLayout() { return Cached<MakeNewsLayout>(); }
const RecordLayout& TransactionLayout() { return Cached<MakeTransactionLayout>(); }
const RecordLayout& AttackLayout() { return Cached<MakeAttackLayout>(); }
const RecordLayout& AuctionLayout() { return Cached<MakeAuctionLayout>(); }
const RecordLayout& KeyBindingLayout() { return Cached<MakeKeyBindingLayout>(); }

const FieldSpec* FindField(const RecordLayout& layout, std::string_view name) {
  for (const FieldSpec& f : layout.fields)
    if (f.name == name) return &f;
  return nullptr;
}

int64_t FieldNumber(std::span<const uint8_t> r, const FieldSpec& f) {
  switch (f.kind) {
    case FieldKind::U8:
    case FieldKind::Char:
    case FieldKind::PString: return r[f.offset];
    case FieldKind::I16: return static_cast<int16_t>(Unsigned(r, f.offset, 2));
    case FieldKind::I32: return static_cast<int32_t>(Unsigned(r, f.offset, 4));
  }
  InvariantBroken("a record field of no known kind");
}

std::string FieldText(std::span<const uint8_t> r, const FieldSpec& f) {
  const size_t length = std::min<size_t>(r[f.offset], static_cast<size_t>(f.capacity));
  return std::string(reinterpret_cast<const char*>(r.data() + f.offset + 1), length);
}

bool FieldSound(std::span<const uint8_t> r, const FieldSpec& f) {
  const int64_t v = FieldNumber(r, f);
  if (!f.allowed.empty()) return f.allowed.find(static_cast<char>(v)) != std::string_view::npos;
  return v >= f.low && v <= f.high;
}

int64_t MendedValue(std::span<const uint8_t> r, const FieldSpec& f) {
  if (f.mend == Mend::SetLow) return f.low;
  return std::clamp(FieldNumber(r, f), f.low, f.high);
}

void StoreFieldNumber(std::span<uint8_t> r, const FieldSpec& f, int64_t value) {
  size_t width = 1;
  if (f.kind == FieldKind::I16) width = 2;
  if (f.kind == FieldKind::I32) width = 4;
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < width; ++i) r[f.offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string RangeText(const FieldSpec& f) {
  if (!f.allowed.empty()) {
    std::string text;
    for (size_t i = 0; i < f.allowed.size(); ++i) {
      if (i > 0) text += i + 1 == f.allowed.size() ? " or " : ", ";
      text += f.allowed[i];
    }
    return text;
  }
  if (f.kind == FieldKind::PString) return "a length of at most " + std::to_string(f.capacity);
  if (f.high == kNoLimit || f.high == kInt32Max || (f.high == kInt16Max && f.kind == FieldKind::I16))
    return std::to_string(f.low) + " or more";
  return std::to_string(f.low) + ".." + std::to_string(f.high);
}
