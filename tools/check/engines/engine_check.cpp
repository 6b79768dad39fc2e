/*
 * Runs the requested engines through a set of cases and gathers their reports into a matrix.
 * RunEngines and RunCalls claim memory, build their cases and hand both to runCases, which opens
 * one channel for each engine, runs it and stores its report. Naming and time ratios are settled
 * only after the last engine, as they depend on several reports. The verdict methods then reduce
 * the rows to a result for a copy, an engine and the whole run.
 */
#include "check/engines/engine_check.h"

#include <algorithm>

#include "check/base/clock.h"
#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_instances.h"
#include "check/engines/engine_run.h"
#include "check/engines/engine_timing.h"
#include "engines/client/engine_child.h"

namespace check {

namespace {

// Describes an engine from its header alone: no rows, no timing and not named, so an unavailable
// one would count as skipped and not as failed.
EngineReport listed(const std::string& name, const engines::Response& header) {
  return {.name = name,
          .version = header.version,
          .format = header.format,
          .available = header.available,
          .reason = header.reason,
          .stopped = {},
          .named = false,
          .rows = {},
          .unsolved = {},
          .seconds = 0,
          .callTiming = {}};
}

// What the budget has not given out when the engine starts, never under the floor.
std::uint64_t addressSpace(const MemoryBudget* budget) {
  // Without a budget the free amount counts as 0, which makes the floor the limit.
  const std::uint64_t free = budget != nullptr ? budget->limit() - budget->held() : 0;
  return std::max(kEngineAddressFloor, free);
}

// An instance fails the run when it cannot run only where it was named on its own (see
// InstanceNamed): an engine given by name fails when none of its devices can run.
void markNamed(std::vector<EngineReport>& reports, const EngineRequest& request) {
  // All names and availabilities are collected before the first decision, because whether one
  // instance counts as named can depend on how its engine's other devices fared. The two vectors
  // run in parallel.
  std::vector<std::string> names;
  std::vector<bool> available;
  for (const EngineReport& report : reports) {
    names.push_back(report.name);
    available.push_back(report.available);
  }
  for (EngineReport& report : reports) {
    report.named = InstanceNamed(report.name, request.named, names, available);
  }
}

}  // namespace

bool EngineReport::passes() const {
  return ExitStatusOf(verdict()) == 0;
}

// Checked in order: an unavailable engine fails only if it was named, and is otherwise skipped;
// one that stopped or left a copy unsolved fails whatever its rows say; the rest take the worst
// verdict among their copies. An available engine with no rows is therefore Right.
Verdict EngineReport::verdict() const {
  if (!available) return named ? Verdict::Failed : Verdict::Skipped;
  if (!stopped.empty() || !unsolved.empty()) return Verdict::Failed;
  Verdict worst = Verdict::Right;
  for (const std::string& handler : handlers()) worst = Worst(worst, copyVerdict(handler));
  return worst;
}

// One right row is enough for a copy, whatever its other rows gave. A wrong row followed by a
// right one with a recipe gives Mended, and a further right row without a recipe improves that to
// Right. std::min relies on Verdict listing better results first.
Verdict EngineReport::copyVerdict(std::string_view handler) const {
  Verdict best = Verdict::Failed;
  for (const EngineRow& row : rows) {
    if (row.handler != handler || row.result.copyClass != CopyClass::Right) continue;
    best = std::min(best, row.recipe ? Verdict::Mended : Verdict::Right);
  }
  return best;
}

// Prefers the first right row without a recipe, then the first row without a recipe, then the
// handler's first row; null when it has none. The pointer leads into rows and lasts only as long
// as they are unchanged.
const EngineRow* EngineReport::naturalRow(std::string_view handler) const {
  const EngineRow* first = nullptr;
  const EngineRow* natural = nullptr;
  for (const EngineRow& row : rows) {
    if (row.handler != handler) continue;
    if (first == nullptr) first = &row;
    if (row.recipe) continue;
    if (row.result.copyClass == CopyClass::Right) return &row;
    if (natural == nullptr) natural = &row;
  }
  return natural != nullptr ? natural : first;
}

// Keeps the order in which handlers first appear in the rows, each name once.
std::vector<std::string> EngineReport::handlers() const {
  std::vector<std::string> names;
  for (const EngineRow& row : rows) {
    if (std::find(names.begin(), names.end(), row.handler) == names.end()) {
      names.push_back(row.handler);
    }
  }
  return names;
}

std::string EngineReport::unsolvedNote() const {
  return stopped.empty() ? "no call of this engine found that is right"
                         : "failed before a right call was found: " + stopped;
}

std::string EngineRow::note() const {
  if (message.empty()) return {};
  return (result.copyClass == CopyClass::Failed ? "failed: " : "refused: ") + message;
}

// Frees the pictures but keeps the rows and their classes, so verdicts can still be asked for
// afterwards. The claims go last, once the pixels they account for have been released.
void EngineMatrix::DropPixels() {
  for (EngineReport& engine : engines) {
    for (EngineRow& row : engine.rows) {
      row.pixels = {};
      row.plot.reset();
    }
  }
  expected.clear();
  expected.shrink_to_fit();
  claims.clear();
}

bool EngineMatrix::passes() const {
  return std::all_of(engines.begin(), engines.end(),
                     [](const EngineReport& engine) { return engine.passes(); });
}

EngineRequest EngineRequestOf(const std::vector<std::string>& given, bool time, bool keepPixels) {
  EngineRequest request;
  request.time = time;
  request.keepPixels = keepPixels;
  for (const std::string& name : given) {
    // "all" is not a name of its own, so engines that come in only through it are not in named and
    // do not fail the run merely by being unavailable.
    if (name != "all") request.named.push_back(name);
  }
  request.names = InstancesAskedFor(given);
  return request;
}

EngineRequest CallRequestOf(const std::vector<std::string>& given, bool time, bool keepPixels) {
  EngineRequest request = EngineRequestOf(given, time, keepPixels);
  if (std::find(request.names.begin(), request.names.end(), "gdi") == request.names.end()) {
    // Added to names but not to named, so putting gdi first does not make it an engine the user
    // asked for.
    request.names.insert(request.names.begin(), "gdi");
  }
  return request;
}

namespace {

// Every engine of `request` through `cases`, one channel (one child) for all its rounds.
EngineMatrix runCases(EngineMatrix matrix, EngineCases cases, const EngineRequest& request,
                      MemoryBudget* budget) {
  // An index, since a pointer into matrix.engines would not survive the vector growing.
  std::optional<std::size_t> reference;  // the time reference's report, when it ran
  for (const std::string& name : request.names) {
    const auto started = Clock::now();
    // The limit is worked out afresh for each engine from what the budget holds at that moment.
    // The channel lives for one pass of the loop, so it is gone before the next engine starts.
    const std::unique_ptr<EngineChannel> channel = OpenEngine(name, addressSpace(budget));
    TimedChannel timed(*channel);
    EngineRun run(cases, timed, name, request, budget, matrix.claims);
    EngineReport report = run.run();
    report.callTiming = timed.timing();
    // Only the first engine with this flag becomes the reference. The size is taken before the
    // push_back below, so it is the index this report will get.
    if ((run.flags() & STRETCHBLT_ENGINE_TIME_REFERENCE) != 0 && !reference) {
      reference = matrix.engines.size();
    }
    report.seconds = SecondsSince(started);
    matrix.engines.push_back(std::move(report));
  }
  markNamed(matrix.engines, request);
  if (request.time) {
    const std::vector<double> seconds =
        ReferenceSeconds(cases, reference ? &matrix.engines[*reference] : nullptr);
    for (EngineReport& report : matrix.engines) SetTimeRatios(report, cases, seconds);
  }
  // Moved only now, because the runs above still read the expectations through cases.
  matrix.expected = std::move(cases.expected);
  return matrix;
}

}  // namespace

EngineMatrix RunEngines(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                        int mode, const EngineRequest& request, MemoryBudget* budget) {
  EngineMatrix matrix;
  // Claimed in a statement of its own, so that the memory is accounted for before MakeEngineCases
  // allocates it.
  matrix.claims.push_back(ClaimIn(budget, "the engines' expectations and picture",
                                  EngineCasesBytes(source, rect, stretch, mode)));
  return runCases(std::move(matrix), MakeEngineCases(source, rect, stretch, mode), request, budget);
}

EngineMatrix RunCalls(const gdi::Dib& source, PaneSize pane, const std::vector<StretchCall>& calls,
                      int mode, const EngineRequest& request, MemoryBudget* budget) {
  EngineMatrix matrix;
  matrix.claims.push_back(ClaimIn(budget, "the calls' expectations and picture",
                                  CallCasesBytes(source, pane, calls, mode)));
  EngineCases cases = MakeCallCases(source, pane, calls, mode);
  // The labels are copied here because cases is moved away in the next statement.
  for (const EngineCase& c : cases.cases) matrix.calls.emplace_back(c.handler, c.target);
  return runCases(std::move(matrix), std::move(cases), request, budget);
}

std::vector<EngineReport> ListEngines() {
  std::vector<EngineReport> list;
  // A request without jobs: the answer tells what the engine is and whether it can run, and no
  // copy is made.
  const engines::Request probe;
  for (const std::string& engine : EngineNames()) {
    for (const std::string& name : InstancesOf(engine)) {
      const std::unique_ptr<EngineChannel> channel = OpenEngine(name, addressSpace(nullptr));
      list.push_back(listed(name, channel->Ask(probe)));
    }
  }
  return list;
}

}  // namespace check
