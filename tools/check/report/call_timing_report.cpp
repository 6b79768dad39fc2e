/*
 * Reports call timings as text lines and as JSON. Both public functions first go through pooled,
 * which merges the per-picture timings into one CallTiming per engine name, and only then ask for
 * a median, so a figure covers a whole run. An engine that made no call still appears, with words
 * or a null in place of a median.
 */
#include "check/report/call_timing_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "check/report/wrapped_text.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;

// Each engine's round trips over every picture, in the order the engines first ran.
std::vector<std::pair<std::string, CallTiming>> pooled(const std::vector<PictureRun>& runs) {
  std::vector<std::pair<std::string, CallTiming>> engines;
  for (const PictureRun& run : runs) {
    if (!run.engines) continue;
    for (const EngineReport& engine : run.engines->engines) {
      // A linear search by name keeps the engines in first-seen order, which a sorted map would
      // lose.
      auto it = std::find_if(engines.begin(), engines.end(),
                             [&](const auto& e) { return e.first == engine.name; });
      // insert returns the new element's position, so the Add below serves a new engine and a
      // known one alike.
      if (it == engines.end()) it = engines.insert(engines.end(), {engine.name, {}});
      it->second.Add(engine.callTiming);
    }
  }
  return engines;
}

}  // namespace

std::string CallTimingLines(const std::vector<PictureRun>& runs, double wallSeconds) {
  const std::vector<std::pair<std::string, CallTiming>> engines = pooled(runs);
  std::string text = "\n" + Wrapped(
                                "calls' time: the median of a call through each engine, its "
                                "request's round trip shared among the request's calls (it "
                                "varies with the machine)",
                                0);
  std::size_t width = 8;  // the names in one column, however long a device's
  // The extra 1 keeps width above every name's length, so the unsigned subtraction that pads the
  // name below cannot wrap round.
  for (const auto& engine : engines) width = std::max(width, engine.first.size() + 1);
  char figure[96];
  for (const auto& [name, timing] : engines) {
    if (timing.calls() == 0) {
      std::snprintf(figure, sizeof figure, "no call made");
    } else {
      std::snprintf(figure, sizeof figure, "%8.3f ms a call, over %zu calls",
                    timing.medianCallSeconds() * 1e3, timing.calls());
    }
    text += "  " + name + std::string(width - name.size(), ' ') + figure + "\n";
  }
  // The buffer is reused here; the engines' figures have already been copied into text.
  std::snprintf(figure, sizeof figure, "wall time: %.2f s\n", wallSeconds);
  return text + figure;
}

json CallTimingJson(const std::vector<PictureRun>& runs, double wallSeconds) {
  json engines = json::array();
  for (const auto& [name, timing] : pooled(runs)) {
    const std::size_t calls = timing.calls();
    engines.push_back(
        {{"name", name},
         {"median_call_ms", calls > 0 ? json(timing.medianCallSeconds() * 1e3) : json(nullptr)},
         {"calls", calls}});
  }
  return {{"wall_seconds", wallSeconds}, {"engines", std::move(engines)}};
}

}  // namespace check
