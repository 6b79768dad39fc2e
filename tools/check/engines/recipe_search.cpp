#include "check/engines/recipe_search.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace check {

namespace {

// 1 / (4n) source pixels in 1/65536, for a stretched axis of n destination pixels; 0 for an
// axis copied 1:1 or drawn onto no pixel.
int quarterStep(int extent, int dest) {
  const long long n = std::llabs(static_cast<long long>(dest));
  if (std::llabs(static_cast<long long>(extent)) == n || n == 0) return 0;
  return static_cast<int>(std::max(65536 / (4 * n), 1LL));
}

// A shift of the destination by `d` pixels in source pixels, at least one when d is not 0.
int sourcePixels(int d, int extent, int dest) {
  const long long n = std::llabs(static_cast<long long>(dest));
  if (d == 0 || n == 0) return 0;
  const long long pixels = (std::llabs(d) * std::llabs(static_cast<long long>(extent)) + n / 2) / n;
  return static_cast<int>(std::clamp(pixels, 1LL, static_cast<long long>(1) << 30));
}

// The platform mirrors an axis where the two extents' signs differ.
bool mirrors(int extent, int dest) {
  return (extent < 0) != (dest < 0);
}

// Both signs of a and b, leaving out the negative of a zero.
template <class Add>
void eachSign(int a, int b, Add&& add) {
  for (const int sx : {1, -1}) {
    for (const int sy : {1, -1}) {
      if ((a == 0 && sx < 0) || (b == 0 && sy < 0)) continue;
      add(sx * a, sy * b);
    }
  }
}

}  // namespace

std::vector<Attempt> FirstAttempts(const SearchState& s) {
  std::vector<Attempt> attempts;
  for (std::size_t k = 0; k < s.cases.cases.size(); ++k) {
    for (std::uint32_t i = 0; i < s.idioms; ++i)
      attempts.push_back({.caseIndex = k, .idiom = i, .ox = 0, .oy = 0});
  }
  return attempts;
}

std::vector<Attempt> MovedOrigins(const SearchState& s) {
  std::vector<Attempt> attempts;
  for (std::size_t k = 0; k < s.cases.cases.size(); ++k) {
    const StretchbltCopy& c = s.cases.cases[k].copy;
    const bool x = mirrors(c.width, c.destExtentX);
    const bool y = mirrors(c.height, c.destExtentY);
    if (s.solved[k] || (!x && !y)) continue;
    for (std::uint32_t i = 0; i < s.idioms; ++i) {
      attempts.push_back({.caseIndex = k, .idiom = i, .ox = x ? 1 : 0, .oy = y ? 1 : 0});
    }
  }
  return attempts;
}

std::vector<Attempt> UndoneShifts(const SearchState& s) {
  std::vector<Attempt> attempts;
  for (const Outcome& o : s.outcomes) {
    const std::size_t k = o.attempt.caseIndex;
    if (s.solved[k] || o.result.copyClass != CopyClass::Shifted) continue;
    const StretchbltCopy& c = s.cases.cases[k].copy;
    const int a = sourcePixels(o.result.dx, c.width, c.destExtentX);
    const int b = sourcePixels(o.result.dy, c.height, c.destExtentY);
    eachSign(a, b, [&](int x, int y) {
      attempts.push_back({.caseIndex = k,
                          .idiom = o.attempt.idiom,
                          .ox = o.attempt.ox + x,
                          .oy = o.attempt.oy + y});
    });
  }
  return attempts;
}

// A quarter of the finest step between the source positions of target centres, 1 / (4n)
// pixels for n target pixels (target centres fall on multiples of 1 / (2n): half of that would
// move another centre across an edge), either way.
std::vector<Attempt> BiasedOrigins(const SearchState& s) {
  std::vector<Attempt> attempts;
  std::set<std::tuple<std::size_t, std::uint32_t, int, int>> bases;
  for (const Outcome& o : s.outcomes) {
    const Attempt& a = o.attempt;
    if (s.solved[a.caseIndex] || a.bx != 0 || a.by != 0 || a.idiom >= s.idioms) continue;
    if (!bases.insert({a.caseIndex, a.idiom, a.ox, a.oy}).second) continue;
    const StretchbltCopy& c = s.cases.cases[a.caseIndex].copy;
    const int qx = quarterStep(c.width, c.destExtentX);
    const int qy = quarterStep(c.height, c.destExtentY);
    if (qx == 0 && qy == 0) continue;
    eachSign(qx, qy, [&](int x, int y) {
      attempts.push_back(
          {.caseIndex = a.caseIndex, .idiom = a.idiom, .ox = a.ox, .oy = a.oy, .bx = x, .by = y});
    });
  }
  return attempts;
}

}  // namespace check
