// Runs the test window's four copies with no display, on the stored picture or BMP files, and
// says, pane by pane, whether each is right. Exit status: 0 all right, 1 a copy is wrong, 2 the
// input could not be used (see --help); of many pictures, the worst.
#include <signal.h>

#include <algorithm>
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

#include "check/base/clock.h"
#include "check/base/memory_budget.h"
#include "check/base/printable.h"
#include "check/cli/call_file.h"
#include "check/cli/help_text.h"
#include "check/cli/options.h"
#include "check/cli/picture_list.h"
#include "check/cli/progress_line.h"
#include "check/engines/engine_instances.h"
#include "check/output/output_folders.h"
#include "check/output/save_output.h"
#include "check/output/signal_cleanup.h"
#include "check/output/staged_file.h"
#include "check/report/call_timing_report.h"
#include "check/report/engine_report.h"
#include "check/report/html_report.h"
#include "check/report/json_report.h"
#include "check/report/junit_report.h"
#include "check/report/pictures_report.h"
#include "check/run/picture_run.h"
#include "check/run/run_verdict.h"
#include "check/window/stretch_check.h"
#include "vcl/version_info.h"

namespace {

constexpr std::string_view kProgram = "stretchblt-check";

// --save and --report: their folders made and locked before the first copies that can be
// made (so that a second run into them waits its turn whole), the --save files and the page's
// parts handed to them as each picture runs, and written by the folders' writer thread.
class SaveOutputs : public check::PictureOutputs {
 public:
  explicit SaveOutputs(check::OutputFolders& folders) : folders_(folders) {}
  void Open() override { folders_.Open(); }
  void Add(const check::PictureRun&, const check::OutputPicture& picture) override {
    folders_.writer()->Add(*folders_.save(), picture);
  }
  void AddWindow(const check::PictureRun&, std::string name, gdi::Dib window) override {
    const int width = window.width();
    const int height = window.height();
    folders_.writer()->Add(
        *folders_.save(), std::move(name),
        {.width = width, .height = height, .packed = {}, .dib = std::move(window)});
  }

 private:
  check::OutputFolders& folders_;
};

class ReportPage : public check::PicturePage {
 public:
  explicit ReportPage(check::OutputFolders& folders) : folders_(folders) {}
  void Open() override {
    folders_.Open();
    page.Attach(*folders_.report(), folders_.writer());
  }
  void Begin(const check::PictureRun& run, TForm1& form, const check::RunResult& result) override {
    page.BeginPicture(form, result, run.name());
  }
  void Stretched(const check::StretchedCopy& copy) override { page.AddStretched(copy); }
  void Engines(const check::EngineMatrix& matrix) override { page.AddEngines(matrix); }
  void End(const check::PictureRun& run) override { page.EndPicture(run.name(), run.problem); }
  check::HtmlReport page;

