/*
 * Folds the results of a run's pictures into one RunVerdict: a verdict for each picture and its
 * parts, the worst of them for the whole run, and a flat list of failures with their reasons.
 * VerdictOf takes the pictures in order, asks pictureVerdict for the verdicts, then has
 * windowParts and engineParts append to the same list. A picture without a result gets a single
 * entry and skips both.
 */
#include "check/run/run_verdict.h"

#include "check/base/copies.h"
#include "check/engines/class_words.h"

namespace check {

namespace {

std::string wrongPixels(long long wrong, long long compared) {
  return std::to_string(wrong) + " of " + std::to_string(compared) + " pixels wrong";
}

// Needs run.result to be set; VerdictOf calls it only after checking that.
void windowParts(const PictureRun& run, std::vector<FailedPart>& failed) {
  const CheckReport& report = run.result->report;
  for (const PaneResult& pane : report.panes) {
    if (CopyVerdictOf(pane) != Verdict::Failed) continue;
    // A problem noted on the pane takes the place of the pixel count; without one, wrong = 12 and
    // compared = 4800 read "12 of 4800 pixels wrong".
    failed.push_back(
        {.picture = run.name(),
         .part = "window",
         .copy = CopyTitle(pane.handler),
         .why = pane.problem.empty() ? wrongPixels(pane.wrong, pane.compared) : pane.problem});
  }
  const auto whole = [&](const char* why) {
    failed.push_back({.picture = run.name(), .part = "window", .copy = {}, .why = why});
  };
  if (!report.sourceUnchanged) whole("the source pane changed");
  if (!report.secondRoundUnchanged) whole("a second round of clicks changed a pane");
}

// Why a copy has no right call: the class of the row that stands for it, and what the search
// found.
std::string whyCopy(const EngineReport& engine, const std::string& handler) {
  const EngineRow* row = engine.naturalRow(handler);
  std::string why = row != nullptr ? ClassSentence(row->result) : std::string("no row");
  // A message on the row settles the reason, so neither the engine's stop nor its split is looked
  // at after it.
  if (row != nullptr && !row->message.empty()) return why + ": " + row->note();
  if (!engine.stopped.empty()) return why + "; stopped before a right call";
  const std::string split = engine.splitNote(handler);
  return why + "; " + (split.empty() ? "no right call" : split);
}

void engineParts(const PictureRun& run, const EngineReport& engine,
                 std::vector<FailedPart>& failed) {
  if (engine.verdict() != Verdict::Failed) return;
  const auto whole = [&](std::string why) {
    failed.push_back(
        {.picture = run.name(), .part = engine.name, .copy = {}, .why = std::move(why)});
  };
  // An unavailable engine gets this one entry; its copies are not gone through.
  if (!engine.available) return whole("unavailable, and named on its own: " + engine.reason);
  for (const std::string& handler : engine.handlers()) {
    if (engine.copyVerdict(handler) != Verdict::Failed) continue;
    failed.push_back({.picture = run.name(),
                      .part = engine.name,
                      .copy = CopyTitle(handler),
                      .why = whyCopy(engine, handler)});
  }
  // Comes after the copies' entries and gives the stop's reason once; the copies themselves say at
  // most that the engine stopped.
  if (!engine.stopped.empty()) whole("stopped: " + engine.stopped);
}

// Runs before VerdictOf looks at run.result, so the run's verdicts are asked of a picture without
// a result too.
PictureVerdict pictureVerdict(const PictureRun& run) {
  PictureVerdict picture{.name = run.name(), .verdict = run.verdict(), .parts = {}};
  picture.parts.push_back({"window", run.windowVerdict()});
  if (run.engines) {
    for (const EngineReport& engine : run.engines->engines) {
      picture.parts.push_back({engine.name, engine.verdict()});
    }
  }
  return picture;
}

}  // namespace

std::string FailedPart::line(bool withPicture) const {
  // With an empty part the picture's name is left out even when asked for, since VerdictOf has
  // already put it at the start of `why`.
  std::string head = withPicture && !part.empty() ? picture + ", " + part : part;
  if (!copy.empty()) head += ": " + copy;
  return head.empty() ? why : head + ": " + why;
}

Verdict CopyVerdictOf(const PaneResult& pane) {
  return pane.right() ? Verdict::Right : Verdict::Failed;
}

RunVerdict VerdictOf(const std::vector<PictureRun>& runs) {
  RunVerdict verdict;
  for (const PictureRun& run : runs) {
    verdict.pictures.push_back(pictureVerdict(run));
    // Starts from Verdict::Right, so one worse picture is enough to lower the run.
    verdict.verdict = Worst(verdict.verdict, verdict.pictures.back().verdict);
    if (!run.result) {
      // A picture's problem names its file already, when it has one.
      const bool named = run.problem.starts_with(run.name() + ": ");
      // For a picture a.bmp, "no such file" becomes "a.bmp: no such file", and a problem that
      // starts with "a.bmp: " is kept as it is.
      verdict.failed.push_back({.picture = run.name(),
                                .part = {},
                                .copy = {},
                                .why = named ? run.problem : run.name() + ": " + run.problem});
      continue;
    }
    windowParts(run, verdict.failed);
    if (!run.engines) continue;
    for (const EngineReport& engine : run.engines->engines)
      engineParts(run, engine, verdict.failed);
  }
  // No picture at all is no pass; the list of pictures always holds one.
  if (runs.empty()) verdict.verdict = Verdict::Unusable;
  return verdict;
}

}  // namespace check
