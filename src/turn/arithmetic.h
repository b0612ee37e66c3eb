// The turn processor's arithmetic: game quantities are computed in 64 bits and
// stored back in their field's width, held at the field's limits. Cutting the
// value to the width instead would turn a rich planet's credits or a crowded
// planet's population negative overnight.
#pragma once

#include <cstdint>

#include "data/field_limits.h"

// Stores a wide result in a field of its own width, held within its range.
template <class Field>
void Store(Field& field, int64_t value) {
  field = HeldInField<Field>(value);
}

template <class Field>
void AddTo(Field& field, int64_t amount) {
  Store(field, int64_t{field} + amount);
}

// A fraction of integers (a percentage, a rate such as 6.75 percent, an
// average) is computed exactly as the rational value, then truncated toward
// zero (plain integer division) or rounded with halves away from zero. This is
// the value the floating-point form stands for, without its representation
// errors (100 x 0.29 must give 29, not 28).
inline int64_t RoundRatio(int64_t numerator, int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  if (numerator >= 0) return (2 * numerator + denominator) / (2 * denominator);
  return -((-2 * numerator + denominator) / (2 * denominator));
}

// a x b / c, truncated, with a 128-bit product.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}
