// The ranges of the planet record's stored fields, for every screen that
// raises a count: a count is never raised past the largest value its field
// holds (it would wrap negative), and a rate is always shown and changed
// within 0 to 99, whatever a damaged file holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int16_t kLowestRate = 0;
constexpr int16_t kHighestRate = 99;

// A tax or draft rate brought into 0..99.
inline int16_t RateInRange(int64_t rate) {
  return static_cast<int16_t>(std::clamp<int64_t>(rate, kLowestRate, kHighestRate));
}

// How much can still be added to a field holding `value` (0 at its largest).
template <class Field>
int64_t Headroom(Field value) {
  return std::max<int64_t>(0, int64_t{std::numeric_limits<Field>::max()} - int64_t{value});
}

// A wide result stored in the field's width, held within the field's range.
template <class Field>
Field HeldInField(int64_t value) {
  return static_cast<Field>(std::clamp<int64_t>(value, std::numeric_limits<Field>::min(),
                                                 std::numeric_limits<Field>::max()));
}
