/*
 * Turns each picture's run into suites of testcases and those into JUnit XML. Add builds the
 * suites in memory, adds their counts to the running totals and appends their XML to a spill file;
 * WriteTo then writes the opening tag with the totals, copies the spilled suites after it and
 * closes with the run's verdict. The totals stand in the first tag, so WriteTo must come after the
 * last Add. Text from the run is escaped only in the write functions and Add, so the builders
 * handle plain text.
 */
#include "check/report/junit_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "check/base/copies.h"
#include "check/base/printable.h"
#include "check/engines/class_words.h"
#include "check/report/engine_report.h"

namespace check {

namespace {

// One testcase as it is written.
struct Case {
  // Sets the name alone: a case counts as passed until a builder changes its kind.
  explicit Case(std::string caseName) : name(std::move(caseName)) {}
  std::string name;
  // Empty means that no time attribute is written, which differs from a time of 0.
  std::optional<double> seconds;
  // Picks the element writeCase puts in the testcase; type is written for kFailure only.
  enum class Kind { kPassed, kFailure, kError, kSkipped } kind = Kind::kPassed;
  std::string type;     // the failure's class
  std::string message;  // the failure's, error's or skip's
  std::string output;   // <system-out>, when not empty
};

// Filled by brace lists in member order (name, seconds, cases, properties), so reordering the
// members breaks the builders below.
struct Suite {
  std::string name;
  double seconds = 0;
  std::vector<Case> cases;
  std::vector<std::pair<std::string, std::string>> properties;  // the verdicts it belongs to
  int count(Case::Kind kind) const {
    return static_cast<int>(std::count_if(cases.begin(), cases.end(),
                                          [kind](const Case& c) { return c.kind == kind; }));
  }
};

// Fixed notation to the microsecond, never an exponent: 0.00125 gives "0.001250".
std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

std::string counts(long long wrong, long long compared) {
  return std::to_string(wrong) + " of " + std::to_string(compared) + " pixels wrong";
}

// The copy in words first: "Button2Click -> Image3, mirrored top to bottom: ".
std::string titled(const std::string& handler, const std::string& text) {
  return CopyTitle(handler) + ": " + text;
}

// Reads run.result without a check; suitesOf calls this only when there is one.
Suite windowSuite(const PictureRun& run) {
  Suite suite{run.name() + " / window", run.seconds, {}, {}};
  for (const PaneResult& pane : run.result->report.panes) {
    Case c(pane.handler + " " + pane.target);
    // The problem goes first, so a pane that has one reports its reason and not its pixel counts.
    if (!pane.problem.empty()) {
      c.kind = Case::Kind::kFailure;
      c.type = "wrong";
      c.message = titled(pane.handler, MessageLine(pane.problem));
    } else if (!pane.right()) {
      c.kind = Case::Kind::kFailure;
      c.type = "wrong";
      c.message = titled(pane.handler, "wrong: " + counts(pane.wrong, pane.compared));
    }
    suite.cases.push_back(std::move(c));
  }
  suite.properties.push_back({"verdict", VerdictName(run.windowVerdict())});
  return suite;
}

// With --probe, what the probe says of the row, as the text's "probe: " line says it.
std::string probed(const EngineRow& row) {
  // The separator is part of the result, so a row without a diagnosis adds nothing to the message
  // it is joined to.
  return row.diagnosis ? "; probe: " + MessageLine(DiagnosisLine(*row.diagnosis)) : "";
}

// The engine's verdict on one copy: right when any row of it is, else its first natural row's.
Case engineCase(const EngineReport& engine, const std::string& handler, const std::string& target) {
  // One pass over the engine's rows lists every row of the copy in the output and remembers two:
  // the first of them and the first that is right.
  Case c(handler + " " + target);
  const EngineRow* first = nullptr;
  const EngineRow* right = nullptr;
  for (const EngineRow& row : engine.rows) {
    // Rows are matched by handler alone; the target serves only for the testcase's name.
    if (row.handler != handler) continue;
    // Takes the earliest row, natural or recipe, so the failure tells of a natural row only as
    // long as the engine lists those before its recipes.
    if (first == nullptr) first = &row;
    if (right == nullptr && row.result.copyClass == CopyClass::Right) right = &row;
    // One line per row. The call is cut at its first line break; when it has none, find gives npos
    // and substr keeps the whole text.
    c.output += std::string(row.recipe ? "recipe " : "natural ") + ClassSentence(row.result) +
                " (" + counts(row.result.wrong, row.result.compared) +
                "): " + MessageLine(row.call.substr(0, row.call.find('\n'))) +
                (row.message.empty() ? "" : " (" + MessageLine(row.note()) + ")") + probed(row) +
                "\n";
  }
  // The time comes from the row that settles the result: the right one if there is one, else the
  // first.
  const EngineRow* decides = right != nullptr ? right : first;
  if (decides != nullptr && decides->times) c.seconds = decides->times->copy;
  // The heading goes before the lines gathered above, so it is added after the loop. It also means
  // the output is never empty, and a passed engine case still gets its system-out.
  c.output = titled(handler, std::string("verdict ") + VerdictName(engine.copyVerdict(handler))) +
             "\n" + c.output;
  // A right recipe is enough to pass, since right is set from any row; the verdict's own word is
  // in the output's heading.
  if (right == nullptr) {
    c.kind = Case::Kind::kFailure;
    // With no row for the copy there is no class to name, so the type falls back to "wrong" and
    // the message says that the row is absent.
    c.type = first != nullptr ? CopyClassName(first->result.copyClass) : "wrong";
    c.message =
        titled(handler, first != nullptr ? ClassSentence(first->result) + ": " +
                                               counts(first->result.wrong, first->result.compared) +
                                               probed(*first)
                                         : "no row of this copy");
  }
  return c;
}

// The engines' copies: the window's, or with --call and --calls the calls.
std::vector<std::pair<std::string, std::string>> copiesOf(const PictureRun& run) {
  // Calls replace the window's panes, they are not added to them. Needs run.engines, which holds
  // as suitesOf gets here only from its loop over the engines.
  if (!run.engines->calls.empty()) return run.engines->calls;
  std::vector<std::pair<std::string, std::string>> copies;
  for (const PaneResult& pane : run.result->report.panes) {
    copies.emplace_back(pane.handler, pane.target);
  }
  return copies;
}

// An engine that is not available still gets a testcase per copy, so with 8 copies a named one
// counts 8 errors and an unnamed one 8 skips.
Suite engineSuite(const PictureRun& run, const EngineReport& engine) {
  Suite suite{run.name() + " / " + engine.name, engine.seconds, {}, {}};
  suite.properties.push_back({"verdict", VerdictName(engine.verdict())});
  for (const auto& [handler, target] : copiesOf(run)) {
    if (engine.available) {
      suite.cases.push_back(engineCase(engine, handler, target));
      continue;
    }
    Case c(handler + " " + target);
    c.kind = engine.named ? Case::Kind::kError : Case::Kind::kSkipped;
    c.message = "unavailable: " + MessageLine(engine.reason);
    suite.cases.push_back(std::move(c));
  }
  // An engine that stopped answering fails even where its rows so far are right.
  if (engine.available && !engine.stopped.empty()) {
    // Comes on top of the copies' own cases: 8 copies and a stop make 9 tests, at least one of
    // them an error.
    Case c("rounds");
    c.kind = Case::Kind::kError;
    c.message = "stopped: " + OneLine(engine.stopped);
    suite.cases.push_back(std::move(c));
  }
  return suite;
}

// The early return guards the rest: windowSuite and copiesOf both read run.result.
std::vector<Suite> suitesOf(const PictureRun& run) {
  if (!run.result) {
    Case c("picture");
    c.kind = Case::Kind::kError;
    c.message = run.problem;
    return {Suite{run.name(), 0, {std::move(c)}, {}}};
  }
  std::vector<Suite> suites{windowSuite(run)};
  if (run.engines) {
    for (const EngineReport& engine : run.engines->engines) {
      suites.push_back(engineSuite(run, engine));
    }
  }
  return suites;
}

using Totals = JunitReport::Totals;

// Passed cases have no count of their own; they are tests less the other three. The time is the
// suite's, not a sum over its cases, many of which may have none.
Totals totalsOf(const Suite& suite) {
  return {.tests = static_cast<int>(suite.cases.size()),
          .failures = suite.count(Case::Kind::kFailure),
          .errors = suite.count(Case::Kind::kError),
          .skipped = suite.count(Case::Kind::kSkipped),
          .seconds = suite.seconds};
}

void add(Totals& sum, const Totals& part) {
  sum.tests += part.tests;
  sum.failures += part.failures;
  sum.errors += part.errors;
  sum.skipped += part.skipped;
  sum.seconds += part.seconds;
}

// Starts with a space, so it can follow a tag's name or another attribute directly.
std::string attributes(const Totals& totals) {
  return " tests=\"" + std::to_string(totals.tests) + "\" failures=\"" +
         std::to_string(totals.failures) + "\" errors=\"" + std::to_string(totals.errors) +
         "\" skipped=\"" + std::to_string(totals.skipped) + "\" time=\"" + seconds(totals.seconds) +
         "\"";
}

void writeCase(std::string& xml, const Suite& suite, const Case& c) {
  xml += "    <testcase classname=\"" + MarkupEscaped(suite.name) + "\" name=\"" +
         MarkupEscaped(c.name) + "\"";
  if (c.seconds) xml += " time=\"" + seconds(*c.seconds) + "\"";
  // Only a passed case with nothing to say is closed at once; a passed one with output goes on,
  // through the empty branch of the switch, to its system-out.
  if (c.kind == Case::Kind::kPassed && c.output.empty()) {
    xml += "/>\n";
    return;
  }
  xml += ">\n";
  const std::string message = "message=\"" + MarkupEscaped(c.message) + "\"";
  switch (c.kind) {
    case Case::Kind::kPassed:
      break;
    case Case::Kind::kFailure:
      xml += "      <failure type=\"" + MarkupEscaped(c.type) + "\" " + message + "/>\n";
      break;
    case Case::Kind::kError:
      xml += "      <error " + message + "/>\n";
      break;
    case Case::Kind::kSkipped:
      xml += "      <skipped " + message + "/>\n";
      break;
  }
  // Comes after the failure, error or skip, the order JUnit's usual schema gives a testcase's
  // children.
  if (!c.output.empty()) xml += "      <system-out>" + MarkupEscaped(c.output) + "</system-out>\n";
  xml += "    </testcase>\n";
}

// Add calls this before the suite's testcases, where JUnit readers expect the properties.
void writeProperties(std::string& xml, const std::vector<std::pair<std::string, std::string>>& of) {
  xml += "    <properties>\n";
  for (const auto& [name, value] : of) {
    xml += "      <property name=\"" + MarkupEscaped(name) + "\" value=\"" + MarkupEscaped(value) +
           "\"/>\n";
  }
  xml += "    </properties>\n";
}

void put(std::FILE* out, std::string_view text) {
  // A short count is the sign of failure; errno is read at once, before another call can change
  // it. This neither flushes nor closes the stream.
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
    throw std::runtime_error(std::strerror(errno));
  }
}

}  // namespace

