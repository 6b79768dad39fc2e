/*
 * Renders finished picture runs as text or as JSON. In the text each run gets its own block, a
 * batch gets a summary, and the caller's lines come just before the final verdict. In the JSON a
 * lone run's members go straight into the top object, while a batch's objects are dumped one at a
 * time into the place of an empty array in an already dumped frame. Both forms build the saved
 * paths with the same helper, so they name the same files.
 */
#include "check/report/pictures_report.h"

#include <algorithm>
#include <cstdio>

#include "check/base/printable.h"
#include "check/reference/stretch_reference.h"
#include "check/report/engine_report.h"
#include "check/report/json_report.h"
#include "check/report/text_report.h"
#include "check/report/verdict_matrix.h"
#include "check/report/wrapped_text.h"
#include "check/run/run_verdict.h"
#include "check/window/stretch_check.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Rebuilds the paths from the run's output names without looking at the disk; a null saveDir gives
// an empty list, so callers may loop over it unconditionally.
std::vector<fs::path> savedPaths(const PictureRun& run, const fs::path* saveDir) {
  std::vector<fs::path> paths;
  if (saveDir == nullptr) return paths;
  const fs::path folder = run.folder.empty() ? *saveDir : *saveDir / run.folder;
  for (const std::string& name : run.outputs) paths.push_back(folder / name);
  return paths;
}

std::string fileName(const PictureRun& run) {
  return run.file ? run.file->string() : std::string();
}

void printOne(std::ostream& out, const PictureRun& run, const Options& options,
              const fs::path* saveDir) {
  // Without a result there is only the source, the verdict and the problem to show; everything
  // below dereferences the result or describes a finished copy.
  if (!run.result) {
    out << "source: " << OneLine(fileName(run)) << '\n'
        << VerdictShout(run.verdict()) << ": " << run.problem << '\n';
    return;
  }
  PrintTextReport(out, *run.result);
  if (options.stretch) {
    out << "stretched onto " << StretchedOnto(options) << '\n';
  }
  if (run.engines) {
    PrintEngineMatrix(out, *run.engines, options.verbose);
    PrintVerdictMatrix(out, run);
  }
  for (const fs::path& path : savedPaths(run, saveDir)) {
    out << "saved " << OneLine(path.string()) << '\n';
  }
}

void printSummary(std::ostream& out, const std::vector<PictureRun>& runs) {
  // Indexed by the verdict's numeric value, which must therefore lie in 0 to 4; a further verdict
  // needs the array and the summary line widened together.
  int counts[5] = {};
  for (const PictureRun& run : runs) ++counts[static_cast<int>(run.verdict())];
  const auto count = [&counts](Verdict v) { return counts[static_cast<int>(v)]; };
  out << "\npictures: " << runs.size() << " (" << count(Verdict::Right) << " right, "
      << count(Verdict::Mended) << " mended, " << count(Verdict::Failed) << " failed, "
      << count(Verdict::Unusable) << " unusable)\n";
  for (const PictureRun& run : runs) {
    char verdict[16];
    // Two spaces, a word padded to nine and one more space make 12 characters, which fit the 16
    // with the terminator; a longer word would be cut, not overrun the buffer.
    std::snprintf(verdict, sizeof verdict, "  %-9s ", VerdictShout(run.verdict()));
    // A picture's problem names its file already.
    const std::string name = OneLine(fileName(run));
    if (run.problem.starts_with(name + ": ")) {
      out << verdict << run.problem << '\n';
    } else {
      out << verdict << name << (run.problem.empty() ? "" : "  (" + run.problem + ")") << '\n';
    }
  }
}

// The lines that end the text of a run: one per failed part, then the verdict and the status.
std::string verdictLines(const RunVerdict& verdict, bool withPictures) {
  std::string text;
  for (const FailedPart& part : verdict.failed) {
    text += Wrapped("FAILED " + part.line(withPictures), 7);
  }
  return text + "verdict: " + VerdictShout(verdict.verdict) + " (exit status " +
         std::to_string(verdict.status()) + ")\n";
}

