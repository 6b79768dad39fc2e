#include "check/engines/engine_run.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "check/engines/engine_timing.h"
#include "check/engines/shader_recipe.h"
#include "check/engines/solved_recipes.h"
#include "check/probe/axis_target.h"
#include "check/probe/probe_picture.h"

namespace check {

namespace {

std::uint64_t pixelBytes(const StretchbltCopy& c) {
  return std::uint64_t{4} * static_cast<std::uint64_t>(c.destWidth) *
         static_cast<std::uint64_t>(c.destHeight);
}

}  // namespace

MemoryBudget::Claim ClaimIn(MemoryBudget* budget, std::string what, std::uint64_t bytes) {
  return budget != nullptr ? budget->Reserve(std::move(what), bytes) : MemoryBudget::Claim{};
}

EngineRun::EngineRun(const EngineCases& cases, EngineChannel& channel, std::string name,
                     const EngineRequest& request, MemoryBudget* budget,
                     std::vector<MemoryBudget::Claim>& kept)
    : s_(cases),
      channel_(channel),
      keepPixels_(request.keepPixels),
      timed_(request.time),
      probe_(request.probe),
      budget_(budget),
      kept_(kept) {
  report_.name = std::move(name);
}

// A round that fails ends the rounds; the copies it leaves without a row get a failed one.
EngineReport EngineRun::run() {
  describe(channel_.Ask(s_.base));  // what it is, its idioms
  if (report_.available) {
    round(FirstAttempts(searchState()));
    naturalRows();
    findRecipes();
    if (probe_) diagnose();
    if (timed_ && report_.stopped.empty()) time();
  }
  const std::string ended = channel_.Finish();
  if (report_.available && report_.stopped.empty()) report_.stopped = ended;
  if (!report_.stopped.empty()) failedRows();
  return std::move(report_);
}

// A child that fails before it says what its engine is has opened no device: its engine is
// failed, not unavailable, whatever the machine.
void EngineRun::describe(const engines::Response& response) {
  if (!response.available && channel_.Failed()) {
    report_.available = true;
    report_.stopped = response.reason;
    return;
  }
  report_.available = response.available;
  report_.version = response.version;
  report_.format = response.format;
  report_.reason = response.reason;
  idioms_ = response.idioms;
  natural_ = response.naturalCount;
  flags_ = response.flags;
}

SearchState EngineRun::searchState() const {
  return {.cases = s_,
          .idioms = static_cast<std::uint32_t>(idioms_.size()),
          .outcomes = outcomes_,
          .solved = solved_};
}

// The answer read and decoded, and one copy at a time in the child and as a picture here.
std::uint64_t EngineRun::roundBytes(const engines::Request& request) const {
  std::uint64_t bytes = 0;
  std::uint64_t largest = 0;
  for (const engines::Job& job : request.jobs) {
    bytes += 2 * pixelBytes(job.copy);
    largest = std::max(largest, 2 * pixelBytes(job.copy));
  }
  return bytes + largest;
}

// Runs the attempts not tried yet, in requests of at most kRoundJobs jobs and about
// kRoundBytes of answers each; false when the engine stopped answering.
bool EngineRun::round(const std::vector<Attempt>& attempts) {
  std::vector<Attempt> asked;
  for (const Attempt& a : attempts) {
    if (movable(a) && tried_.insert(a.key()).second) asked.push_back(a);
  }
  std::size_t from = 0;
  while (from < asked.size()) {
    std::size_t to = from + 1;
    std::uint64_t bytes = pixelBytes(copyOf(asked[from]));
    while (to < asked.size() && to - from < kRoundJobs &&
           bytes + pixelBytes(copyOf(asked[to])) <= kRoundBytes) {
      bytes += pixelBytes(copyOf(asked[to++]));
    }
    if (!ask(std::span(asked).subspan(from, to - from))) return false;
    from = to;
  }
  return report_.stopped.empty();
}

// One request of `asked`; false when the engine stopped answering.
bool EngineRun::ask(std::span<const Attempt> asked) {
  if (!report_.stopped.empty()) return false;
  engines::Request request = s_.base;
  for (const Attempt& a : asked) {
    request.jobs.push_back({.copy = copyOf(a), .repeats = 0, .wantPixels = true});
  }
  const MemoryBudget::Claim held =
      ClaimIn(budget_, "the " + report_.name + " engine's copies", roundBytes(request));
  engines::Response response = channel_.Ask(request);
  if (!response.available) {
    report_.stopped = response.reason;
    return false;
  }
  for (std::size_t i = 0; i < asked.size(); ++i) {
    keep(asked[i], request.jobs[i].copy, std::move(response.results[i]));
  }
  return true;
}

void EngineRun::keep(const Attempt& a, const StretchbltCopy& copy, engines::JobResult job) {
  Outcome outcome{.attempt = a, .job = std::move(job), .result = {}, .pixels = {}};
  if (outcome.job.ok) {
    outcome.pixels = PictureFromBgrx(copy.destWidth, copy.destHeight, outcome.job.pixels);
    outcome.job.pixels = {};
    outcome.result = s_.classify(a.caseIndex, outcome.pixels, byMode());
    if (!keepPixels_) {
      outcome.pixels = {};
    } else {  // in the outcome, and in its row
      kept_.push_back(ClaimIn(budget_, "the " + report_.name + " engine's pictures to save",
                              2 * pixelBytes(copy)));
    }
  } else {
    outcome.result.copyClass = CopyClass::Refused;
  }
  outcomes_.push_back(std::move(outcome));
}

// Whether the attempt's origin, moved, is still an int: a call at the edge of int's range has
// no origin past it to try.
bool EngineRun::movable(const Attempt& a) const {
  const StretchbltCopy& c = s_.cases[a.caseIndex].copy;
  const auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  return fits(static_cast<long long>(c.x) + a.ox) && fits(static_cast<long long>(c.y) + a.oy);
}

StretchbltCopy EngineRun::copyOf(const Attempt& a) const {
  StretchbltCopy copy = s_.copyFor(a.caseIndex, flags_);
  copy.x += a.ox;
  copy.y += a.oy;
  copy.biasX = a.bx;
  copy.biasY = a.by;
  copy.idiom = a.idiom;
  copy.recipeKind = a.recipeKind;
  std::copy(a.recipe.begin(), a.recipe.end(), copy.recipe);
  return copy;
}

EngineRow EngineRun::rowOf(const Outcome& o, bool recipe) const {
  const EngineCase& c = s_.cases[o.attempt.caseIndex];
  const bool shader = o.attempt.recipeKind == STRETCHBLT_RECIPE_SHADER;
  return {.handler = c.handler,
          .target = c.target,
          .recipe = recipe,
          .idiom = shader ? "shader computing the platform's mapping" : idioms_[o.attempt.idiom],
          .call = shader ? ShaderCall(report_.name, o.job.call) : o.job.call,
          .result = o.result,
          .message = o.job.message,
          .ratios = {},
          .pixels = o.pixels,
          .expected = s_.expectedOf(o.attempt.caseIndex, byMode()),
          .copy = copyOf(o.attempt),
          .times = {},
          .diagnosis = {},
          .plot = {},
          .solved = {},
          .solvedReason = {},
          .stretchCall = c.stretchCall};
}

// A row for each copy that has none: the engine's child failed before answering it.
void EngineRun::failedRows() {
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    const EngineCase& c = s_.cases[k];
    const bool has = std::any_of(report_.rows.begin(), report_.rows.end(), [&](const EngineRow& r) {
      return r.handler == c.handler && r.target == c.target;
    });
    if (has) continue;
    Classification failed;
    failed.copyClass = CopyClass::Failed;
    report_.rows.push_back({.handler = c.handler,
                            .target = c.target,
                            .recipe = false,
                            .idiom = idioms_.empty() ? "" : idioms_[0],
                            .call = {},
                            .result = failed,
                            .message = report_.stopped,
                            .ratios = {},
                            .pixels = {},
                            .expected = s_.expectedOf(k, byMode()),
                            .copy = s_.copyFor(k, flags_),
                            .times = {},
                            .diagnosis = {},
                            .plot = {},
                            .solved = {},
                            .solvedReason = {},
                            .stretchCall = c.stretchCall});
  }
}

