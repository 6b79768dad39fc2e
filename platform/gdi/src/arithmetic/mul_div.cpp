#include <cstdint>
#include <cstdlib>
#include <limits>

#include "gdi/gdi.h"

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  // Two ints multiply exactly in 64 bits; the rounding works on magnitudes, so that halves go
  // away from zero on both sides.
  const std::int64_t product = std::int64_t{nNumber} * nNumerator;
  const std::int64_t divisor = std::llabs(nDenominator);
  const std::int64_t magnitude = (std::llabs(product) + divisor / 2) / divisor;
  const std::int64_t quotient = (product < 0) != (nDenominator < 0) ? -magnitude : magnitude;
  if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max()) {
    return -1;
  }
  return static_cast<int>(quotient);
}
