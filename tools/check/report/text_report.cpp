/*
 * Prints one run as plain text: the source and pane size, a table with a row for each pane, then
 * the two whole-window checks and the window's verdict. The header and the rows are formatted
 * separately, so they line up only while both use the same column widths.
 */
#include "check/report/text_report.h"

#include "check/base/copies.h"
#include "check/base/printable.h"
#include "check/base/verdict.h"

#include <cstdio>
#include <string>

namespace check {

namespace {

const char* verdictOf(const PaneResult& pane) {
  return VerdictShout(pane.right() ? Verdict::Right : Verdict::Failed);
}

// Cells longer than their column push the rest of the row to the right rather than being cut. A
// handler that CopyOf finds no case for leaves the last cell empty.
std::string line(const PaneResult& pane) {
  const std::string size = std::to_string(pane.width) + " x " + std::to_string(pane.height);
  const CopyCase* copy = CopyOf(pane.handler);
  char text[160];
  std::snprintf(text, sizeof text, "%-14s %-8s %-12s %10lld %8lld  %-7s %s", pane.handler.c_str(),
                pane.target.c_str(), size.c_str(), pane.compared, pane.wrong, verdictOf(pane),
                copy != nullptr ? CopyDoes(*copy).c_str() : "");
  std::string out = text;
  // Added after the fixed buffer, which snprintf cuts at 159 characters, so that a long problem is
  // still printed whole.
  if (!pane.problem.empty()) out += " (" + pane.problem + ")";
  return out;
}

// The capitals make a failed check stand out among the lower-case lines.
const char* yesNo(bool value) {
  return value ? "yes" : "NO";
}

}  // namespace

void PrintTextReport(std::ostream& out, const RunResult& result) {
  const SourceInfo& source = result.source;
  out << "source: " << (source.file.empty() ? "the stored picture" : OneLine(source.file)) << ", "
      << source.width << " x " << source.height << ", " << FormatName(source.format) << ", "
      << (source.compression.empty() ? "" : source.compression + ", ")
      << (source.topDown ? "top-down" : "bottom-up") << '\n';
  out << "panes: " << result.pane.width << " x " << result.pane.height << "\n\n";
  char header[128];
  // The widths 14, 8, 12, 10, 8 and 7 must stay those of line().
  std::snprintf(header, sizeof header, "%-14s %-8s %-12s %10s %8s  %-7s %s", "handler", "target",
                "size", "compared", "wrong", "verdict", "copy");
  out << header << '\n';
  for (const PaneResult& pane : result.report.panes) out << line(pane) << '\n';
  out << "source pane unchanged: " << yesNo(result.report.sourceUnchanged) << '\n';
  out << "second round of clicks changes nothing: " << yesNo(result.report.secondRoundUnchanged)
      << '\n';
  out << "window: " << VerdictShout(result.right() ? Verdict::Right : Verdict::Failed) << '\n';
}

}  // namespace check
