/*
 * Turns the row tables of the record types into flat lists of named fields, then reads, checks,
 * mends and writes single fields in a record's stored bytes. AddFields works out names and offsets
 * when a layout is built; after that a FieldSpec and the bytes are enough. Numbers are stored low
 * byte first, for reading and writing alike. The spans' lengths are not tested here, so callers
 * must pass a whole record of the layout's kind.
 */
#include "tool/record_fields.h"

#include <algorithm>

#include "data/records.h"
#include "runtime/invariant.h"

namespace {

// One vantool field per stored number or text: a list gives one per entry
// ("userNames[3]"), a nested record its own fields under its name
// ("sendGoods.oil"); unused bytes give none.
void AddFields(std::vector<FieldSpec>& fields, std::span<const FieldRow> rows, const std::string& prefix,
               size_t base) {
  for (const FieldRow& row : rows) {
    // Skipping a nested record's row here leaves out all the fields inside it too.
    if (!row.shown) continue;
    const std::string name = prefix + std::string(row.name);
    if (row.kind == FieldKind::Record) {
      // Offsets in a nested record count from its own start: were sendGoods at 40 and oil at 2
      // within it, "sendGoods.oil" would lie at 42.
      AddFields(fields, row.fields, name + ".", base + row.offset);
      continue;
    }
    for (int i = 0; i < row.count; ++i) {
      FieldSpec f;
      // Names count from 1 but `entry` from 0: "userNames[3]" has entry 2. A row with a count of
      // one gets no brackets and entry -1.
      f.name = row.count > 1 ? name + "[" + std::to_string(i + 1) + "]" : name;
      f.offset = base + row.offset + row.width * static_cast<size_t>(i);
      f.kind = row.kind;
      f.capacity = row.capacity;
      f.low = row.low;
      f.high = row.high;
      f.mend = row.mend;
      f.allowed = row.allowed;
      f.entry = row.count > 1 ? i : -1;
      fields.push_back(std::move(f));
    }
  }
}

// A record type needs both kSize and a RecordFields table to get a layout.
template <class R>
RecordLayout LayoutOf(std::string_view kind) {
  RecordLayout l{kind, R::kSize, {}};
  AddFields(l.fields, RecordFields<R>::kRows, "", 0);
  return l;
}

// The bytes 34 12 (hex) give 0x1234. The width may be at most 4, as a larger shift would overrun
// the 32 bits.
uint32_t Unsigned(std::span<const uint8_t> r, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(r[at + i]) << (8 * i);
  return v;
}

}  // namespace

RecordLayout GameLayout() { return LayoutOf<GameRecord>("game"); }
RecordLayout PlanetLayout() { return LayoutOf<PlanetRecord>("planet"); }
RecordLayout MessageLayout() { return LayoutOf<MessageRecord>("message"); }
RecordLayout NewsLayout() { return LayoutOf<NewsRecord>("news item"); }
RecordLayout TransactionLayout() { return LayoutOf<TransactionRecord>("trade offer"); }
RecordLayout AttackLayout() { return LayoutOf<AttackRecord>("attack"); }
RecordLayout AuctionLayout() { return LayoutOf<AuctionRecord>("auction"); }
RecordLayout KeyBindingLayout() { return LayoutOf<KeyBindingRecord>("key binding"); }

// The pointer leads into the layout's own vector, so it must not outlive the layout; null when no
// field has the name.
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
    // The narrow cast brings back the sign: FF FF is 65535 unsigned and -1 here.
    case FieldKind::I16: return static_cast<int16_t>(Unsigned(r, f.offset, 2));
    case FieldKind::I32: return static_cast<int32_t>(Unsigned(r, f.offset, 4));
    // AddFields flattens nested records into their fields, and plain bytes have no single number.
    case FieldKind::Bytes:
    case FieldKind::Record: break;
  }
  InvariantBroken("a record field of no known kind");
}

std::string FieldText(std::span<const uint8_t> r, const FieldSpec& f) {
  // A damaged length byte must not read past the field: with capacity 20, a stored 200 gives 20
  // characters. The text starts one byte after the length.
  const size_t length = std::min<size_t>(r[f.offset], static_cast<size_t>(f.capacity));
  return std::string(reinterpret_cast<const char*>(r.data() + f.offset + 1), length);
}

bool FieldSound(std::span<const uint8_t> r, const FieldSpec& f) {
  const int64_t v = FieldNumber(r, f);
  // A set of allowed characters replaces the range test. For a text, the number tested below is
  // its length.
  if (!f.allowed.empty()) return f.allowed.find(static_cast<char>(v)) != std::string_view::npos;
  return v >= f.low && v <= f.high;
}

int64_t MendedValue(std::span<const uint8_t> r, const FieldSpec& f) {
  // SetLow drops the stored value whatever it is. Otherwise the nearest limit is taken: 14 in the
  // range 1..10 becomes 10.
  if (f.mend == Mend::SetLow) return f.low;
  return std::clamp(FieldNumber(r, f), f.low, f.high);
}

void StoreFieldNumber(std::span<uint8_t> r, const FieldSpec& f, int64_t value) {
  size_t width = 1;
  if (f.kind == FieldKind::I16) width = 2;
  if (f.kind == FieldKind::I32) width = 4;
  // Negative values keep their bit pattern: -2 as I16 is stored as FE FF and reads back as -2.
  // Higher bytes are cut off, so the value must fit the field.
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < width; ++i) r[f.offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string RangeText(const FieldSpec& f) {
  if (!f.allowed.empty()) {
    std::string text;
    for (size_t i = 0; i < f.allowed.size(); ++i) {
      // Three allowed characters A, B and C read "A, B or C".
      if (i > 0) text += i + 1 == f.allowed.size() ? " or " : ", ";
      text += f.allowed[i];
    }
    return text;
  }
  if (f.kind == FieldKind::PString) return "a length of at most " + std::to_string(f.capacity);
  // A high limit equal to the type's own maximum is no real limit. 32767 counts so for an I16
  // only; an I32 with it still shows both ends.
  if (f.high == kNoLimit || f.high == kInt32Max || (f.high == kInt16Max && f.kind == FieldKind::I16))
    return std::to_string(f.low) + " or more";
  return std::to_string(f.low) + ".." + std::to_string(f.high);
}