void EngineRun::naturalRows() {
  solved_.assign(s_.cases.size(), false);
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    for (const Outcome& o : outcomes_) {
      if (o.attempt.caseIndex != k || o.attempt.idiom >= natural_) continue;
      report_.rows.push_back(rowOf(o, false));
      if (o.result.copyClass == CopyClass::Right) solved_[k] = true;
    }
  }
}

// The first right outcome of each unsolved case becomes its recipe row.
void EngineRun::takeRecipes(std::size_t from) {
  for (std::size_t i = from; i < outcomes_.size(); ++i) {
    const Outcome& o = outcomes_[i];
    if (solved_[o.attempt.caseIndex] || o.result.copyClass != CopyClass::Right) continue;
    solved_[o.attempt.caseIndex] = true;
    recipes_.push_back(rowOf(o, true));
  }
}

void EngineRun::searchRound(std::vector<Attempt> (*candidates)(const SearchState&)) {
  const std::size_t from = outcomes_.size();
  round(candidates(searchState()));
  takeRecipes(from);
}

void EngineRun::findRecipes() {
  takeRecipes(0);
  std::vector<SolvedRecipe> solved = solveRecipes();
  searchRound(MovedOrigins);
  searchRound(UndoneShifts);
  searchRound(BiasedOrigins);
  shaderRecipes();
  markRecipes(std::move(solved));
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    if (!solved_[k]) report_.unsolved.push_back(s_.cases[k].handler);
  }
  if (probe_) markEveryCopy();
  // Each recipe right after its copy's natural rows.
  for (EngineRow& recipe : recipes_) {
    const auto after =
        std::find_if(report_.rows.rbegin(), report_.rows.rend(),
                     [&](const EngineRow& r) { return r.handler == recipe.handler; });
    report_.rows.insert(after.base(), std::move(recipe));
  }
}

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
    largest = std::max(largest, pixelBytes(s_.cases[k].copy));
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

