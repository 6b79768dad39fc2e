// Whole-number helpers for the solvers: division that rounds towards minus infinity, and a
// fraction compared without rounding.
#pragma once

#include <cstdint>
#include <string>

namespace check {

__extension__ typedef __int128 Wide;  // products of 16.16 values and indices

constexpr Wide FloorDiv(Wide a, Wide b) noexcept {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr Wide CeilDiv(Wide a, Wide b) noexcept {
  return -FloorDiv(-a, b);
}

// num / den with den > 0.
struct Fraction {
  Wide num = 0;
  Wide den = 1;
  friend constexpr bool operator<(const Fraction& a, const Fraction& b) noexcept {
    return a.num * b.den < b.num * a.den;
  }
  Wide floor() const noexcept { return FloorDiv(num, den); }
  Wide ceil() const noexcept { return CeilDiv(num, den); }
};

// Of [low, high], the value nearest to `wanted` on the coarsest grid that has one there: steps
// of `unit` first, then halves, quarters, ... down to 1, as a porter would write it.
Wide RoundestIn(Wide low, Wide high, Wide wanted, Wide unit);

// The fraction in decimal, `digits` after the point (rounded down).
std::string DecimalText(const Fraction& f, int digits);

}  // namespace check
