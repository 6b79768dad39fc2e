#include "check/engines/call_timing.h"

#include <algorithm>

#include "check/base/clock.h"

namespace check {

std::size_t CallTiming::calls() const {
  std::size_t n = 0;
  for (const RoundTrip& trip : trips) n += trip.calls;
  return n;
}

double CallTiming::medianCallSeconds() const {
  std::vector<std::pair<double, std::size_t>> perCall;  // a call's share, and how many have it
  for (const RoundTrip& trip : trips) {
    if (trip.calls > 0) perCall.emplace_back(trip.seconds / trip.calls, trip.calls);
  }
  std::sort(perCall.begin(), perCall.end());
  const std::size_t n = calls();
  if (n == 0) return 0;
  // The call at sorted position k, counting each share as many times as it has calls.
  const auto at = [&perCall](std::size_t k) {
    for (const auto& [seconds, count] : perCall) {
      if (k < count) return seconds;
      k -= count;
    }
    return perCall.back().first;
  };
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2;
}

void CallTiming::Add(const CallTiming& other) {
  trips.insert(trips.end(), other.trips.begin(), other.trips.end());
}

engines::Response TimedChannel::Ask(const engines::Request& request) {
  const bool calls = !request.jobs.empty() &&
                     std::all_of(request.jobs.begin(), request.jobs.end(),
                                 [](const engines::Job& job) { return job.repeats == 0; });
  const auto started = Clock::now();
  engines::Response response = inner_.Ask(request);
  // A channel that failed answered none of them.
  if (calls && response.available) {
    timing_.trips.push_back({.seconds = SecondsSince(started), .calls = request.jobs.size()});
  }
  return response;
}

}  // namespace check
