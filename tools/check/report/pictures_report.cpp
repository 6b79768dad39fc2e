#include "check/report/pictures_report.h"

#include <algorithm>
#include <cstdio>

#include "check/base/printable.h"
#include "check/reference/stretch_reference.h"
#include "check/report/engine_report.h"
#include "check/report/json_report.h"
#include "check/report/text_report.h"
#include "check/window/stretch_check.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A picture's verdict in the table, by its status.
constexpr const char* kVerdicts[] = {"right", "WRONG", "UNUSABLE"};

std::vector<fs::path> savedPaths(const PictureRun& run, const fs::path* saveDir) {
  std::vector<fs::path> paths;
  if (saveDir == nullptr) return paths;
  for (const std::string& name : run.outputs) paths.push_back(*saveDir / name);
  return paths;
}

std::string fileName(const PictureRun& run) {
  return run.file ? run.file->string() : std::string();
}

// The window's verdict above is its own; the engines that do not pass make the run's wrong.
void printEnginesVerdict(std::ostream& out, const EngineMatrix& matrix) {
  std::string failing;
  for (const EngineReport& engine : matrix.engines) {
    if (!engine.passes()) failing += (failing.empty() ? "" : ", ") + engine.name;
  }
  if (!failing.empty()) out << "verdict with the engines: WRONG: " << failing << '\n';
}

void printOne(std::ostream& out, const PictureRun& run, const Options& options,
              const fs::path* saveDir) {
  if (!run.result) {
    out << "source: " << OneLine(fileName(run)) << '\n'
        << "verdict: " << (run.unusable ? "UNUSABLE: " : "WRONG: ") << run.problem << '\n';
    return;
  }
  PrintTextReport(out, *run.result);
  if (options.stretch) {
    out << "stretched onto " << StretchedOnto(options) << '\n';
  }
  if (run.engines) {
    PrintEngineMatrix(out, *run.engines);
    printEnginesVerdict(out, *run.engines);
  }
  for (const fs::path& path : savedPaths(run, saveDir)) {
    out << "saved " << OneLine(path.string()) << '\n';
  }
}

int worstStatus(const std::vector<PictureRun>& runs) {
  int worst = 0;
  for (const PictureRun& run : runs) worst = std::max(worst, run.status());
  return worst;
}

void printSummary(std::ostream& out, const std::vector<PictureRun>& runs) {
  int counts[3] = {};
  for (const PictureRun& run : runs) ++counts[run.status()];
  out << "\npictures: " << runs.size() << " (" << counts[0] << " right, " << counts[1] << " wrong, "
      << counts[2] << " unusable)\n";
  for (const PictureRun& run : runs) {
    char verdict[16];
    std::snprintf(verdict, sizeof verdict, "  %-9s ", kVerdicts[run.status()]);
    // A picture's problem names its file already.
    const std::string name = OneLine(fileName(run));
    if (run.problem.starts_with(name + ": ")) {
      out << verdict << run.problem << '\n';
    } else {
      out << verdict << name << (run.problem.empty() ? "" : "  (" + run.problem + ")") << '\n';
    }
  }
  out << "verdict: " << kVerdicts[worstStatus(runs)] << '\n';
}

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
    object["verdict"] = VerdictOfStatus(run.status());  // an engine that fails makes it wrong
  } else {
    object["source"] = {{"file", ValidUtf8(fileName(run))}};
    object["verdict"] = VerdictOfStatus(run.status());
    object["problem"] = run.problem;  // a MessageLine already
  }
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

const char* VerdictOfStatus(int status) noexcept {
  return status == 0 ? "right" : status == 1 ? "wrong" : "unusable";
}

void PrintPictures(std::ostream& out, const std::vector<PictureRun>& runs, const Options& options,
                   const fs::path* saveDir, bool many) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) out << '\n';
    printOne(out, runs[i], options, saveDir);
  }
  if (many) printSummary(out, runs);
}

void WritePicturesJson(std::ostream& out, const std::vector<PictureRun>& runs,
                       const Options& options, const fs::path* saveDir, bool many,
                       const json& after) {
  json object{{"schema", kJsonSchema}};
  if (!many && runs.size() == 1) {
    json one = oneJson(runs.front(), options, saveDir, false);
    for (auto& item : one.items()) object[item.key()] = std::move(item.value());
  } else {
    object["pictures"] = json::array();
    if (options.stretch) object["stretch"] = stretchJson(options);
    object["verdict"] = VerdictOfStatus(worstStatus(runs));
  }
  for (const auto& [key, value] : after.items()) object[key] = value;
  std::string text = object.dump(2);
  // Many pictures: each picture's object made and written in its place in turn, as dump(2)
  // would indent it within the whole, so that the whole is never held.
  const std::string empty =
      "{\n  \"schema\": " + std::to_string(kJsonSchema) + ",\n  \"pictures\": []";
  if (!object.contains("pictures") || runs.empty() || !text.starts_with(empty)) {
    out << text << '\n';
    return;
  }
  out << std::string_view(text).substr(0, empty.size() - 1);  // up to the array's "["
  for (std::size_t i = 0; i < runs.size(); ++i) {
    out << (i == 0 ? "\n    " : ",\n    ");
    for (const char c : oneJson(runs[i], options, saveDir, true).dump(2)) {
      if (c == '\n') {
        out << "\n    ";
      } else {
        out << c;
      }
    }
  }
  out << "\n  ]" << std::string_view(text).substr(empty.size()) << '\n';
}

}  // namespace check