 private:
  check::OutputFolders& folders_;
};

// The run's facts for --report's page: its command line, date and machine, what it asked, and
// its verdict.
check::PageRun pageFacts(const check::Options& options,
                         const std::vector<std::string_view>& commandLine,
                         const check::RunVerdict& verdict) {
  check::PageRun run = check::RunFactsOf(commandLine);
  run.verdict = check::PageVerdictOf(verdict);
  if (options.stretch) {
    run.facts.push_back({"stretched onto", check::StretchedOnto(options)});
  }
  return run;
}

// Where --junit's pieces wait until the run ends: beside the file, on its own disk.
std::filesystem::path junitFolder(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path pageOf(const check::Options& options) {
  return options.reportDir ? *options.reportDir / "index.html" : std::filesystem::path();
}

// A run of calls closes with its wall time, from the program's start to its report, and each
// engine's time a call.
void report(const check::Options& options, const std::vector<check::PictureRun>& runs, bool many,
            check::Clock::time_point started) {
  const std::filesystem::path* saveDir = options.saveDir ? &*options.saveDir : nullptr;
  const bool calls = !options.calls.empty();
  const double wall = check::SecondsSince(started);
  if (options.json) {
    nlohmann::ordered_json after = nlohmann::ordered_json::object();
    if (options.reportDir) after["report"] = check::ValidUtf8(pageOf(options).string());
    if (calls) after["timing"] = check::CallTimingJson(runs, wall);
    check::WritePicturesJson(std::cout, runs, options, saveDir, many, after);
    return;
  }
  // The verdict stays the last line.
  const std::string page =
      (calls ? check::CallTimingLines(runs, wall) : "") +
      (options.reportDir ? "report " + check::OneLine(pageOf(options).string()) + "\n" : "");
  check::PrintPictures(std::cout, runs, options, saveDir, many, page);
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
    const nlohmann::ordered_json list{{"schema", check::kJsonSchema},
                                      {"engines", check::EngineJson(engines)}};
    std::cout << list.dump(2) << '\n';
  } else {
    check::PrintEngineList(std::cout, engines);
  }
  return flushOutput() ? 0 : 2;
}

int run(const check::Options& options, const std::vector<std::string_view>& commandLine,
        check::Clock::time_point started) {
  // A device that is not here is a bad command line, said before any picture runs.
  check::InstancesAskedFor(options.engines);
  check::MemoryBudget budget(options.maxMemory);
  const bool many = check::ManyPictures(options.pictures);
  check::ProgressLine progress;
  const auto note = [&progress](std::string_view line) {
    progress.Clear();
    std::cerr << kProgram << ": " << line << '\n';
  };
  std::optional<check::JunitReport> junitReport;
  if (options.junit) junitReport.emplace(junitFolder(*options.junit));
  const check::RunCallbacks callbacks{
      .note = note,
      .starting = [&progress](std::size_t index, std::size_t count,
                              const std::string& name) { progress.Show(index, count, name); },
      .ended =
          [&junitReport](const check::PictureRun& picture) {
            if (junitReport) junitReport->Add(picture);
          }};
  check::OutputFolders folders(options);
  std::optional<SaveOutputs> save;
  if (options.saveDir) save.emplace(folders);
  std::optional<ReportPage> page;
  if (options.reportDir) page.emplace(folders);
  const std::vector<check::PictureRun> runs = check::RunPictures(
      options, budget, save ? &*save : nullptr, callbacks, page ? &*page : nullptr);
  progress.Clear();
  // One picture that cannot be used, or whose copy failed: one line, and nothing written.
  if (!many && !runs.front().problem.empty()) {
    note(runs.front().problem);
    return runs.front().status();
  }
  for (const check::PictureRun& picture : runs) {
    if (!picture.problem.empty()) note(picture.problem);
  }
  // The one verdict every output writes.
  const check::RunVerdict verdict = check::VerdictOf(runs);
  const int status = verdict.status();
  // A page of pictures none of which could be used still tells why.
  if (page) {
    page->Open();
    page->page.Finish(pageFacts(options, commandLine, verdict));
  }
  std::optional<check::StagedFile> junit;
  if (options.junit) {
    junit.emplace(*options.junit, [&junitReport, &verdict](std::FILE* file) {
      junitReport->WriteTo(file, verdict);
    });
  }
  // Every file in place before the report says so; a report that cannot be written puts the
  // folders and the JUnit file back as they were.
  if (folders.opened()) folders.Commit();
  if (junit) junit->Commit();
  report(options, runs, many, started);
  if (!flushOutput()) return 2;
  // One step: a signal now finds every output new, or (before it) every one undone.
  const check::SignalBlock block;
  folders.Finish();
  if (junit) junit->Finish();
  return status;
}

int fail(std::string_view message) {
  std::cerr << kProgram << ": " << check::MessageLine(message) << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = check::Clock::now();
  // A file size limit (ulimit -f) then fails the write with EFBIG, which is reported and
  // cleaned up as a full disk is, instead of killing the run with temporary files left.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    const std::vector<std::string_view> commandLine(argv, argv + argc);
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    check::Options options = check::ParseOptions(arguments);
    if (options.help) {
      std::cout << check::HelpText(kProgram);
      return flushOutput() ? 0 : 2;
    }
    if (options.version) {
      // The version resource the window program reads for its own --version.
      std::cout << kProgram << ' ' << vcl::ProgramVersionInfo().fileVersion << '\n';
      return flushOutput() ? 0 : 2;
    }
    // Before anything is made or written: a calls file that cannot be used is one line.
    check::LoadCallFile(options);
    // Before Qt, an engine's child, or anything else, starts; --help and --version need none.
    check::HandleStopSignals();
    if (options.listEngines) return listEngines(options);
    return run(options, commandLine, started);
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
