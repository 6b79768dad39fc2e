// Runs the test window's four copies with no display, on the stored picture or a BMP file, and
// says, pane by pane, whether each is right. Exit status: 0 all right, 1 a copy is wrong, 2 the
// input could not be used (see --help).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "check/engine_check.h"
#include "check/engine_report.h"
#include "check/json_report.h"
#include "check/options.h"
#include "check/rgb_rows.h"
#include "check/run.h"
#include "check/save_output.h"
#include "check/stretch_check.h"
#include "check/stretch_reference.h"
#include "check/text_report.h"

namespace {

constexpr std::string_view kProgram = "stretchblt-check";

// --save renders the window, which needs the native backend; Qt's offscreen platform needs no
// display. Plain "offscreen" reports a logical density of 96, the stored layout's, so the
// layout is read unscaled and the panes, the checks and the rendering stay one pixel for one
// pixel; a different density would scale the layout, and the note says so.
void startOffscreen() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  try {
    vcl::Application->Initialize();
  } catch (const std::exception& error) {
    throw check::InputError(std::string("the offscreen window could not start: ") + error.what());
  }
  if (vcl::Screen->PixelsPerInch() != 96) {
    std::cerr << kProgram << ": note: the offscreen screen reports " << vcl::Screen->PixelsPerInch()
              << " dpi; the layout is scaled to it\n";
  }
}

void createForm() {
  try {
    vcl::Application->CreateForm(Form1);
  } catch (const std::exception& error) {
    throw check::InputError(std::string("the stored layout could not be used: ") + error.what());
  }
}

int modeOf(const check::Options& options) {
  return options.stretchMode.value_or(BLACKONWHITE);
}

// --stretch: the four sign cases onto the given size, added to the report's rows.
std::vector<check::StretchedCopy> stretch(const check::Options& options, check::RunResult& result) {
  vcl::TBitmap* bitmap = Form1->Image1->Picture()->Bitmap();
  if (!options.stretch || bitmap == nullptr || bitmap->Pixels() == nullptr) return {};
  std::vector<check::StretchedCopy> copies =
      check::RunStretchChecks(bitmap->Canvas()->Handle(), *bitmap->Pixels(), result.pane.width,
                              result.pane.height, *options.stretch, modeOf(options));
  for (const auto& copy : copies) result.report.panes.push_back(copy.result);
  return copies;
}

// Writes every picture under a temporary name; they take their names once the report is out.
void stage(check::StagedFolder& folder, const check::RunResult& result,
           const std::vector<check::StretchedCopy>& stretched,
           const std::optional<check::EngineMatrix>& engines) {
  const std::optional<gdi::Dib> window = check::RenderWindow(*Form1);
  if (!window) std::cerr << kProgram << ": note: no window rendering; window.png not written\n";
  for (const check::OutputPicture& picture :
       check::OutputPictures(*Form1, result, window ? &*window : nullptr)) {
    folder.Add(picture);
  }
  for (const auto& copy : stretched) {
    folder.Add({copy.result.target + ".png", check::RgbRowsOf(copy.target)});
    if (copy.result.wrong != 0) {
      folder.Add({copy.result.target + "-diff.png", check::RgbRowsOf(copy.diff)});
    }
  }
  if (!engines) return;
  for (check::EnginePicture& picture : check::EnginePictures(*engines)) {
    folder.Add({std::move(picture.name), std::move(picture.rows)});
  }
}

// --engine: the same copies through the engines asked for.
std::optional<check::EngineMatrix> runEngines(const check::Options& options,
                                              const check::RunResult& result) {
  if (options.engines.empty()) return std::nullopt;
  const vcl::TBitmap* bitmap = Form1->Image1->Picture()->Bitmap();
  if (bitmap == nullptr || bitmap->Pixels() == nullptr) return std::nullopt;
  return check::RunEngines(
      *bitmap->Pixels(), result.pane, options.stretch, modeOf(options),
      check::EngineRequestOf(options.engines, options.time, options.saveDir.has_value()));
}

