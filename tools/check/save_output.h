// What --save writes: the source pane, the four targets, a difference picture for each wrong
// target, and the rendered window, as PNG files in one folder, all of them or none.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rgb_rows.h"
#include "run.h"

namespace check {

struct OutputPicture {
  std::string name;  // "source.png", "Image2.png", "Image3-diff.png", "window.png"
  RgbRows rows;
};

// Shows the form and renders its client area, one pixel for one pixel; nullopt when no native
// backend is running, or it cannot render.
std::optional<gdi::Dib> RenderWindow(TForm1& form);

// The pictures of a run, in order: the source pane, the four targets, a difference picture for
// each wrong target, and `window` when given. Their rows read the form's bitmaps and `window`,
// which must outlive them.
std::vector<OutputPicture> OutputPictures(TForm1& form, const RunResult& result,
                                          const gdi::Dib* window);

// PNG files written into a folder all at once or not at all. Each is written under a temporary
// name beside its own and takes its name in Commit; until then, and whenever anything fails,
// nothing new stays: the destructor removes the temporary files and the folders it made.
class StagedFolder {
 public:
  // Makes `dir` (and its parents) if missing. Throws InputError naming the folder.
  explicit StagedFolder(std::filesystem::path dir);
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Writes `picture` under a temporary name. Throws InputError naming the file and the reason:
  // a folder (or anything but a file) in the way of its name, a write that failed.
  void Add(const OutputPicture& picture);

  // Gives every file its name, replacing files of an earlier run. Throws InputError when a
  // rename fails, after removing the new files renamed by then (a file that replaced an earlier
  // one cannot be given back; Add has made sure that nothing but files are in the way).
  void Commit();

  // Where the files are (once committed), in the order they were added.
  std::vector<std::filesystem::path> Paths() const;

 private:
  struct Staged {
    std::filesystem::path path;
    std::filesystem::path temporary;
    bool replaces = false;  // a file of that name was there before
  };
  void removeFolders() noexcept;

  std::filesystem::path dir_;
  std::vector<std::filesystem::path> madeFolders_;  // the deepest first
  std::vector<Staged> files_;
  std::size_t renamed_ = 0;  // files_ before this have their names
  bool committed_ = false;
};

}  // namespace check
