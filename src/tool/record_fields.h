// The stored fields of every record kind, by name and offset, with the range a
// sound file keeps each in: what `vantool show` prints and `vantool check`
// tests, made from the records' field tables (data/field_table.h) with each
// list entry and nested field as a field of its own. They work on the stored bytes, so a check sees a damaged value as it
// stands (the record decoders cut some on reading) and a repair changes only
// the bytes of the field it mends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/field_table.h"

struct FieldSpec {
  std::string name;     // as the records name it; list entries "userNames[3]"
  size_t offset = 0;
  FieldKind kind = FieldKind::I16;
  int capacity = 0;     // PString: its capacity; the length byte's high end
  int64_t low = kNoLow;
  int64_t high = kNoLimit;
  Mend mend = Mend::Clamp;
  std::string_view allowed;  // Char: the values a sound record holds
  int entry = -1;            // an entry of a list: its index from 0
  bool Checked() const {
    return kind == FieldKind::PString || !allowed.empty() || low != kNoLow || high != kNoLimit;
  }
};

struct RecordLayout {
  std::string_view kind;  // "planet", "game", ...
  size_t size = 0;
  std::vector<FieldSpec> fields;
};

// Each made from its record's table when asked for (a few hundred fields, far
// below the cost of the file it is used on); hold it while its fields are used.
RecordLayout GameLayout();
RecordLayout PlanetLayout();
RecordLayout MessageLayout();
RecordLayout NewsLayout();
RecordLayout TransactionLayout();
RecordLayout AttackLayout();
RecordLayout AuctionLayout();
RecordLayout KeyBindingLayout();

// The field named `name` of a layout, or nullptr; the layout must outlive it.
const FieldSpec* FindField(const RecordLayout& layout, std::string_view name);
const FieldSpec* FindField(const RecordLayout&& layout, std::string_view name) = delete;

// The integer value of a field (PString: its length byte).
int64_t FieldNumber(std::span<const uint8_t> record, const FieldSpec& field);
// The text of a PString field, cut to its capacity.
std::string FieldText(std::span<const uint8_t> record, const FieldSpec& field);
// Whether the field's value lies inside its range.
bool FieldSound(std::span<const uint8_t> record, const FieldSpec& field);
// The value a repair writes, for a field that is not sound and may be mended.
int64_t MendedValue(std::span<const uint8_t> record, const FieldSpec& field);
// Stores a number into the field's bytes (PString: its length byte).
void StoreFieldNumber(std::span<uint8_t> record, const FieldSpec& field, int64_t value);
// The range as a sysop reads it: "0..100", "0 or more", "I or T".
std::string RangeText(const FieldSpec& field);
