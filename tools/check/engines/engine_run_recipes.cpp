// EngineRun's recipes beyond the search: the solver's calls verified by running them (a split
// one strip by strip), the shader idiom for what is left, and what every copy's rows say of
// them.
#include <algorithm>
#include <cstdint>
#include <map>

#include "check/engines/engine_run.h"
#include "check/engines/shader_recipe.h"
#include "check/engines/solved_recipes.h"
#include "check/probe/probe_picture.h"

namespace check {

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
    std::uint64_t bytes = PixelBytes(s_.cases[asked[from].first->caseIndex].copy);
    while (to < asked.size() && to - from < kRoundJobs) {
      bytes += PixelBytes(s_.cases[asked[to].first->caseIndex].copy);
      if (bytes > kRoundBytes) break;
      ++to;
    }
    runStrips(std::span(asked).subspan(from, to - from), platformMaps);
    from = to;
  }
  for (SolvedRecipe& r : solved) {
    if (r.solved != Solved::Split) continue;
    r.reason += report_.stopped.empty() ? "; every strip verified by running"
                                        : "; its strips not verified: the engine stopped first";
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
    row.strips = state == "split" ? r.strips.size() : 0;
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

}  // namespace check