// The solver's calls for the copies no natural idiom gets right, each verified by running it (a
// split one strip by strip); the search that follows tries what is still not right, and the
// shader idiom what the search leaves.
std::vector<SolvedRecipe> EngineRun::solveRecipes() {
  std::vector<SolvedRecipe> solved;
  solvedRight_ = solved_;
  if (!report_.stopped.empty()) return solved;
  if (SolverKnows(report_.name)) {
    const MemoryBudget::Claim platform = claimPlatformProbe();
    solved = SolveRecipes(report_.name, s_, solved_);
  }
  std::vector<Attempt> attempts;
  for (const SolvedRecipe& r : solved) {
    if (r.solved != Solved::Exact) continue;
    attempts.push_back({.caseIndex = r.caseIndex,
                        .idiom = 0,
                        .ox = 0,
                        .oy = 0,
                        .recipeKind = r.kind,
                        .recipe = r.values});
  }
  const std::size_t from = outcomes_.size();
  round(attempts);
  takeRecipes(from);
  solvedRight_ = solved_;
  verifySplits(solved);
  return solved;
}

// Every row of each copy the solver or the shader idiom took up says what they found.
void EngineRun::markRecipes(std::vector<SolvedRecipe> solved) {
  // A copy the solver has no call for (off the pane, or no model) says what the shader did.
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    const bool listed = std::any_of(solved.begin(), solved.end(),
                                    [&](const SolvedRecipe& r) { return r.caseIndex == k; });
    if (listed || shaderNote_[k].empty()) continue;
    SolvedRecipe shaderOnly;
    shaderOnly.caseIndex = k;
    solved.push_back(std::move(shaderOnly));
  }
  for (SolvedRecipe& r : solved) markSolved(std::move(r));
}

