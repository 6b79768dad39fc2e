// Runs the test window's four copies with no display, on the stored picture or a BMP file, and
// says, pane by pane, whether each is right. Exit status: 0 all right, 1 a copy is wrong, 2 the
// input could not be used (see --help).
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "check/json_report.h"
#include "check/options.h"
#include "check/png_file.h"
#include "check/rgb_image.h"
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

std::vector<check::OutputFile> save(const check::Options& options, const check::RunResult& result,
                                    const std::vector<check::StretchedCopy>& stretched) {
  std::optional<gdi::Dib> window = check::RenderWindow(*Form1);
  if (!window) std::cerr << kProgram << ": note: no window rendering; window.png not written\n";
  std::vector<check::OutputFile> files = check::EncodeOutputs(*Form1, result, window);
  for (const auto& copy : stretched) {
    files.push_back({copy.result.target + ".png", check::EncodePng(check::RgbOf(copy.target))});
    if (copy.result.wrong == 0) continue;
    files.push_back({copy.result.target + "-diff.png", check::EncodePng(check::RgbOf(copy.diff))});
  }
  check::WriteOutputs(*options.saveDir, files);
  return files;
}

void report(const check::Options& options, const check::RunResult& result,
            const std::vector<check::OutputFile>& saved) {
  if (options.json) {
    nlohmann::ordered_json json = check::JsonReport(result);
    if (options.stretch) {
      json["stretch"] = {{"width", options.stretch->width},
                         {"height", options.stretch->height},
                         {"mode", check::StretchModeName(modeOf(options))}};
    }
    if (options.saveDir) {
      json["saved"] = nlohmann::ordered_json::array();
      for (const auto& file : saved)
        json["saved"].push_back((*options.saveDir / file.name).string());
    }
    std::cout << json.dump(2) << '\n';
    return;
  }
  check::PrintTextReport(std::cout, result);
  if (options.stretch) {
    std::cout << "stretched onto " << options.stretch->width << " x " << options.stretch->height
              << " in " << check::StretchModeName(modeOf(options)) << '\n';
  }
  for (const auto& file : saved)
    std::cout << "saved " << (*options.saveDir / file.name).string() << '\n';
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
  std::vector<check::OutputFile> saved;
  if (options.saveDir) saved = save(options, result, stretched);
  report(options, result, saved);
  return result.right() ? 0 : 1;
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
  if (options.help) {
    std::cout << check::HelpText(kProgram);
    return 0;
  }
  try {
    return run(options);
  } catch (const check::InputError& error) {
    std::cerr << kProgram << ": " << error.what() << '\n';
    return 2;
  }
}
