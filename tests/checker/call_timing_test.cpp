// A run's time a call: each request's round trip shared among its calls, the median taken over
// calls (not requests), and only requests of calls made once counted.
#include "check/engines/call_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using check::CallTiming;

struct Median {
  const char* name;
  std::vector<CallTiming::RoundTrip> trips;
  double expected;  // seconds a call
};

void PrintTo(const Median& c, std::ostream* out) {
  *out << c.name;
}

class CallMedian : public testing::TestWithParam<Median> {};

TEST_P(CallMedian, IsOverCalls) {
  CallTiming timing{.trips = GetParam().trips};
  EXPECT_DOUBLE_EQ(timing.medianCallSeconds(), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CallMedian, testing::Values(
    Median{"NoCalls", {}, 0},
    Median{"OneRequest", {{.seconds = 0.8, .calls = 4}}, 0.2},
    // 3 calls at 0.1 against 1 at 0.5: a median of requests would say 0.3.
    Median{"TheLargerRequestWeighs", {{.seconds = 0.5, .calls = 1}, {.seconds = 0.3, .calls = 3}}, 0.1},
    // An even count: the mean of the two middle calls, 0.1 and 0.5.
    Median{"EvenCountBetweenRequests", {{.seconds = 0.5, .calls = 1}, {.seconds = 0.1, .calls = 1}}, 0.3},
    Median{"OddCountInTheMiddle", {{.seconds = 0.9, .calls = 1}, {.seconds = 0.4, .calls = 2}, {.seconds = 0.05, .calls = 1}, {.seconds = 6, .calls = 1}}, 0.2}));
// clang-format on

// Answers every request as available or not, as told, with a result per job.
class AnsweringChannel final : public check::EngineChannel {
 public:
  bool available = true;
  engines::Response Ask(const engines::Request& request) override {
    engines::Response response;
    response.available = available;
    response.results.resize(available ? request.jobs.size() : 0);
    return response;
  }
};

engines::Request requestOf(std::size_t jobs, std::uint32_t repeats) {
  engines::Request request;
  request.jobs.resize(jobs, engines::Job{.repeats = repeats});
  return request;
}

TEST(TimedChannel, CountsCallsMadeOnceAndAnswered) {
  AnsweringChannel inner;
  check::TimedChannel timed(inner);
  timed.Ask(requestOf(0, 0));  // what the engine is: the child's start, no call
  timed.Ask(requestOf(3, 0));
  timed.Ask(requestOf(2, 5));  // --time's round: each call repeated
  inner.available = false;     // the child failed: no call answered
  timed.Ask(requestOf(4, 0));
  ASSERT_EQ(timed.timing().trips.size(), 1u);
  EXPECT_EQ(timed.timing().calls(), 3u);
  EXPECT_GE(timed.timing().trips[0].seconds, 0);
}

}  // namespace