void report(const check::Options& options, const check::RunResult& result,
            const std::optional<check::EngineMatrix>& engines,
            const std::vector<std::filesystem::path>& saved) {
  if (options.json) {
    nlohmann::ordered_json json = check::JsonReport(result);
    if (engines) json["engines"] = check::EngineJson(engines->engines);
    if (options.stretch) {
      json["stretch"] = {{"width", options.stretch->width},
                         {"height", options.stretch->height},
                         {"mode", check::StretchModeName(modeOf(options))}};
    }
    if (options.saveDir) {
      json["saved"] = nlohmann::ordered_json::array();
      for (const auto& path : saved) json["saved"].push_back(path.string());
    }
    std::cout << json.dump(2) << '\n';
    return;
  }
  check::PrintTextReport(std::cout, result);
  if (options.stretch) {
    std::cout << "stretched onto " << options.stretch->width << " x " << options.stretch->height
              << " in " << check::StretchModeName(modeOf(options)) << '\n';
  }
  if (engines) check::PrintEngineMatrix(std::cout, *engines);
  for (const auto& path : saved) std::cout << "saved " << path.string() << '\n';
}

// Whether everything written to standard output reached it; when not (a full disk, say), says
// so in one line, and the run fails with status 2 and saves nothing.
bool flushOutput() {
  std::cout.flush();
  if (std::cout) return true;
  std::cerr << kProgram << ": standard output could not be written: " << std::strerror(errno)
            << '\n';
  return false;
}

// --engines: what each engine is and whether it can run here.
int listEngines(const check::Options& options) {
  const std::vector<check::EngineReport> engines = check::ListEngines();
  if (options.json) {
    std::cout << nlohmann::ordered_json{{"engines", check::EngineJson(engines)}}.dump(2) << '\n';
  } else {
    check::PrintEngineList(std::cout, engines);
  }
  return flushOutput() ? 0 : 2;
}

int run(const check::Options& options) {
  // The picture is read before anything starts, so that a bad file stops the run at once.
  std::unique_ptr<vcl::TBitmap> picture;
  if (options.picture) picture = check::LoadPicture(*options.picture);
  if (options.saveDir) startOffscreen();
  createForm();
  check::PrepareForm(*Form1, std::move(picture), options.pane);
  check::RunResult result;
  try {
    result = check::RunChecks(*Form1, options.picture ? options.picture->string() : "");
  } catch (const std::exception& error) {
    std::cerr << kProgram << ": a copy failed: " << error.what() << '\n';
    return 1;
  }
  const std::vector<check::StretchedCopy> stretched = stretch(options, result);
  const std::optional<check::EngineMatrix> engines = runEngines(options, result);
  std::optional<check::StagedFolder> saved;
  if (options.saveDir) stage(saved.emplace(*options.saveDir), result, stretched, engines);
  report(options, result, engines, saved ? saved->Paths() : std::vector<std::filesystem::path>{});
  if (!flushOutput()) return 2;
  if (saved) saved->Commit();
  return result.right() && (!engines || engines->passes()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  check::Options options;
  try {
    options = check::ParseOptions(arguments);
  } catch (const check::UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << '\n' << check::UsageLine(kProgram) << '\n';
    return 2;
  }
  if (options.stretchMode && !options.stretch) {
    std::cerr << kProgram << ": --mode needs --stretch WxH\n" << check::UsageLine(kProgram) << '\n';
    return 2;
  }
  if (options.time && options.engines.empty()) {
    std::cerr << kProgram << ": --time needs --engine NAME\n" << check::UsageLine(kProgram) << '\n';
    return 2;
  }
  if (options.listEngines) return listEngines(options);
  if (options.help) {
    std::cout << check::HelpText(kProgram);
    return flushOutput() ? 0 : 2;
  }
  try {
    return run(options);
  } catch (const check::InputError& error) {
    std::cerr << kProgram << ": " << error.what() << '\n';
    return 2;
  }
}
