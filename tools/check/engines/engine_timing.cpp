/*
 * Times copies through an engine channel and turns the medians into ratios to a reference
 * engine's. TimeCopies sends the copies in batches and puts the answers back in the copies' order.
 * ReferenceSeconds gives one time a case, 0 where there is none, and SetTimeRatios divides a
 * report's rows by them, so both must be given the same cases.
 */
#include "check/engines/engine_timing.h"

#include <algorithm>

namespace check {

namespace {

// Enough repeats for a median that holds still: fewer for large copies, always odd.
std::uint32_t repeatsFor(const StretchbltCopy& c) {
  // Widened before multiplying, since a large pane's pixel count may not fit an int.
  const long long pixels = static_cast<long long>(c.destWidth) * c.destHeight;
  // 1024 x 1024 pixels give 16, made odd as 17; 100 x 100 give 1677, held to 21. The limits are
  // odd themselves, so the last bit never leads past 21, and an empty copy counts as one pixel to
  // keep the division defined.
  return static_cast<std::uint32_t>(std::clamp((1LL << 24) / std::max(pixels, 1LL), 5LL, 21LL)) | 1;
}

double seconds(std::uint64_t nanoseconds) {
  return static_cast<double>(nanoseconds) * 1e-9;
}

// An upload or read time the job does not report stays empty rather than 0, so that no ratio is
// made of it.
CopyTimes timesOf(const engines::JobResult& job) {
  CopyTimes times{
      .copy = seconds(job.medianNanoseconds), .alone = job.drawAlone, .upload = {}, .read = {}};
  if (job.uploadNanoseconds) times.upload = seconds(*job.uploadNanoseconds);
  if (job.readNanoseconds) times.read = seconds(*job.readNanoseconds);
  return times;
}

// Divides without a test, so the reference must be above 0; SetTimeRatios sees to that first.
std::optional<double> over(const std::optional<double>& value, double reference) {
  return value ? std::optional<double>(*value / reference) : std::nullopt;
}

std::size_t caseOf(const EngineCases& cases, const std::string& handler) {
  for (std::size_t k = 0; k < cases.cases.size(); ++k) {
    if (cases.cases[k].handler == handler) return k;
  }
  return 0;
}

}  // namespace

TimedCopies TimeCopies(EngineChannel& channel, const engines::Request& base,
                       std::span<const StretchbltCopy> copies) {
  TimedCopies timed{.times = std::vector<std::optional<CopyTimes>>(copies.size()), .stopped = {}};
  // In requests of at most kMaxJobs, as many calls may need.
  for (std::size_t from = 0; from < copies.size() && timed.stopped.empty();
       from += engines::kMaxJobs) {
    engines::Request request = base;
    for (const StretchbltCopy& copy :
         copies.subspan(from).first(std::min(engines::kMaxJobs, copies.size() - from))) {
      request.jobs.push_back({.copy = copy, .repeats = repeatsFor(copy), .wantPixels = false});
    }
    const engines::Response response = channel.Ask(request);
    if (!response.available) timed.stopped = response.reason;
    // Results are matched to copies by position: result 2 of the batch starting at `from` belongs
    // to copy from + 2. The second bound keeps a longer answer from writing past the times.
    for (std::size_t i = 0; i < response.results.size() && from + i < copies.size(); ++i) {
      const engines::JobResult& job = response.results[i];
      if (job.ok) timed.times[from + i] = timesOf(job);
    }
  }
  return timed;
}

std::vector<double> ReferenceSeconds(const EngineCases& cases, const EngineReport* reference) {
  std::vector<double> seconds(cases.cases.size(), 0.0);
  if (reference != nullptr) {
    for (const EngineRow& row : reference->rows) {
      const std::size_t k = caseOf(cases, row.handler);
      // The first timed row of a case that is no recipe counts; later ones find its slot filled.
      if (!row.recipe && seconds[k] == 0 && row.times) seconds[k] = row.times->copy;
    }
    return seconds;
  }
  const StretchbltEngine* engine = BuiltInEngineWith(STRETCHBLT_ENGINE_TIME_REFERENCE);
  if (engine == nullptr) return seconds;
  std::vector<StretchbltCopy> copies;
  for (std::size_t k = 0; k < cases.cases.size(); ++k) {
    copies.push_back(cases.copyFor(k, engine->flags));
  }
  // The copies were added in the cases' order, so times[k] is case k's.
  const TimedCopies timed = TimeCopies(*OpenBuiltIn(*engine), cases.base, copies);
  for (std::size_t k = 0; k < seconds.size(); ++k) {
    if (timed.times[k]) seconds[k] = timed.times[k]->copy;
  }
  return seconds;
}

void SetTimeRatios(EngineReport& report, const EngineCases& cases,
                   const std::vector<double>& reference) {
  for (EngineRow& row : report.rows) {
    const double gdi = reference[caseOf(cases, row.handler)];
    // Without a time of its own or a reference above 0 there is no ratio, and the row loses its
    // times too.
    if (!row.times || gdi <= 0) {
      row.times.reset();
      continue;
    }
    const CopyTimes& t = *row.times;
    // Upload and read are also set against the reference's copy, not its own upload or read: with
    // a reference of 2 ms, a 4 ms copy gives 2.0 and a 1 ms upload 0.5.
    row.ratios = CopyTimes{.copy = t.copy / gdi,
                           .alone = t.alone,
                           .upload = over(t.upload, gdi),
                           .read = over(t.read, gdi)};
  }
}

}  // namespace check
