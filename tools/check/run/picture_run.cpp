#include "check/run/picture_run.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <new>

#include "check/base/clock.h"
#include "check/base/printable.h"
#include "check/cli/picture_list.h"
#include "check/engines/engine_pictures.h"
#include "check/output/folder_writer.h"
#include "check/picture/rgb_rows.h"
#include "check/window/stretch_check.h"

namespace check {

namespace {

// Rendering the window for the outputs needs the native backend; Qt's offscreen platform needs
// no display. Plain "offscreen" reports a logical density of 96, the stored layout's, so the
// layout is read unscaled and the panes, the checks and the rendering stay one pixel for one
// pixel; a different density would scale the layout, and the note says so.
void startOffscreen(const RunCallbacks& callbacks) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  try {
    vcl::Application->Initialize();
  } catch (const std::exception& error) {
    throw OutputError(std::string("the offscreen window could not start: ") + error.what());
  }
  if (vcl::Screen->PixelsPerInch() != 96) {
    callbacks.note("note: the offscreen screen reports " +
                   std::to_string(vcl::Screen->PixelsPerInch()) +
                   " dpi; the layout is scaled to it");
  }
}

// The window of one picture, from the stored layout; it goes with its owner.
TForm1* createForm(vcl::TComponent& owner) {
  try {
    auto* form = vcl::TComponent::Create<TForm1>(owner);
    form->ReadLayout(form->ClassName());
    return form;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw InputError(std::string("the stored layout could not be used: ") + error.what());
  }
}

// A copy that failed part way: the picture's status is 1, as for a wrong copy.
class CopyFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One picture, from its file to its results; its window, bitmaps and claims go when it returns.
class OnePicture {
 public:
  OnePicture(const Options& options, MemoryBudget& budget, PictureOutputs* outputs,
             PicturePage* page, const RunCallbacks& callbacks, PictureRun& run)
      : options_(options),
        budget_(budget),
        outputs_(outputs),
        page_(page),
        callbacks_(callbacks),
        run_(run) {}

  // Throws InputError for a picture that cannot be used, CopyFailed for a copy that failed.
  // `started`: whether the offscreen backend runs already.
  void Run(bool& started) {
    // The picture is read before anything starts, so that a bad file stops at once.
    LoadedPicture picture;
    if (run_.file) picture = LoadPicture(*run_.file, budget_);
    if (outputs_ != nullptr && !started) {
      startOffscreen(callbacks_);
      started = true;
    }
    vcl::TComponent owner(nullptr);
    TForm1* form = createForm(owner);
    PrepareForm(*form, std::move(picture.bitmap), options_.pane);
    const MemoryBudget::Claim claim = reserve(*form);
    if (outputs_ != nullptr) outputs_->Open();
    if (page_ != nullptr) page_->Open();
    const auto checksStarted = Clock::now();
    RunResult result =
        checks(*form, run_.file ? run_.file->string() : "", std::move(picture.compression));
    run_.seconds = SecondsSince(checksStarted);
    if (outputs_ != nullptr) addPanes(*form, result);
    if (page_ != nullptr) page_->Begin(run_, *form, result);
    stretch(*form, result);
    run_.result = std::move(result);
    runEngines(*form);
  }

 private:
  // What the picture's run holds at once beside the picture file's own claims.
  MemoryBudget::Claim reserve(TForm1& form) {
    const TRect rect = form.Image1->ClientRect();
    const gdi::Dib* source = PixelsOf(*form.Image1);
    std::vector<Need> needs =
        RunNeeds({rect.Width(), rect.Height()}, options_, {form.ClientWidth(), form.ClientHeight()},
                 source, outputs_ != nullptr);
    if (!run_.file && source != nullptr) {
      needs.push_back({"the stored picture", source->bits().size()});
    }
    if (outputs_ != nullptr || page_ != nullptr) {
      // Held across pictures: the last ones' files may still wait for the writer thread.
      needs.push_back(
          {"the pictures waiting to be written", FolderWriter::QueueBytes(budget_.limit())});
    }
    return budget_.Reserve(needs);
  }

  RunResult checks(TForm1& form, std::string file, std::string compression) {
    try {
      return RunChecks(form, std::move(file), std::move(compression));
    } catch (const InputError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      throw CopyFailed(std::string("a copy failed: ") + error.what());
    }
  }

  // The outputs' name of `name`: in the picture's folder, where it has one.
  std::string inFolder(const std::string& name) const {
    return run_.folder.empty() ? name : run_.folder + "/" + name;
  }

  void add(OutputPicture picture) {
    run_.outputs.push_back(picture.name);
    picture.name = inFolder(picture.name);
    outputs_->Add(run_, picture);
  }

  // The panes, then the window, which goes to the outputs whole rather than row by row.
  void addPanes(TForm1& form, const RunResult& result) {
    std::optional<gdi::Dib> window = RenderWindow(form);
    if (!window) callbacks_.note("note: no window rendering; window.png not written");
    for (OutputPicture& picture : OutputPictures(form, result, nullptr)) add(std::move(picture));
    if (!window) return;
    run_.outputs.push_back("window.png");
    outputs_->AddWindow(run_, inFolder("window.png"), std::move(*window));
  }

