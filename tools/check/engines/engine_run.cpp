#include "check/engines/engine_run.h"

#include <algorithm>
#include <cstdint>

#include "check/engines/engine_timing.h"
#include "check/engines/shader_recipe.h"
#include "check/engines/solved_recipes.h"

namespace check {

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
    bytes += 2 * PixelBytes(job.copy);
    largest = std::max(largest, 2 * PixelBytes(job.copy));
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
    std::uint64_t bytes = PixelBytes(copyOf(asked[from]));
    while (to < asked.size() && to - from < kRoundJobs &&
           bytes + PixelBytes(copyOf(asked[to])) <= kRoundBytes) {
      bytes += PixelBytes(copyOf(asked[to++]));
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
                              2 * PixelBytes(copy)));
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
          .strips = 0,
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
                            .strips = 0,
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

// The rows' copies timed in a round of their own.
void EngineRun::time() {
  std::vector<StretchbltCopy> copies;
  for (const EngineRow& row : report_.rows) copies.push_back(row.copy);
  const TimedCopies timed = TimeCopies(channel_, s_.base, copies);
  report_.stopped = timed.stopped;
  for (std::size_t i = 0; i < timed.times.size(); ++i) report_.rows[i].times = timed.times[i];
}

}  // namespace check
