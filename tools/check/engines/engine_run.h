// One engine's rounds on one picture, over its channel: what it is, the natural idioms of every
// copy, the recipe search's rounds for the copies no natural idiom gets right, and with --time
// a round of timed copies. A channel that fails in a later round ends the rounds with the
// reason; the rows made so far stay.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_check.h"
#include "check/engines/recipe_search.h"
#include "check/engines/solved_recipes.h"

namespace check {

// The most jobs, and about the most bytes of answers, one request of a round asks for: many
// calls go in several requests to the same child.
inline constexpr std::size_t kRoundJobs = 1024;
inline constexpr std::uint64_t kRoundBytes = std::uint64_t{64} << 20;

// Claims `bytes` when there is a budget; an empty claim otherwise.
MemoryBudget::Claim ClaimIn(MemoryBudget* budget, std::string what, std::uint64_t bytes);

// The bytes of a copy's pane as a child answers it, 4 a pixel.
inline std::uint64_t PixelBytes(const StretchbltCopy& c) {
  return std::uint64_t{4} * static_cast<std::uint64_t>(c.destWidth) *
         static_cast<std::uint64_t>(c.destHeight);
}

class EngineRun {
 public:
  // `kept` receives the claims of the pixels the rows keep (with keepPixels).
  EngineRun(const EngineCases& cases, EngineChannel& channel, std::string name,
            const EngineRequest& request, MemoryBudget* budget,
            std::vector<MemoryBudget::Claim>& kept);

  // The rows; with request.time, each copy's median in its rows' `seconds`.
  EngineReport run();
  // The engine's flags, once run has heard from it.
  std::uint32_t flags() const { return flags_; }

 private:
  void describe(const engines::Response& response);
  bool round(const std::vector<Attempt>& attempts);
  bool ask(std::span<const Attempt> asked);
  std::uint64_t roundBytes(const engines::Request& request) const;
  void keep(const Attempt& a, const StretchbltCopy& copy, engines::JobResult job);
  bool movable(const Attempt& a) const;
  StretchbltCopy copyOf(const Attempt& a) const;
  EngineRow rowOf(const Outcome& o, bool recipe) const;
  void naturalRows();
  void failedRows();
  void takeRecipes(std::size_t from);
  void searchRound(std::vector<Attempt> (*candidates)(const SearchState&));
  void findRecipes();
  std::vector<SolvedRecipe> solveRecipes();
  void markRecipes(std::vector<SolvedRecipe> solved);
  void verifySplits(std::vector<SolvedRecipe>& solved);
  void runStrips(std::span<const std::pair<SolvedRecipe*, const RecipeStrip*>> asked,
                 std::map<std::size_t, ProbeMaps>& platformMaps);
  std::string strayStrip(const RecipeStrip& strip, const ProbeMaps& maps,
                         const ProbeMaps& platform) const;
  void shaderRecipes();
  void markSolved(SolvedRecipe r);
  void markEveryCopy();
  Diagnosis diagnosisOf(const EngineRow& row, const ColourPicture& result, const ProbeMaps& engine,
                        const ProbeMaps& platform) const;
  void diagnose();
  void keepPlot(EngineRow& row, const ProbeMaps& engine, const ProbeMaps& platform);
  std::size_t caseOf(const std::string& handler) const;
  MemoryBudget::Claim claimPlatformProbe() const;
  void time();
  bool byMode() const { return (flags_ & STRETCHBLT_ENGINE_FOLLOWS_STRETCH_MODE) != 0; }
  SearchState searchState() const;

  const EngineCases& s_;
  EngineChannel& channel_;
  bool keepPixels_;
  bool timed_;
  bool probe_;
  MemoryBudget* budget_;
  std::vector<MemoryBudget::Claim>& kept_;
  EngineReport report_;
  std::vector<std::string> idioms_;
  std::uint32_t natural_ = 1;
  std::uint32_t flags_ = 0;
  std::vector<Outcome> outcomes_;
  std::set<decltype(Attempt{}.key())> tried_;
  std::vector<bool> solved_;
  std::vector<EngineRow> recipes_;
  // Per case, after the solver's calls: whether one was right; what the shader idiom did
  // ("" not tried, "right", or why not).
  std::vector<bool> solvedRight_;
  std::vector<std::string> shaderNote_;
};

}  // namespace check
