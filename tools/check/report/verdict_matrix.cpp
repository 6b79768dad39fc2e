/*
 * Lays out a picture's verdicts as aligned text tables. A run with explicit calls gets one table
 * of counts by verdict; otherwise the copies are split into blocks of columns, each built by
 * tableOf, measured by widths and written by print. Before anything is written, the blocks are
 * measured with verdicts as words, and if one is too wide they are all printed with marks instead.
 */
#include "check/report/verdict_matrix.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check/base/copies.h"
#include "check/engines/class_words.h"
#include "check/report/wrapped_text.h"

namespace check {

namespace {

constexpr std::size_t kBlock = 4;  // copies a block, so that a row fits the terminal

// A copy's cell: its class and the copy's verdict when it is not right, as a word, or where the
// words do not fit as a mark ("+" mended, "!" failed).
std::string cell(std::string text, Verdict verdict, bool marks) {
  if (verdict == Verdict::Right) return text;
  if (marks) return text + (verdict == Verdict::Mended ? " +" : " !");
  return text + " " + VerdictName(verdict);
}

// The copy's mirror value indexes kShort directly, so the array must keep the order of that
// enumeration and grow with it. A handler without a copy case shows its target alone.
std::string heading(const PaneResult& pane) {
  static constexpr const char* kShort[] = {"straight", "top-bottom", "left-right", "both"};
  const CopyCase* copy = CopyOf(pane.handler);
  return pane.target + " " + (copy != nullptr ? kShort[static_cast<int>(copy->mirror)] : "");
}

struct Table {
  std::vector<std::vector<std::string>> rows;  // the name, a cell a copy, the verdict
};

// Builds the block of panes from `from` up to but not including `to`: a heading row, the window's
// row and a row for each engine. Each row has to - from + 2 cells, so four copies give six;
// widths() and print() index by column and rely on rows of equal length.
Table tableOf(const PictureRun& run, std::size_t from, std::size_t to, bool marks) {
  const std::vector<PaneResult>& panes = run.result->report.panes;
  Table table;
  std::vector<std::string> row{""};
  for (std::size_t i = from; i < to; ++i) row.push_back(heading(panes[i]));
  row.push_back("verdict");
  table.rows.push_back(row);
  row = {"window"};
  for (std::size_t i = from; i < to; ++i) {
    row.push_back(cell(panes[i].right() ? "right" : "wrong",
                       panes[i].right() ? Verdict::Right : Verdict::Failed, marks));
  }
  row.push_back(VerdictShout(run.windowVerdict()));
  table.rows.push_back(row);
  for (const EngineReport& engine : run.engines->engines) {
    row = {engine.name};
    for (std::size_t i = from; i < to; ++i) {
      const EngineRow* natural = engine.naturalRow(panes[i].handler);
      if (!engine.available) {
        // The word stands once, in the first copy's cell, and the others are empty, so that the
        // row keeps its cell count.
        row.push_back(i == from ? "unavailable" : "");
      } else {
        // An engine that ran but has no natural row for this handler still shows its verdict,
        // after "no row".
        row.push_back(cell(natural != nullptr ? ClassText(natural->result) : "no row",
                           engine.copyVerdict(panes[i].handler), marks));
      }
    }
    row.push_back(VerdictShout(engine.verdict()));
    table.rows.push_back(row);
  }
  return table;
}

// Each column as wide as its widest cell and a space; the last one as it is.
std::vector<std::size_t> widths(const Table& table) {
  // Sized by the first row, so no later row may have more cells than the heading.
  std::vector<std::size_t> widest(table.rows.front().size(), 0);
  for (const auto& row : table.rows) {
    for (std::size_t c = 0; c + 1 < row.size(); ++c) {
      // An unavailable engine's word may run over the cells it stands for.
      if (row[c] != "unavailable") widest[c] = std::max(widest[c], row[c].size() + 1);
    }
  }
  // A fixed width of 8 for the verdict column, whatever it holds, so that total() counts it the
  // same way in each table.
  widest.back() = std::string("UNUSABLE").size();
  return widest;
}

std::size_t total(const std::vector<std::size_t>& widths) {
  std::size_t sum = 0;
  for (const std::size_t w : widths) sum += w;
  return sum;
}

// `column` adds up the planned widths while the line may already be longer, so a cell that runs
// over delays the next ones only until the plan catches up. With widths 8, 6, 6, 6, "unavailable"
// starts at 8 and ends at 19; the next cells start at 20, 21 and then 26, which is back in its
// column.
void print(std::ostream& out, const Table& table, const std::vector<std::size_t>& widths) {
  for (const auto& row : table.rows) {
    std::string line;
    std::size_t column = 0;  // where the next cell starts
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      column += widths[c];
      if (c + 1 < row.size()) line.resize(std::max(line.size() + 1, column), ' ');
    }
    out << line << '\n';
  }
}

// With calls, a column a call would not fit; each row counts its copies by verdict instead.
std::vector<std::string> countRow(std::string name, const std::vector<Verdict>& verdicts,
                                  Verdict verdict) {
  std::vector<std::string> row{std::move(name)};
  // The order must match callsTable's heading. Verdicts of right, right, mended, failed give "2",
  // "1", "1"; a verdict outside these three is counted in no column.
  for (const Verdict v : {Verdict::Right, Verdict::Mended, Verdict::Failed}) {
    row.push_back(std::to_string(std::count(verdicts.begin(), verdicts.end(), v)));
  }
  row.push_back(VerdictShout(verdict));
  return row;
}

// The window's row counts panes and an engine's row counts calls, so the sums of two rows may
// differ.
Table callsTable(const PictureRun& run) {
  Table table;
  table.rows.push_back({"", "right", "mended", "failed", "verdict"});
  std::vector<Verdict> window;
  for (const PaneResult& pane : run.result->report.panes) {
    window.push_back(pane.right() ? Verdict::Right : Verdict::Failed);
  }
  table.rows.push_back(countRow("window", window, run.windowVerdict()));
  for (const EngineReport& engine : run.engines->engines) {
    if (!engine.available) {
      // Five cells, as in the heading, with the word standing in for the three counts.
      table.rows.push_back({engine.name, "unavailable", "", "", VerdictShout(engine.verdict())});
      continue;
    }
    std::vector<Verdict> calls;
    for (const auto& call : run.engines->calls) calls.push_back(engine.copyVerdict(call.first));
    table.rows.push_back(countRow(engine.name, calls, engine.verdict()));
  }
  return table;
}

void printCallsMatrix(std::ostream& out, const PictureRun& run) {
  out << "\nmatrix: the window's copies and each engine's calls by verdict; mended: a recipe is "
         "right;\n        failed: no call is\n";
  const Table table = callsTable(run);
  print(out, table, widths(table));
}

}  // namespace

void PrintVerdictMatrix(std::ostream& out, const PictureRun& run) {
  if (!run.result || !run.engines) return;
  if (!run.engines->calls.empty()) return printCallsMatrix(out, run);
  const std::size_t count = run.result->report.panes.size();
  // The choice holds for the whole matrix, as the key is printed once above the blocks: the first
  // block wider than the terminal ends the search and turns marks on for all of them.
  bool marks = false;
  for (std::size_t from = 0; from < count && !marks; from += kBlock) {
    marks = total(widths(tableOf(run, from, std::min(count, from + kBlock), false))) >
            static_cast<std::size_t>(kTerminalColumns);
  }
  out << "\nmatrix: the natural idiom's class of each copy; "
      << (marks ? "+: mended by a recipe; !: failed, no call is right\n"
                : "mended: a recipe is right; failed: no call is\n");
  // Ten panes print as blocks 0-3, 4-7 and 8-9, the last cut short by std::min. Each block gets
  // its own widths, so columns need not line up from one block to the next.
  for (std::size_t from = 0; from < count; from += kBlock) {
    if (from > 0) out << '\n';
    const Table table = tableOf(run, from, std::min(count, from + kBlock), marks);
    print(out, table, widths(table));
  }
}

}  // namespace check
