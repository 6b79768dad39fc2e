/*
 * Turns engine results into a text matrix, a short engine list and JSON. The matrix goes from
 * engine to copy to row: PrintEngineMatrix first scans for time ratios, since one ratio anywhere
 * adds the time columns to the whole table, then prints each available engine's copies by handler.
 * A string handed down through printCopy and printRow to printCall remembers the shader source
 * last printed, so it must start empty for each engine. EngineJson walks the same rows on its own
 * and also writes fields that the table leaves out.
 */
#include "check/report/engine_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "check/base/copies.h"
#include "check/base/stretch_modes.h"
#include "check/engines/class_words.h"
#include "check/report/wrapped_text.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;

// "-" for a step the engine cannot take apart; a copy timed whole is marked "*".
std::string ratioText(const std::optional<double>& ratio, bool whole = false) {
  // A ratio of 1.5 gives "1.50", or "1.50*" when the copy was timed whole.
  if (!ratio) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%s", *ratio, whole ? "*" : "");
  return text;
}

void printTimes(std::ostream& out, const EngineRow& row) {
  char text[64];
  if (!row.ratios) {
    // A row without ratios still fills the three columns with blanks, 21 characters in all, the
    // same as the header's time part.
    std::snprintf(text, sizeof text, " %6s %6s %6s", "", "", "");
  } else {
    const CopyTimes& r = *row.ratios;
    // The temporary strings live until the end of this whole statement, so their c_str pointers
    // stay valid during the formatting.
    std::snprintf(text, sizeof text, " %6s %6s %6s", ratioText(r.copy, !r.alone).c_str(),
                  ratioText(r.upload).c_str(), ratioText(r.read).c_str());
  }
  out << text;
}

// Where a row's details (the shift in words, the call, a message) start, under its class.
constexpr int kDetail = 13;

// A call or the checker's own note wraps within the terminal's width; a message from outside
// stays one line, as it is grepped for.
void printDetail(std::ostream& out, const std::string& text, bool wrap = false) {
  if (text.empty()) return;
  const std::string line = std::string(kDetail, ' ') + text;
  out << (wrap ? Wrapped(line, kDetail) : line + '\n');
}

// A call's first line wrapped; the lines after it (a shader's source) as they are, indented,
// so that they paste, the first time the engine's rows show them (`shown` the ones shown).
void printCall(std::ostream& out, const std::string& call, std::string& shown) {
  // Without a line break end is npos, and substr(0, end) below is then the whole call.
  const std::size_t end = call.find('\n');
  printDetail(out, call.substr(0, end), true);
  if (end == std::string::npos) return;
  // The comparison takes in everything from the first line break on, so two calls that differ only
  // in their first line count as having the same source.
  if (call.compare(end, std::string::npos, shown) == 0) {
    printDetail(out, "(the shader's source as above)");
    return;
  }
  // Only the latest source is remembered: for sources A, B, A in turn, the third is printed in
  // full again.
  shown = call.substr(end);
  // from stands on a line break and the line begins one after it. For "a\nb\n" it starts at 1,
  // prints "b", then moves to 3, where nothing follows and the loop ends. Without the check for
  // the last line's end, an indented blank line would follow.
  for (std::size_t from = end; from != std::string::npos && from < call.size();) {
    const std::size_t next = call.find('\n', from + 1);
    if (next == std::string::npos && from + 1 == call.size()) break;  // the last line's end
    const std::string line =
        call.substr(from + 1, next == std::string::npos ? next : next - from - 1);
    out << std::string(kDetail, ' ') << line << '\n';
    from = next;
  }
}

void printRow(std::ostream& out, const EngineRow& row, bool timed, bool verbose,
              std::string& shown) {
  char text[128];
  // The widths 8, 26, 9 and 8 are repeated in PrintEngineMatrix's header; change both together or
  // the columns no longer line up.
  std::snprintf(text, sizeof text, "    %-8s %-26s %9lld %8lld", row.recipe ? "recipe" : "natural",
                ClassText(row.result).c_str(), row.result.compared, row.result.wrong);
  out << text;
  if (timed) printTimes(out, row);
  out << '\n';
  const Classification& c = row.result;
  if (c.copyClass == CopyClass::Shifted) {
    printDetail(out, ShiftWords(c.dx, c.dy) + "; the uncovered strip " + StripWords(c.strip));
  }
  printDetail(out, c.why);
  // A recipe's call is shown in any case, a natural row's only with verbose.
  if (row.recipe || verbose) printCall(out, row.call, shown);
  printDetail(out, row.note());
  // With --probe, what the probe says of a row that is not right there.
  if (row.diagnosis && row.diagnosis->kind != DiagnosisKind::Right) {
    printDetail(out, "probe: " + DiagnosisLine(*row.diagnosis), true);
  }
}

void printHeader(std::ostream& out, const EngineReport& engine) {
  std::string line = engine.name + ": " + VerdictShout(engine.verdict()) + "; " +
                     (engine.version.empty() ? "version unknown" : engine.version);
  if (!engine.format.empty()) line += "; source " + engine.format;
  out << Wrapped(line, 4);
}

