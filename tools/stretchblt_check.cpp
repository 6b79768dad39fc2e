// Runs the test window's four copies with no display, on the stored picture or a BMP file, and
// says, pane by pane, whether each is right. Exit status: 0 all right, 1 a copy is wrong, 2 the
// input could not be used (see --help).
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "check/engine_check.h"
#include "check/engine_report.h"
#include "check/html_report.h"
#include "check/json_report.h"
#include "check/memory_budget.h"
#include "check/options.h"
#include "check/output_folders.h"
#include "check/printable.h"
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
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw check::InputError(std::string("the stored layout could not be used: ") + error.what());
  }
}

int modeOf(const check::Options& options) {
  return options.stretchMode.value_or(BLACKONWHITE);
}

// Writes the panes' pictures under temporary names; they take their names once all are made.
void stagePanes(check::StagedFolder& folder, const check::RunResult& result) {
  const std::optional<gdi::Dib> window = check::RenderWindow(*Form1);
  if (!window) std::cerr << kProgram << ": note: no window rendering; window.png not written\n";
  for (const check::OutputPicture& picture :
       check::OutputPictures(*Form1, result, window ? &*window : nullptr)) {
    folder.Add(picture);
  }
}

// --stretch: the four sign cases onto the given size, added to the report's rows, each saved
// (with its difference picture when wrong) and put in the page while it is the one target held.
void stretch(const check::Options& options, check::RunResult& result, check::StagedFolder* folder,
             check::HtmlReport* page) {
  vcl::TBitmap* bitmap = Form1->Image1->Picture()->Bitmap();
  if (!options.stretch || bitmap == nullptr || bitmap->Pixels() == nullptr) return;
  const auto save = [folder, page](const check::StretchedCopy& copy) {
    if (page != nullptr) page->AddStretched(copy);
    if (folder == nullptr) return;
    folder->Add({copy.result.target + ".png", check::RgbRowsOf(copy.target)});
    if (copy.result.wrong != 0) folder->Add({copy.result.target + "-diff.png", copy.Diff()});
  };
  for (auto& row :
       check::RunStretchChecks(bitmap->Canvas()->Handle(), *bitmap->Pixels(), result.pane.width,
                               result.pane.height, *options.stretch, modeOf(options), save)) {
    result.report.panes.push_back(std::move(row));
  }
}

// --engine: the same copies through the engines asked for, their pictures saved with --save.
std::optional<check::EngineMatrix> runEngines(const check::Options& options,
                                              const check::RunResult& result,
                                              check::MemoryBudget& budget,
                                              check::StagedFolder* folder,
                                              check::HtmlReport* page) {
  const gdi::Dib* source = check::PixelsOf(*Form1->Image1);
  if (options.engines.empty() || source == nullptr) return std::nullopt;
  check::EngineMatrix matrix = check::RunEngines(
      *source, result.pane, options.stretch, modeOf(options),
      check::EngineRequestOf(options.engines, options.time, folder != nullptr || page != nullptr),
      &budget);
  if (page != nullptr) page->AddEngines(matrix);
  if (folder != nullptr) {
    for (check::EnginePicture& picture : check::EnginePictures(matrix)) {
      folder->Add({std::move(picture.name), std::move(picture.rows)});
    }
  }
  return matrix;
}

std::filesystem::path pageOf(const check::Options& options) {
  return options.reportDir ? *options.reportDir / "index.html" : std::filesystem::path();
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
      for (const auto& path : saved) json["saved"].push_back(check::ValidUtf8(path.string()));
    }
    if (options.reportDir) json["report"] = check::ValidUtf8(pageOf(options).string());
    std::cout << json.dump(2) << '\n';
    return;
  }
  check::PrintTextReport(std::cout, result);
  if (options.stretch) {
    std::cout << "stretched onto " << options.stretch->width << " x " << options.stretch->height
              << " in " << check::StretchModeName(modeOf(options)) << '\n';
  }
  if (engines) check::PrintEngineMatrix(std::cout, *engines);
  for (const auto& path : saved) std::cout << "saved " << check::OneLine(path.string()) << '\n';
  if (options.reportDir) std::cout << "report " << check::OneLine(pageOf(options).string()) << '\n';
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

