// The checker's copies through every drawing engine (--engine): each engine asked in its own
// natural idioms, judged against the platform's rule, and, where no natural idiom lands on the
// platform's pixels, a recipe: the same idiom with the source's origin moved, or another idiom
// of the engine, found by trying and verified the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/base/engine_names.h"
#include "check/base/memory_budget.h"
#include "check/base/pane_size.h"
#include "check/base/stretch_call.h"
#include "check/base/verdict.h"
#include "check/engines/call_timing.h"
#include "check/engines/engine_classify.h"
#include "check/probe/diagnosis.h"
#include "check/probe/map_runs.h"
#include "engines/engine_abi.h"

namespace check {

// With --time, a copy's medians in seconds, or the same over gdi's copy of its case: each
// step timed alone where the engine takes the copy apart.
struct CopyTimes {
  double copy = 0;     // the copy alone (draw), or the whole copy when the engine has no steps
  bool alone = false;  // the copy alone
  std::optional<double> upload;  // the source into the engine's objects, the destination white
  std::optional<double> read;    // the result into the checker's 32-bit rows
};

struct EngineRow {
  std::string handler;  // Button1Click .. Button4Click, stretched .. stretched-xy
  std::string target;   // Image2 .. Image5, Stretch1 .. Stretch4
  bool recipe = false;
  std::string idiom;  // the engine's name for the way the call is written
  std::string call;
  Classification result;
  std::string message;              // Refused: the engine's
  std::optional<CopyTimes> ratios;  // with --time: `times` over gdi's copy of the case
  ColourPicture pixels;             // empty when refused
  std::size_t expected = 0;         // index into EngineMatrix::expected
  StretchbltCopy copy{};
  std::optional<CopyTimes> times;  // with --time: the medians, in seconds
  // The copy on the probe against the platform's (none where the picture is past the probe).
  std::optional<Diagnosis> diagnosis;
  // The probe's index maps of the copy and the platform's, in runs for the report's plots;
  // dropped with the pixels.
  std::optional<ProbePlot> plot;
  // For an engine the solver has a model of: "exact", "split" or "none", and why not exact.
  std::string solved;
  std::string solvedReason;
  std::optional<StretchCall> stretchCall;  // the row of --call's or --calls' call
  // "refused: " or "failed: " and the message; empty without one.
  std::string note() const;
};

struct EngineReport {
  std::string name;
  std::string version;
  std::string format;  // the source format it was given
  bool available = false;
  std::string reason;   // why not, when unavailable
  std::string stopped;  // why it failed before its rounds were done (its copies failed), or empty
  bool named = false;   // asked for by name, not only under "all" (InstanceNamed)
  std::vector<EngineRow> rows;
  std::vector<std::string> unsolved;  // copies with no right row, natural or recipe
  double seconds = 0;                 // how long the engine's part of the run took
  CallTiming callTiming;              // the round trips of its calls through its channel
  // Available, not stopped, with a right row for every copy; an unavailable engine passes
  // unless named. The same as ExitStatusOf(verdict()) == 0.
  bool passes() const;
  // Skipped (unavailable, not named), Failed (unavailable and named, or stopped), else the
  // worst of its copies'.
  Verdict verdict() const;
  // A copy's: Right when a natural row of it is right, Mended when only a recipe is, Failed
  // when none is (or it has no row).
  Verdict copyVerdict(std::string_view handler) const;
  // The row that stands for a copy in a matrix: a right natural row, else its first natural
  // row, else its first; null when the copy has none.
  const EngineRow* naturalRow(std::string_view handler) const;
  // The copies its rows are of, each once, in the rows' order.
  std::vector<std::string> handlers() const;
  // What an unsolved copy's line says: no right call, or that the engine failed first.
  std::string unsolvedNote() const;
};

struct EngineMatrix {
  std::vector<ColourPicture> expected;
  // With --call or --calls: each call's handler and target, in order (the engines' rows are
  // theirs, not the window's copies').
  std::vector<std::pair<std::string, std::string>> calls;
  std::vector<EngineReport> engines;
  std::vector<MemoryBudget::Claim> claims;  // what the expectations and kept pixels hold
  bool passes() const;
  // Keeps the rows' classes and counts; the pictures and their claims go (once saved).
  void DropPixels();
};

struct EngineRequest {
  // The instances (engine_instances.h), each once, in EngineNames() order; from "all" or by name.
  std::vector<std::string> names;
  std::vector<std::string> named;  // the names given (ENGINE or ENGINE@DEVICE), but "all"
  bool time = false;
  bool keepPixels = false;  // each row keeps its copy's pixels (for --save)
  bool probe = false;       // each natural row's copy diagnosed on the coordinate probe
};

// The instances that the names of --engine ask for (repeatable, "all" for every one; checked
// by ParseOptions, their devices by InstancesAskedFor), in order.
EngineRequest EngineRequestOf(const std::vector<std::string>& given, bool time, bool keepPixels);

// The same for the calls, which always run through gdi, the platform's own copy, too.
EngineRequest CallRequestOf(const std::vector<std::string>& given, bool time, bool keepPixels);

// The four copies of the w x h source rectangle onto w x h, and, with `stretch`, the four onto
// that size, from `source` (any format: the engines get its colours as 24-bit pixels); `mode`
// is the stretch mode of the engines that follow it (gdi), the others are asked for the
// nearest pixel (COLORONCOLOR). Each engine is started once and does all its rounds.
// With `budget`, what the run holds is claimed against it first: the expectations and the
// picture's copies for as long as the matrix lives, each round of an engine's copies (its
// child's answer, decoded) while it runs, and the pixels kept for --save. Throws OverBudget.
EngineMatrix RunEngines(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                        int mode, const EngineRequest& request, MemoryBudget* budget = nullptr);

// The calls onto a white `pane` (each in its own mode, else `mode`) through every engine of
// `request` instead of the four copies, each expected as the platform's core draws it; as
// RunEngines otherwise.
EngineMatrix RunCalls(const gdi::Dib& source, PaneSize pane, const std::vector<StretchCall>& calls,
                      int mode, const EngineRequest& request, MemoryBudget* budget = nullptr);

// What each engine instance is and whether it can run here, without copying.
std::vector<EngineReport> ListEngines();

}  // namespace check