  // --stretch: the four sign cases onto the given size, added to the rows, each handed to the
  // outputs (with its difference picture when wrong) while it is the one target held.
  void stretch(TForm1& form, RunResult& result) {
    vcl::TBitmap* bitmap = form.Image1->Picture()->Bitmap();
    if (!options_.stretch || bitmap == nullptr || bitmap->Pixels() == nullptr) return;
    const auto save = [this](const StretchedCopy& copy) {
      if (page_ != nullptr) page_->Stretched(copy);
      if (outputs_ == nullptr) return;
      add({copy.result.target + ".png", RgbRowsOf(copy.target)});
      if (copy.result.wrong != 0) add({copy.result.target + "-diff.png", copy.Diff()});
    };
    for (auto& row :
         RunStretchChecks(bitmap->Canvas()->Handle(), *bitmap->Pixels(), result.pane.width,
                          result.pane.height, *options_.stretch, StretchModeOf(options_), save)) {
      result.report.panes.push_back(std::move(row));
    }
  }

  // The engines' matrix of the copies, or with --call or --calls of the calls, through gdi too.
  EngineMatrix engineMatrix(const gdi::Dib& source) {
    const bool keep = outputs_ != nullptr || page_ != nullptr;
    const bool calls = !options_.calls.empty();
    EngineRequest request = calls ? CallRequestOf(options_.engines, options_.time, keep)
                                  : EngineRequestOf(options_.engines, options_.time, keep);
    request.probe = options_.probe;
    if (calls) {
      return RunCalls(source, run_.result->pane, options_.calls, StretchModeOf(options_), request,
                      &budget_);
    }
    return RunEngines(source, run_.result->pane, options_.stretch, StretchModeOf(options_), request,
                      &budget_);
  }

  // --engine (or --call, --calls): the engines' rows, their pictures to the outputs.
  void runEngines(TForm1& form) {
    const gdi::Dib* source = PixelsOf(*form.Image1);
    if ((options_.engines.empty() && options_.calls.empty()) || source == nullptr) return;
    EngineMatrix matrix = engineMatrix(*source);
    if (page_ != nullptr) page_->Engines(matrix);
    if (outputs_ != nullptr) {
      for (EnginePicture& picture : EnginePictures(matrix)) {
        add({std::move(picture.name), std::move(picture.rows)});
      }
    }
    matrix.DropPixels();
    run_.engines = std::move(matrix);
  }

  const Options& options_;
  MemoryBudget& budget_;
  PictureOutputs* outputs_;
  PicturePage* page_;
  const RunCallbacks& callbacks_;
  PictureRun& run_;
};

// Each picture of a batch that renders its window (--save) takes and lets go of the same few
// large buffers (the window's grab and its conversions): kept in the heap between pictures, up
// to a few MiB, their pages are not faulted in again for each (a tenth of the run's time); the
// trim below still gives them back every 32nd picture, and buffers past the mapping threshold
// go straight back as before.
void keepFreedPages() {
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 4 << 20);
}

// One picture that can be read; what goes wrong is its problem, but for the outputs' errors and
// the system's refusal of memory, which end the run.
void runOne(const Options& options, MemoryBudget& budget, PictureOutputs* outputs,
            PicturePage* page, const RunCallbacks& callbacks, PictureRun& run, bool& started) {
  try {
    OnePicture(options, budget, outputs, page, callbacks, run).Run(started);
  } catch (const OutputError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const CopyFailed& error) {
    run.problem = MessageLine(error.what());
  } catch (const std::exception& error) {
    run.problem = MessageLine(error.what());
    run.unusable = true;
  }
  if (!run.problem.empty()) run.result.reset(), run.engines.reset();
}

}  // namespace

std::string PictureRun::name() const {
  return file ? OneLine(file->string()) : std::string("the stored picture");
}

Verdict PictureRun::windowVerdict() const {
  if (unusable) return Verdict::Unusable;
  return result && result->right() ? Verdict::Right : Verdict::Failed;
}

Verdict PictureRun::verdict() const {
  Verdict worst = windowVerdict();
  if (engines) {
    for (const EngineReport& engine : engines->engines) worst = Worst(worst, engine.verdict());
  }
  return worst;
}

int PictureRun::status() const {
  return ExitStatusOf(verdict());
}

std::vector<PictureRun> RunPictures(const Options& options, MemoryBudget& budget,
                                    PictureOutputs* outputs, const RunCallbacks& callbacks,
                                    PicturePage* page) {
  std::vector<PictureRun> runs;
  if (options.pictures.empty()) {
    runs.emplace_back();
  } else {
    const bool many = ManyPictures(options.pictures);
    std::vector<std::string> taken;
    for (PictureEntry& entry : ListPictures(options.pictures)) {
      PictureRun run;
      run.file = std::move(entry.file);
      run.problem = std::move(entry.problem);
      run.unusable = !run.problem.empty();
      if (many && !run.unusable) run.folder = SaveFolderName(*run.file, taken);
      runs.push_back(std::move(run));
    }
  }
  if (runs.size() > 1 && outputs != nullptr) keepFreedPages();
  bool started = false;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    PictureRun& run = runs[i];
    if (callbacks.starting) callbacks.starting(i, runs.size(), run.name());
    if (!run.unusable) runOne(options, budget, outputs, page, callbacks, run, started);
    // No loop runs: the events of the window just shown and gone would wait to the end, a few
    // hundred bytes a picture.
    if (started) vcl::Application->ProcessMessages();
    if (page != nullptr) page->End(run);
    if (callbacks.ended) callbacks.ended(run);
    // What the pictures let go of goes back to the system: their large buffers (the window's
    // rendering, the encoders') would otherwise stay in the heap between the small results that
    // outlive them, and the run's memory would grow with the count of pictures. Every 32nd: the
    // pages taken again after each trim cost a quarter of the run's time at every picture.
    if (i % 32 == 31) ::malloc_trim(0);
  }
  return runs;
}

}  // namespace check
