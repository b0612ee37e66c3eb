// Tables with one row per enumerator of an enum class that ends in `kCount`,
// row i for enumerator i: sized by the enum and checked at compile time, so a
// new enumerator without its row does not compile (the missing rows would be
// value-initialized and name the first enumerator, which the check refuses).
#pragma once

#include <array>
#include <cstddef>

#include "runtime/invariant.h"

template <class E, class Row>
using EnumTable = std::array<Row, static_cast<size_t>(E::kCount)>;

// Whether every row's `kind` is the enumerator of its place.
template <class E, class Row>
constexpr bool RowsFollowTheEnum(const EnumTable<E, Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind != static_cast<E>(i)) return false;
  return true;
}

// The row of an enumerator (never kCount).
template <class E, class Row>
const Row& RowOf(const EnumTable<E, Row>& rows, E kind) {
  const auto i = static_cast<size_t>(kind);
  Invariant(i < rows.size(), "a table looked up outside its enum");
  return rows[i];
}