// The first row of this handler that carries a solved text decides; the result starts with "; "
// because it is appended to the unsolved note.
std::string solvedNote(const EngineReport& engine, const std::string& handler) {
  for (const EngineRow& row : engine.rows) {
    if (row.handler != handler || row.solved.empty()) continue;
    return "; solved: " + row.solved + (row.solvedReason.empty() ? "" : ", " + row.solvedReason);
  }
  return "";
}

// A copy's heading and its rows.
void printCopy(std::ostream& out, const EngineReport& engine, const std::string& handler,
               bool timed, bool verbose, std::string& shown) {
  const Verdict verdict = engine.copyVerdict(handler);
  out << "  " << CopyTitle(handler) << ": " << VerdictShout(verdict) << '\n';
  for (const EngineRow& row : engine.rows) {
    if (row.handler == handler) printRow(out, row, timed, verbose, shown);
  }
  // A row that failed says why already.
  const EngineRow* row = engine.naturalRow(handler);
  // The note is for a copy that failed as a whole while its natural row ran and merely came out
  // wrong, or is absent.
  if (verdict == Verdict::Failed &&
      (row == nullptr || row->result.copyClass != CopyClass::Failed)) {
    printDetail(out, engine.unsolvedNote(handler) + solvedNote(engine, handler), true);
  }
}

// True as soon as a single row has ratios; rows without them are then padded by printTimes.
bool timed(const EngineMatrix& matrix) {
  for (const EngineReport& engine : matrix.engines) {
    for (const EngineRow& row : engine.rows) {
      if (row.ratios) return true;
    }
  }
  return false;
}

// --call's or --calls' call: its name (null without one), its text, its rectangles and the
// mode it ran in.
json callJson(const StretchCall& call) {
  const auto rect = [](std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return json{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
  };
  return json{{"name", call.name.empty() ? json(nullptr) : json(call.name)},
              {"text", call.Text()},
              {"destination", rect(call.destX, call.destY, call.destWidth, call.destHeight)},
              {"source", rect(call.sourceX, call.sourceY, call.sourceWidth, call.sourceHeight)},
              {"mode", call.mode ? json(StretchModeName(*call.mode)) : json(nullptr)}};
}

// At most this many mismatches of each axis in a row's JSON; their count is there too.
constexpr std::size_t kListedMismatches = 64;

json mismatchesJson(const std::vector<Mismatch>& found) {
  json list = json::array();
  // kNoSource marks a position that has no source pixel, and becomes null so that it cannot be
  // read as a coordinate.
  const auto source = [](int s) { return s == kNoSource ? json(nullptr) : json(s); };
  // With 100 mismatches 64 are listed, while diagnosisJson still gives 100 as the count, so a
  // reader can tell that the list was cut.
  for (std::size_t k = 0; k < std::min(found.size(), kListedMismatches); ++k) {
    list.push_back({{"dest", found[k].dest},
                    {"engine", source(found[k].engine)},
                    {"platform", source(found[k].platform)}});
  }
  return list;
}

json diagnosisJson(const Diagnosis& d) {
  const auto orNone = [](const std::string& text) {
    return text.empty() ? json(nullptr) : json(text);
  };
  return {{"kind", DiagnosisKindName(d.kind)},
          {"line", DiagnosisLine(d)},
          {"dx", d.dx},
          {"dy", d.dy},
          {"mismatching_columns", d.columns.size()},
          {"mismatching_rows", d.rows.size()},
          {"columns", mismatchesJson(d.columns)},
          {"rows", mismatchesJson(d.rows)},
          {"pattern", orNone(d.pattern)},
          {"edge", orNone(d.edge)},
          {"coverage", orNone(d.coverage)}};
}

json orNull(const std::optional<double>& value) {
  return value ? json(*value) : json(nullptr);
}

// The medians in seconds (null for a step the engine cannot take apart) and the copy's ratio.
void addTimes(json& item, const CopyTimes& times, const CopyTimes& ratios) {
  item["upload_seconds"] = orNull(times.upload);
  item["copy_seconds"] = times.copy;
  item["read_back_seconds"] = orNull(times.read);
  item["copy_alone"] = times.alone;
  item["time_ratio"] = ratios.copy;
}

std::string copyDoes(const std::string& handler) {
  // A handler that CopyOf does not know gives an empty text here and an empty target in
  // copiesJson, not an error.
  const CopyCase* copy = CopyOf(handler);
  return copy != nullptr ? CopyDoes(*copy) : std::string();
}

// Each copy once: what it does and its verdict.
json copiesJson(const EngineReport& engine) {
  json copies = json::array();
  for (const std::string& handler : engine.handlers()) {
    const CopyCase* copy = CopyOf(handler);
    copies.push_back({{"handler", handler},
                      {"target", copy != nullptr ? copy->target : ""},
                      {"does", copyDoes(handler)},
                      {"verdict", VerdictName(engine.copyVerdict(handler))}});
  }
  return copies;
}

}  // namespace

