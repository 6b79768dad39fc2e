// EngineRun's round on the coordinate probe (--probe): every row's copy read into index maps
// and diagnosed against the platform's, the maps kept in runs for the page's plots.
#include <algorithm>
#include <cstdint>

#include "check/engines/engine_run.h"
#include "check/engines/solved_recipes.h"
#include "check/probe/axis_target.h"
#include "check/probe/probe_picture.h"

namespace check {

// Every row's copy (natural or recipe) once more on the probe, in a round of its own, each read
// into index maps and diagnosed against the platform's maps of the same copy.
void EngineRun::diagnose() {
  const int w = s_.source.width(), h = s_.source.height();
  if (w > kProbeLimit || h > kProbeLimit || !report_.stopped.empty()) return;
  engines::Request request{.width = w, .height = h, .bgr = ProbeBgr(w, h), .jobs = {}};
  for (const EngineRow& row : report_.rows)
    request.jobs.push_back({.copy = row.copy, .repeats = 0, .wantPixels = true});
  if (request.jobs.empty()) return;
  const MemoryBudget::Claim held = ClaimIn(
      budget_, "the " + report_.name + " engine's copies of the probe", roundBytes(request));
  const MemoryBudget::Claim platform = claimPlatformProbe();
  engines::Response response = channel_.Ask(request);
  if (!response.available) {
    report_.stopped = response.reason;
    return;
  }
  for (std::size_t i = 0; i < report_.rows.size() && i < response.results.size(); ++i) {
    EngineRow& row = report_.rows[i];
    const engines::JobResult& job = response.results[i];
    if (!job.ok) {
      row.diagnosis = Diagnosis{.kind = DiagnosisKind::Refused};
      continue;
    }
    const StretchbltCopy& c = row.copy;
    const ColourPicture result = PictureFromBgrx(c.destWidth, c.destHeight, job.pixels);
    const ProbeMaps engine = ReadMaps(result, w, h);
    const ProbeMaps platform = PlatformProbeMaps(s_, caseOf(row.handler));
    row.diagnosis = diagnosisOf(row, result, engine, platform);
    keepPlot(row, engine, platform);
  }
}

// A row's copy of the probe against the platform's of its case.
Diagnosis EngineRun::diagnosisOf(const EngineRow& row, const ColourPicture& result,
                                 const ProbeMaps& engine, const ProbeMaps& platform) const {
  // The platform's own copy in the engine's mode: a blend (a shrink by AND, OR or HALFTONE)
  // has no index maps, but the same pixels are right all the same.
  if (result.pixels == PlatformProbeCopy(s_, caseOf(row.handler), flags_).pixels) {
    return Diagnosis{.kind = DiagnosisKind::Right};
  }
  const int w = s_.source.width(), h = s_.source.height();
  const StretchbltCopy& c = row.copy;
  const bool mirrors = MirrorsEither(c.width, c.destExtentX, c.height, c.destExtentY);
  const auto start = [&](int origin, int extent) {
    return static_cast<int>(
        std::clamp<std::int64_t>(DestStart(origin, extent, mirrors), INT32_MIN, INT32_MAX));
  };
  return Diagnose(engine, platform,
                  {.sourceExtent = c.width,
                   .destExtent = c.destExtentX,
                   .sourceSize = w,
                   .destStart = start(c.destX, c.destExtentX)},
                  {.sourceExtent = c.height,
                   .destExtent = c.destExtentY,
                   .sourceSize = h,
                   .destStart = start(c.destY, c.destExtentY)});
}

// The maps in runs, for the report's plots: a few kilobytes at most a row, held as the kept
// pixels are, until the matrix drops them.
void EngineRun::keepPlot(EngineRow& row, const ProbeMaps& engine, const ProbeMaps& platform) {
  ProbePlot plot = PlotOf(engine, platform);
  kept_.push_back(ClaimIn(budget_, "the " + report_.name + " engine's index maps", plot.bytes()));
  row.plot = std::move(plot);
}

// The platform's copy of the probe, one case at a time: the probe, our core's target and the
// result read back, for the largest case.
MemoryBudget::Claim EngineRun::claimPlatformProbe() const {
  std::uint64_t largest = 0;
  for (std::size_t k = 0; k < s_.cases.size(); ++k)
    largest = std::max(largest, PixelBytes(s_.cases[k].copy));
  const std::uint64_t probe = std::uint64_t{3} * static_cast<std::uint64_t>(s_.source.width()) *
                              static_cast<std::uint64_t>(s_.source.height());
  return ClaimIn(budget_, "the platform's copy of the coordinate probe", probe + 3 * largest);
}

std::size_t EngineRun::caseOf(const std::string& handler) const {
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    if (s_.cases[k].handler == handler) return k;
  }
  return 0;
}

}  // namespace check
