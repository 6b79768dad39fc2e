#include "check/report/verdict_matrix.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check/base/copies.h"
#include "check/engines/class_words.h"

namespace check {

namespace {

constexpr int kName = 8;
constexpr int kCell = 21;  // 20 and a space: four cells, the name and the verdict in 100

std::string padded(std::string text, int width) {
  if (static_cast<int>(text.size()) >= width) text.resize(static_cast<std::size_t>(width - 1));
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

std::string heading(const PaneResult& pane) {
  static constexpr const char* kShort[] = {"straight", "top-bottom", "left-right", "both"};
  const CopyCase* copy = CopyOf(pane.handler);
  return pane.target + " " + (copy != nullptr ? kShort[static_cast<int>(copy->mirror)] : "");
}

std::string withVerdict(std::string text, Verdict verdict) {
  return verdict == Verdict::Right ? text : text + " " + VerdictName(verdict);
}

std::string engineCell(const EngineReport& engine, const std::string& handler) {
  const EngineRow* row = engine.naturalRow(handler);
  if (row == nullptr) return VerdictName(Verdict::Failed);
  return withVerdict(ClassText(row->result), engine.copyVerdict(handler));
}

std::string windowCell(const PaneResult& pane) {
  return pane.right() ? "right" : "wrong failed";
}

void printBlock(std::ostream& out, const PictureRun& run, std::size_t from, std::size_t to) {
  const std::vector<PaneResult>& panes = run.result->report.panes;
  std::string line = padded("", kName);
  for (std::size_t i = from; i < to; ++i) line += padded(heading(panes[i]), kCell);
  out << line << "verdict\n";
  line = padded("window", kName);
  for (std::size_t i = from; i < to; ++i) line += padded(windowCell(panes[i]), kCell);
  out << line << VerdictShout(run.windowVerdict()) << '\n';
  for (const EngineReport& engine : run.engines->engines) {
    line = padded(engine.name, kName);
    if (!engine.available) {
      line += padded("unavailable", kCell * static_cast<int>(to - from));
    } else {
      for (std::size_t i = from; i < to; ++i) {
        line += padded(engineCell(engine, panes[i].handler), kCell);
      }
    }
    out << line << VerdictShout(engine.verdict()) << '\n';
  }
}

}  // namespace

void PrintVerdictMatrix(std::ostream& out, const PictureRun& run) {
  if (!run.result || !run.engines) return;
  out << "\nmatrix: the natural idiom's class of each copy; mended: a recipe is right; failed: "
         "no call is\n";
  const std::size_t count = run.result->report.panes.size();
  constexpr std::size_t kBlock = 4;
  for (std::size_t from = 0; from < count; from += kBlock) {
    if (from > 0) out << '\n';
    printBlock(out, run, from, std::min(count, from + kBlock));
  }
}

}  // namespace check
