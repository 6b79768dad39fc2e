// How long an engine's calls take through its channel: each request's whole round trip (the
// request written, the copies made, the answer read) shared out among the calls it carries,
// since the checker sends a round's calls in one request and the child answers them together.
#pragma once

#include <cstddef>
#include <vector>

#include "check/engines/engine_channel.h"

namespace check {

struct CallTiming {
  struct RoundTrip {
    double seconds = 0;
    std::size_t calls = 0;
  };
  std::vector<RoundTrip> trips;  // requests of at least one call, in the order asked

  std::size_t calls() const;
  // The median over every call of its request's round trip divided by the request's calls;
  // 0 without calls.
  double medianCallSeconds() const;
  void Add(const CallTiming& other);
};

// A channel that times every request of calls it passes on. Requests of no call (what the
// engine is: the child started, its driver loaded) and --time's rounds, whose calls are
// repeated, are not calls' round trips and are left out.
class TimedChannel final : public EngineChannel {
 public:
  explicit TimedChannel(EngineChannel& inner) : inner_(inner) {}
  engines::Response Ask(const engines::Request& request) override;
  std::string Finish() override { return inner_.Finish(); }
  bool Failed() const override { return inner_.Failed(); }
  const CallTiming& timing() const { return timing_; }

 private:
  EngineChannel& inner_;
  CallTiming timing_;
};

}  // namespace check