// Dereferences options.stretch, so callers test it first.
json stretchJson(const Options& options) {
  return {{"width", options.stretch->width},
          {"height", options.stretch->height},
          {"mode", StretchModeName(StretchModeOf(options))}};
}

json oneJson(const PictureRun& run, const Options& options, const fs::path* saveDir, bool many) {
  json object;
  if (run.result) {
    object = JsonReport(*run.result);
    if (run.engines) object["engines"] = EngineJson(run.engines->engines);
    object["windowVerdict"] = VerdictName(run.windowVerdict());
  } else {
    // Passed through ValidUtf8 because dump() throws on a string that is not valid UTF-8, and a
    // file name may hold any bytes.
    object["source"] = {{"file", ValidUtf8(fileName(run))}};
    object["problem"] = run.problem;  // a MessageLine already
  }
  object["verdict"] = VerdictName(run.verdict());
  object["status"] = run.status();
  // In a batch the stretch is the same for all pictures, so it stands once in the outer object
  // instead.
  if (!many && options.stretch) object["stretch"] = stretchJson(options);
  if (saveDir != nullptr) {
    object["saved"] = json::array();
    for (const fs::path& path : savedPaths(run, saveDir)) {
      object["saved"].push_back(ValidUtf8(path.string()));
    }
  }
  return object;
}

}  // namespace

void PrintPictures(std::ostream& out, const std::vector<PictureRun>& runs, const Options& options,
                   const fs::path* saveDir, bool many, std::string_view before) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) out << '\n';
    printOne(out, runs[i], options, saveDir);
  }
  if (many) printSummary(out, runs);
  out << before << verdictLines(VerdictOf(runs), many);
}

void WritePicturesJson(std::ostream& out, const std::vector<PictureRun>& runs,
                       const Options& options, const fs::path* saveDir, bool many,
                       const json& after) {
  json object{{"schema", kJsonSchema}};
  if (!many && runs.size() == 1) {
    json one = oneJson(runs.front(), options, saveDir, false);
    // Moved in one by one rather than assigned whole, which would drop "schema"; ordered_json
    // keeps insertion order, so "schema" stays first.
    for (auto& item : one.items()) object[item.key()] = std::move(item.value());
  } else {
    // Has to be added straight after "schema": the splice below recognises the frame by the text
    // these two members produce at its very start.
    object["pictures"] = json::array();
    if (options.stretch) object["stretch"] = stretchJson(options);
    const RunVerdict verdict = VerdictOf(runs);
    object["verdict"] = VerdictName(verdict.verdict);
    object["status"] = verdict.status();
  }
  for (const auto& [key, value] : after.items()) object[key] = value;
  std::string text = object.dump(2);
  // Many pictures: each picture's object made and written in its place in turn, as dump(2)
  // would indent it within the whole, so that the whole is never held.
  const std::string empty =
      "{\n  \"schema\": " + std::to_string(kJsonSchema) + ",\n  \"pictures\": []";
  // A lone picture is complete in the dump already, and a batch of none rightly keeps its empty
  // array, so the text goes out as it is.
  if (!object.contains("pictures") || runs.empty() || !text.starts_with(empty)) {
    out << text << '\n';
    return;
  }
  out << std::string_view(text).substr(0, empty.size() - 1);  // up to the array's "["
  for (std::size_t i = 0; i < runs.size(); ++i) {
    out << (i == 0 ? "\n    " : ",\n    ");
    for (const char c : oneJson(runs[i], options, saveDir, true).dump(2)) {
      // JSON escapes line breaks inside strings, so a raw one here is always layout. Four more
      // spaces after each shift the object to its depth: a member dumped at 2 lands at 6.
      if (c == '\n') {
        out << "\n    ";
      } else {
        out << c;
      }
    }
  }
  // Closes the array on a line of its own, then resumes the frame just past its "[]", with the
  // comma and the members that follow.
  out << "\n  ]" << std::string_view(text).substr(empty.size()) << '\n';
}

}  // namespace check