// Each split recipe's strips run on the probe, each strip's own columns (or rows) held against
// the platform's: split stays only when every strip is right, else none with the strip that was
// not.
void EngineRun::verifySplits(std::vector<SolvedRecipe>& solved) {
  std::vector<std::pair<SolvedRecipe*, const RecipeStrip*>> asked;
  for (SolvedRecipe& r : solved) {
    for (const RecipeStrip& strip : r.strips) {
      if (r.solved == Solved::Split) asked.emplace_back(&r, &strip);
    }
  }
  const MemoryBudget::Claim platform = claimPlatformProbe();
  std::map<std::size_t, ProbeMaps> platformMaps;  // a case's, made once for all its strips
  // In requests of at most kRoundJobs strips and about kRoundBytes of answers, as a round's.
  for (std::size_t from = 0; from < asked.size() && report_.stopped.empty();) {
    std::size_t to = from + 1;
    std::uint64_t bytes = pixelBytes(s_.cases[asked[from].first->caseIndex].copy);
    while (to < asked.size() && to - from < kRoundJobs) {
      bytes += pixelBytes(s_.cases[asked[to].first->caseIndex].copy);
      if (bytes > kRoundBytes) break;
      ++to;
    }
    runStrips(std::span(asked).subspan(from, to - from), platformMaps);
    from = to;
  }
  for (SolvedRecipe& r : solved) {
    if (r.solved == Solved::Split) r.reason += "; every strip verified by running";
  }
}

// One request of strips on the probe; a recipe whose strip is not right becomes none, saying
// which.
void EngineRun::runStrips(std::span<const std::pair<SolvedRecipe*, const RecipeStrip*>> asked,
                          std::map<std::size_t, ProbeMaps>& platformMaps) {
  const int w = s_.source.width(), h = s_.source.height();
  engines::Request request{.width = w, .height = h, .bgr = ProbeBgr(w, h), .jobs = {}};
  for (const auto& [r, strip] : asked) {
    StretchbltCopy copy = s_.copyFor(r->caseIndex, flags_);
    copy.recipeKind = r->kind;
    std::copy(strip->values.begin(), strip->values.end(), copy.recipe);
    request.jobs.push_back({.copy = copy, .repeats = 0, .wantPixels = true});
  }
  const MemoryBudget::Claim held = ClaimIn(
      budget_, "the " + report_.name + " engine's strips on the probe", roundBytes(request));
  engines::Response response = channel_.Ask(request);
  if (!response.available) {
    report_.stopped = response.reason;
    return;
  }
  for (std::size_t i = 0; i < asked.size(); ++i) {
    auto [r, strip] = asked[i];
    if (r->solved != Solved::Split) continue;  // a strip of it failed already
    const engines::JobResult& job = response.results[i];
    const StretchbltCopy& c = request.jobs[i].copy;
    if (!platformMaps.contains(r->caseIndex)) {
      platformMaps[r->caseIndex] = PlatformProbeMaps(s_, r->caseIndex);
    }
    const std::string stray =
        job.ok ? strayStrip(*strip,
                            ReadMaps(PictureFromBgrx(c.destWidth, c.destHeight, job.pixels), w, h),
                            platformMaps[r->caseIndex])
               : "refused: " + job.message;
    if (stray.empty()) continue;
    r->solved = Solved::None;
    r->reason += "; the strip of " + std::string(strip->rows ? "rows " : "columns ") +
                 std::to_string(strip->first) + "-" +
                 std::to_string(strip->first + strip->count - 1) +
                 " was not right when run: " + stray;
  }
}

// Empty when the strip's own indices take the platform's sources; else the first that does not.
std::string EngineRun::strayStrip(const RecipeStrip& strip, const ProbeMaps& maps,
                                  const ProbeMaps& platform) const {
  const IndexMap& got = strip.rows ? maps.rows : maps.columns;
  const IndexMap& want = strip.rows ? platform.rows : platform.columns;
  const auto words = [](int source) {
    return source == kNoSource ? std::string("nothing") : std::to_string(source);
  };
  for (int i = strip.first; i < strip.first + strip.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const int engine = at < got.size() ? got[at] : kNoSource;
    const int wanted = at < want.size() ? want[at] : kNoSource;
    if (engine == wanted) continue;
    return std::string(strip.rows ? "row " : "column ") + std::to_string(i) + " took " +
           words(engine) + " where the platform takes " + words(wanted);
  }
  return {};
}

