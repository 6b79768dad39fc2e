// The fewest strips of destination indices, each reproduced exactly by one call: the longest
// exact strip from the left, then the next (a strip inside an exact one is exact, so taking
// the longest each time gives the fewest).
#pragma once

#include <optional>
#include <vector>

#include "check/probe/fixed_solver.h"

namespace check {

// `solve(first, last)` gives the call for indices [first, last), or none. Empty when some
// single index has no call.
template <class Call, class Solve>
std::vector<Strip<Call>> FewestStrips(int n, Solve&& solve) {
  std::vector<Strip<Call>> strips;
  for (int first = 0; first < n;) {
    int good = first;  // [first, good) is exact
    int bad = n + 1;   // [first, bad) is not
    std::optional<Call> call;
    while (bad - good > 1) {
      const int mid = good + (bad - good) / 2;
      if (auto c = solve(first, mid)) {
        good = mid;
        call = c;
      } else {
        bad = mid;
      }
    }
    if (good == first || !call) return {};
    strips.push_back({.first = first, .count = good - first, .call = *call});
    first = good;
  }
  return strips;
}

}  // namespace check