// The run's facts for --report's page: its command line, date and machine, and what it asked.
check::PageRun pageFacts(const check::Options& options,
                         const std::vector<std::string_view>& commandLine) {
  check::PageRun run = check::RunFactsOf(commandLine);
  if (options.stretch) {
    run.facts.push_back({"stretched onto", std::to_string(options.stretch->width) + " x " +
                                               std::to_string(options.stretch->height) + " in " +
                                               check::StretchModeName(modeOf(options))});
  }
  return run;
}

int run(const check::Options& options, const std::vector<std::string_view>& arguments) {
  check::MemoryBudget budget(options.maxMemory);
  // The picture is read before anything starts, so that a bad file stops the run at once.
  check::LoadedPicture picture;
  if (options.picture) picture = check::LoadPicture(*options.picture, budget);
  if (options.saveDir) startOffscreen();
  createForm();
  check::PrepareForm(*Form1, std::move(picture.bitmap), options.pane);
  const TRect rect = Form1->Image1->ClientRect();
  const gdi::Dib* source = check::PixelsOf(*Form1->Image1);
  std::vector<check::Need> needs =
      check::RunNeeds({rect.Width(), rect.Height()}, options,
                      {Form1->ClientWidth(), Form1->ClientHeight()}, source);
  if (!options.picture && source != nullptr) {
    needs.push_back({"the stored picture", source->bits().size()});
  }
  const check::MemoryBudget::Claim claim = budget.Reserve(needs);
  // Taken before the copies, so that a second run into the same folder waits its turn whole.
  check::OutputFolders outputs(options);
  check::StagedFolder* folder = outputs.save();
  check::HtmlReport* page = outputs.page();
  check::RunResult result;
  try {
    result = check::RunChecks(*Form1, options.picture ? options.picture->string() : "",
                              std::move(picture.compression));
  } catch (const check::InputError&) {
    throw;
  } catch (const std::exception& error) {
    std::cerr << kProgram << ": a copy failed: " << check::OneLine(error.what()) << '\n';
    return 1;
  }
  if (folder) stagePanes(*folder, result);
  if (page) {
    page->BeginPicture(
        *Form1, result,
        options.picture ? check::OneLine(options.picture->string()) : "the stored picture");
  }
  stretch(options, result, folder, page);
  const std::optional<check::EngineMatrix> engines =
      runEngines(options, result, budget, folder, page);
  if (page) page->Finish(pageFacts(options, arguments));
  // Every file in place before the report says so; a report that cannot be written puts the
  // folders back as they were.
  outputs.Commit();
  report(options, result, engines, outputs.Saved());
  if (!flushOutput()) return 2;
  outputs.Finish();
  return result.right() && (!engines || engines->passes()) ? 0 : 1;
}

int fail(std::string_view message) {
  std::cerr << kProgram << ": " << check::OneLine(message) << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) then fails the write with EFBIG, which is reported and
  // cleaned up as a full disk is, instead of killing the run with temporary files left.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    const std::vector<std::string_view> commandLine(argv, argv + argc);
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const check::Options options = check::ParseOptions(arguments);
    if (options.help) {
      std::cout << check::HelpText(kProgram);
      return flushOutput() ? 0 : 2;
    }
    if (options.listEngines) return listEngines(options);
    return run(options, commandLine);
  } catch (const check::UsageError& error) {
    return fail(std::string(error.what()) + " (see " + std::string(kProgram) + " --help)");
  } catch (const std::bad_alloc&) {
    return fail(
        "out of memory (the system refused an allocation; see --max-memory and the "
        "limits of ulimit -v)");
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (...) {
    return fail("stopped by an unexpected error");
  }
}
