// A run's pictures, one after another: each picture read, put in a window of its own, copied
// through the window's buttons (and --stretch, and the engines of --engine), its pictures handed
// to the outputs while they are held, and then let go, so that every picture has the whole
// memory budget. What stays of each is a PictureRun: its results without their pixels.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/base/memory_budget.h"
#include "check/base/verdict.h"
#include "check/cli/options.h"
#include "check/engines/engine_check.h"
#include "check/output/save_output.h"
#include "check/picture/rgb_rows.h"
#include "check/window/form_run.h"
#include "check/window/stretch_check.h"

namespace check {

// What stays of one picture's part of the run.
struct PictureRun {
  std::optional<std::filesystem::path> file;  // none: the stored picture
  // Where its pictures go under an output folder: "" (the folder itself) in a run of one
  // picture, else a folder of its own (SaveFolderName), so that its files are "FOLDER/NAME.png".
  std::string folder;
  // The source, the panes and every row: the four buttons' copies, then the four stretched
  // ones of --stretch (handlers "stretched" .. "stretched-xy"). None when the picture could not
  // be used or a copy failed: `problem` says why.
  std::optional<RunResult> result;
  std::string problem;    // one line, naming the file when it could not be used
  bool unusable = false;  // the picture could not be used (status 2), not a copy that failed
  std::optional<EngineMatrix> engines;  // with --engine; its pixels dropped (DropPixels)
  double seconds = 0;                   // how long the window's copies and their comparison took
  // The names its pictures were handed to the outputs under, within `folder`: short names
  // ("Image2.png") that a string holds without an allocation of its own, as a run of many
  // pictures keeps them all to the end.
  std::vector<std::string> outputs;

  // Its file's name for a person (OneLine), or "the stored picture".
  std::string name() const;

  // The window's own copies: Right, or Failed (a copy wrong or failed, the source pane
  // changed, a second round of clicks changed a pane); Unusable when the picture could not be
  // used.
  Verdict windowVerdict() const;
  // The worst of the window's and the engines'.
  Verdict verdict() const;
  // ExitStatusOf(verdict()): 0 right or mended, 1 failed, 2 unusable.
  int status() const;
};

// Where the pictures of a run go while they are held (--save's folder). Open is called once,
// before the copies of the first picture that can be used, Add for each picture of a run
// (its rows valid during the call; its name with the run's folder, as PictureRun::outputs),
// AddWindow for the rendered window, which it may keep.
class PictureOutputs {
 public:
  virtual ~PictureOutputs() = default;
  virtual void Open() {}
  virtual void Add(const PictureRun& run, const OutputPicture& picture) = 0;
  virtual void AddWindow(const PictureRun& run, std::string name, gdi::Dib window) {
    Add(run, {std::move(name), RgbRowsOf(window)});
  }
};

// What --report's page takes of each picture while its pixels are held. Open is called as
// PictureOutputs::Open is; Begin once the window's copies are made and compared; Stretched for
// each --stretch copy while it is the one target held; Engines before the matrix lets its
// pixels go; End after each picture, whether it could be used or not (its problem says).
class PicturePage {
 public:
  virtual ~PicturePage() = default;
  virtual void Open() {}
  virtual void Begin(const PictureRun& run, TForm1& form, const RunResult& result) = 0;
  virtual void Stretched(const StretchedCopy& copy) = 0;
  virtual void Engines(const EngineMatrix& matrix) = 0;
  virtual void End(const PictureRun& run) = 0;
};

// Messages on standard error (notes, a picture that could not be used), and the progress line
// they must not run into.
struct RunCallbacks {
  std::function<void(std::string_view line)> note;  // one line, without "stretchblt-check: "
  // Before each picture: its index (from 0), the count and the picture's name.
  std::function<void(std::size_t index, std::size_t count, const std::string& name)> starting;
  // After each picture, with what stays of it (for outputs written as the run goes).
  std::function<void(const PictureRun& run)> ended;
};

// Runs every picture of `options` (the stored one when none is given). A picture that cannot be
// used, or whose copy fails, gets its PictureRun with the problem, and the next one runs.
// Throws OutputError when an output cannot be written, OverBudget or OutOfMemory only through
// the outputs, and std::bad_alloc; a run of one picture file throws its InputError instead of
// reporting it (the run as it always was: one line, status 2, nothing written).
std::vector<PictureRun> RunPictures(const Options& options, MemoryBudget& budget,
                                    PictureOutputs* outputs, const RunCallbacks& callbacks,
                                    PicturePage* page = nullptr);

}  // namespace check