void PrintEngineMatrix(std::ostream& out, const EngineMatrix& matrix, bool verbose) {
  const bool withTime = timed(matrix);
  out << "\nengines: the same copies through each drawing engine, judged by the platform's "
         "rule\n";
  char header[128];
  // The time part is 21 characters wide, matching the three columns of " %6s" in printTimes.
  std::snprintf(header, sizeof header, "    %-8s %-26s %9s %8s%s", "idiom", "class", "compared",
                "wrong", withTime ? "   time upload   read" : "");
  for (const EngineReport& engine : matrix.engines) {
    if (!engine.available) {
      out << engine.name << ": unavailable: " << engine.reason << '\n';
      // An unavailable engine gets its reason on one line and no table.
      continue;
    }
    printHeader(out, engine);
    out << header << '\n';
    // Declared inside the loop so that every engine's section shows the source in full at least
    // once before referring back to it.
    std::string shown;  // the shader's source, once an engine
    for (const std::string& handler : engine.handlers()) {
      printCopy(out, engine, handler, withTime, verbose, shown);
    }
    if (!engine.stopped.empty()) out << "  stopped: " << engine.stopped << '\n';
  }
  if (withTime) {
    out << Wrapped(
               "time: the median of each copy alone; upload: of the picture into the engine and "
               "the destination made white; read: of the result into 32-bit rows; each over gdi's "
               "copy alone of the same case in this run (lower is faster)",
               0)
        << "-: a step the engine does inside its copy; *: a copy timed whole (no steps)\n";
  }
}

void PrintEngineList(std::ostream& out, const std::vector<EngineReport>& engines) {
  std::size_t width = 8;  // the names in one column, however long a device's
  // At least one more than the longest name, so the padding count below stays positive: a name of
  // 12 characters makes the column 13 wide.
  for (const EngineReport& engine : engines) width = std::max(width, engine.name.size() + 1);
  for (const EngineReport& engine : engines) {
    out << engine.name << std::string(width - engine.name.size(), ' ')
        << (engine.available ? "available    " : "unavailable  ");
    // Version, format and reason are joined by "; " only where something stands before them, so an
    // engine without a version starts directly with "source " or its reason.
    std::string text = engine.version;
    if (!engine.format.empty()) text += (text.empty() ? "source " : "; source ") + engine.format;
    if (!engine.available) text += (text.empty() ? "" : "; ") + engine.reason;
    out << text << '\n';
  }
}

json EngineJson(const std::vector<EngineReport>& engines) {
  json out = json::array();
  for (const EngineReport& engine : engines) {
    json rows = json::array();
    for (const EngineRow& row : engine.rows) {
      // These keys are in every row, whereas those added below are left out when they do not
      // apply. dx and dy are written for any class, the shift in words only for a shifted copy.
      json item{{"handler", row.handler},
                {"target", row.target},
                {"does", copyDoes(row.handler)},
                {"idiom", row.recipe ? "recipe" : "natural"},
                {"call", row.call},
                {"class", CopyClassName(row.result.copyClass)},
                {"dx", row.result.dx},
                {"dy", row.result.dy},
                {"compared", row.result.compared},
                {"wrong", row.result.wrong}};
      if (row.stretchCall) item["stretchblt"] = callJson(*row.stretchCall);
      if (row.result.copyClass == CopyClass::Shifted) {
        item["shift"] = ShiftWords(row.result.dx, row.result.dy);
        item["strip"] = StripFillName(row.result.strip);
      }
      if (!row.result.why.empty()) item["why"] = row.result.why;
      if (!row.result.equals.empty()) item["equals"] = row.result.equals;
      if (!row.message.empty()) item["message"] = row.message;
      // Both are needed: the seconds come from times and time_ratio from ratios, so a row with
      // only one of them gets no time keys.
      if (row.times && row.ratios) addTimes(item, *row.times, *row.ratios);
      if (row.diagnosis) item["diagnosis"] = diagnosisJson(*row.diagnosis);
      if (!row.solved.empty()) {
        item["recipe"] = {
            {"call", row.recipe || row.result.copyClass == CopyClass::Right ? json(row.call)
                                                                            : json(nullptr)},
            {"solved", row.solved},
            {"reason", row.solvedReason.empty() ? json(nullptr) : json(row.solvedReason)}};
      }
      rows.push_back(std::move(item));
    }
    json unsolved = json::array();
    for (const std::string& handler : engine.unsolved) unsolved.push_back(handler);
    json item{{"name", engine.name},
              {"version", engine.version},
              {"available", engine.available},
              {"reason", engine.available ? json(nullptr) : json(engine.reason)},
              {"format", engine.format},
              {"rows", std::move(rows)},
              {"unsolved", std::move(unsolved)},
              {"copies", copiesJson(engine)},
              {"verdict", VerdictName(engine.verdict())}};
    // Present only for an engine that stopped, so the key itself tells the reader that this
    // happened.
    if (!engine.stopped.empty()) item["stopped"] = engine.stopped;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace check