// gl and vulkan: the shader idiom for every copy still not right. A right one is the copy's
// recipe; one that is not is kept as a row too, marked as the driver's fault.
void EngineRun::shaderRecipes() {
  shaderNote_.assign(s_.cases.size(), std::string());
  if (!HasShaderIdiom(report_.name) || !report_.stopped.empty()) return;
  std::vector<Attempt> attempts;
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    if (solved_[k]) continue;
    attempts.push_back({.caseIndex = k,
                        .idiom = 0,
                        .ox = 0,
                        .oy = 0,
                        .recipeKind = STRETCHBLT_RECIPE_SHADER,
                        .recipe = {}});
  }
  const std::size_t from = outcomes_.size();
  round(attempts);
  for (std::size_t i = from; i < outcomes_.size(); ++i) {
    const Outcome& o = outcomes_[i];
    const std::size_t k = o.attempt.caseIndex;
    if (o.result.copyClass == CopyClass::Refused) {
      shaderNote_[k] = "the shader idiom refused: " + o.job.message;
      continue;
    }
    EngineRow row = rowOf(o, true);
    if (o.result.copyClass == CopyClass::Right) {
      shaderNote_[k] = "right";
      solved_[k] = true;
    } else {
      shaderNote_[k] = DriverFault(report_.name, o.result.wrong, o.result.compared);
      row.result.why = shaderNote_[k] + (row.result.why.empty() ? "" : "; " + row.result.why);
    }
    recipes_.push_back(std::move(row));
  }
}

// Every row of r's copy, natural or recipe: what the solver found, and an exact call that was
// not right when run said as such.
void EngineRun::markSolved(SolvedRecipe r) {
  std::string state = r.solved == Solved::Exact   ? "exact"
                      : r.solved == Solved::Split ? "split"
                                                  : "none";
  std::string reason = r.reason;
  if (r.solved == Solved::Exact && !solvedRight_[r.caseIndex]) {
    state = "none";
    reason =
        "the solved call was not right when run: the engine's arithmetic is not the solver's "
        "model of it";
  }
  // The shader idiom, tried where no call of the solver's was right.
  const std::string& shader = shaderNote_[r.caseIndex];
  if (!shader.empty()) {
    const std::string before = reason.empty() ? "" : reason + "; ";
    if (shader == "right") state = "exact";
    reason = before + (shader == "right" ? "the shader idiom is right" : shader);
  }
  const auto mark = [&](EngineRow& row) {
    if (row.handler != s_.cases[r.caseIndex].handler) return;
    row.solved = state;
    row.solvedReason = reason;
  };
  std::for_each(report_.rows.begin(), report_.rows.end(), mark);
  std::for_each(recipes_.begin(), recipes_.end(), mark);
}

// With --probe every copy's rows say what its recipe is, the solver's or not: the call that was
// right when run (the natural one, or one the search found) is exact; a copy left without one
// says why.
void EngineRun::markEveryCopy() {
  const auto marked = [&](const std::string& handler) {
    const auto has = [&](const EngineRow& row) {
      return row.handler == handler && !row.solved.empty();
    };
    return std::any_of(report_.rows.begin(), report_.rows.end(), has) ||
           std::any_of(recipes_.begin(), recipes_.end(), has);
  };
  for (std::size_t k = 0; k < s_.cases.size(); ++k) {
    if (marked(s_.cases[k].handler)) continue;
    SolvedRecipe r;
    r.caseIndex = k;
    r.solved = solved_[k] ? Solved::Exact : Solved::None;
    if (!solved_[k]) {
      r.reason = SolverKnows(report_.name)
                     ? "the platform's copy of the probe could not be solved for this call"
                     : "the solver has no model of this engine's arithmetic";
    }
    markSolved(r);
  }
}

// The rows' copies timed in a round of their own.
void EngineRun::time() {
  std::vector<StretchbltCopy> copies;
  for (const EngineRow& row : report_.rows) copies.push_back(row.copy);
  const TimedCopies timed = TimeCopies(channel_, s_.base, copies);
  report_.stopped = timed.stopped;
  for (std::size_t i = 0; i < timed.times.size(); ++i) report_.rows[i].times = timed.times[i];
}

}  // namespace check
