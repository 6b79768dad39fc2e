/*
 * Rounds results for the solvers in whole-number arithmetic: a value on the coarsest grid that
 * fits, and a fraction as text.
 */
#include "check/probe/exact_math.h"

#include <algorithm>

namespace check {

// low must not exceed high. For 5 to 11, wanted 0 and unit 16, no multiple of 16 fits, so the step
// halves and 8 is returned.
Wide RoundestIn(Wide low, Wide high, Wide wanted, Wide unit) {
  if (wanted >= low && wanted <= high) return wanted;
  for (Wide step = unit; step > 1; step /= 2) {
    const Wide first = CeilDiv(low, step) * step;
    if (first > high) continue;
    const Wide last = FloorDiv(high, step) * step;
    return wanted < first ? first : last;
  }
  return std::clamp(wanted, low, high);
}

std::string DecimalText(const Fraction& f, int digits) {
  Wide scale = 1;
  for (int k = 0; k < digits; ++k) scale *= 10;
  // Rounding down holds for negatives too: -1/3 with two digits scales to -34, printed as -0.34.
  const Wide scaled = FloorDiv(f.num * scale, f.den);
  const bool negative = scaled < 0;
  const Wide magnitude = negative ? -scaled : scaled;
  std::string whole = std::to_string(static_cast<long long>(magnitude / scale));
  std::string part = std::to_string(static_cast<long long>(magnitude % scale));
  part.insert(0, static_cast<std::size_t>(digits) - part.size(), '0');
  return (negative ? "-" : "") + whole + (digits > 0 ? "." + part : "");
}

}  // namespace check
