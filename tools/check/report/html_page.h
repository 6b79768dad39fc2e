// The report page of --report: what it shows, gathered as the run goes, and the page's HTML
// made from it. Pictures are files beside the page; the page only names them.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/probe/map_runs.h"

namespace check {

// A picture file beside the page, with its size in pixels. `pixels` names the script that
// holds its pixel values for the page's read-out (empty: none, the picture is too large or a
// difference picture, whose colours say nothing a reader asks for).
struct PagePicture {
  std::string file;
  int width = 0;
  int height = 0;
  std::string pixels;
};

// A copy's class as the page shows it: its key (a CSS class: right, shifted, wrong-mirror,
// filtered, wrong, refused, unavailable), its words ("shifted") and what more it is ("1 px too
// high", "= Button2Click").
struct PageClass {
  std::string key;
  std::string words;
  std::string detail;
};

// A pixel of a picture.
struct PagePoint {
  int x = 0;
  int y = 0;
};

// One row of the summary, with its pictures shown below it.
struct PageRow {
  std::string engine;  // "window" for the copies of the window's own buttons
  std::string handler;
  std::string target;
  std::string what;   // the copy in words: "mirrored top to bottom"
  std::string idiom;  // "natural", "recipe"; empty for the window's rows
  std::string idiomName;
  PageClass result;
  // Its copy's verdict, as the run's verdict has it (CopyVerdictOf, EngineReport::copyVerdict):
  // right, mended, failed; unavailable for the row of an engine that cannot run here.
  std::string verdict;
  std::string call;
  std::string message;  // the engine's refusal, or why it is unavailable
  long long compared = 0;
  long long wrong = 0;
  std::optional<PagePicture> expected, actual, diff;
  std::optional<PagePoint> firstWrong;  // where `actual` first differs from `expected`
  // With --probe: the diagnosis line (DiagnosisLine) and the index maps it was read from.
  std::string probe;
  std::optional<ProbePlot> plot;
};

// One picture of the run: its facts (label, value), or why it could not be used.
struct PageSection {
  std::string title;
  std::string error;
  std::optional<PagePicture> source;
  std::vector<std::pair<std::string, std::string>> facts;
  std::vector<PageRow> rows;
  std::vector<std::string> notes;  // "pixman stretched: no call of this engine found ..."
};

struct PageEngine {
  std::string name;
  std::string version;
  std::string format;
  std::string status;  // "available", or why not
};

// The run's verdict as the page opens with it: its word and the exit status.
struct PageVerdict {
  std::string word;  // "right", "mended", "failed", "unusable": RunVerdict's
  int status = 0;
};

// What the run was: the command line, date, machine, engines, verdict.
struct PageRun {
  std::vector<std::pair<std::string, std::string>> facts;
  std::vector<PageEngine> engines;
  std::optional<PageVerdict> verdict;
};

// `text` for an HTML text or attribute value: made safe by MessageLine (its values escaped
// already), and & < > " ' written as references.
std::string HtmlEscaped(std::string_view text);

// What the page's lead line counts: its sections, those not used, and their copies (an
// engine's copy of one pane, whatever rows it took) by verdict: right, mended (no natural row
// is right, a recipe is), failed, unavailable (an engine that cannot run here).
struct PageTally {
  std::size_t sections = 0;
  std::size_t unused = 0;
  std::size_t copies = 0;
  std::map<std::string, int> counts;
  void Add(const PageSection& section);
  std::string Text() const;  // "2 pictures; 9 copies: right 9"
};

// The page's parts made of one piece per section, in this order on the page: the line of many
// pictures' table, the engine x copy matrix, each copy with its pictures, the picture's facts.
enum class PagePart { Overview, Matrix, Copies, Pictures };

// Section `index`'s piece of `part` (Overview's is its line in the table of many pictures).
std::string SectionPart(PagePart part, const PageSection& section, std::size_t index);

// Writes the page through `put`, in order; `parts` writes every section's piece of a part where
// it goes, so that a page of many pictures needs none of them in memory.
using PageWriter = std::function<void(std::string_view)>;
void WritePage(const PageRun& run, const PageTally& tally, const PageWriter& put,
               const std::function<void(PagePart)>& parts);

// The whole page: the verdict and every section's matrix first, then each copy with its
// pictures, then the facts of the pictures and the run.
std::string HtmlPage(const PageRun& run, std::span<const PageSection> sections);

}  // namespace check