void JunitReport::Add(const PictureRun& run) {
  std::string xml;
  for (Suite& suite : suitesOf(run)) {
    const Totals totals = totalsOf(suite);
    add(totals_, totals);
    xml += "  <testsuite name=\"" + MarkupEscaped(suite.name) + "\"" + attributes(totals) + ">\n";
    // Added here and not in the builders, so that every suite has it, the lone error suite of an
    // unusable picture too.
    suite.properties.push_back({"picture verdict", VerdictName(run.verdict())});
    writeProperties(xml, suite.properties);
    for (const Case& c : suite.cases) writeCase(xml, suite, c);
    xml += "  </testsuite>\n";
  }
  // Made on first use, so a run with no picture creates no file and WriteTo finds the pointer
  // null.
  if (!suites_) suites_ = std::make_unique<SpillFile>(folder_);
  suites_->Append(xml);
}

void JunitReport::WriteTo(std::FILE* out, const RunVerdict& verdict) {
  put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"stretchblt-check\"" +
               attributes(totals_) + ">\n");
  if (suites_) suites_->CopyTo(out);
  // The run's verdict, known once every picture's suites are out, in a suite of no testcase.
  std::string xml = "  <testsuite name=\"verdict\"" + attributes({}) + ">\n";
  // These are properties and not testcases, so this suite leaves the totals already written in the
  // opening tag correct.
  writeProperties(xml, {{"run verdict", VerdictName(verdict.verdict)},
                        {"exit status", std::to_string(verdict.status())}});
  put(out, xml + "  </testsuite>\n</testsuites>\n");
}

}  // namespace check
