// How long something took, for the reports' timings.
#pragma once

#include <chrono>

namespace check {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace check
