// What --save writes: the source pane, the four targets, a difference picture for each wrong
// target, and the rendered window, as PNG files in one folder, all of them or none.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/output/staged_name.h"
#include "check/picture/png_memo.h"
#include "check/picture/rgb_rows.h"
#include "check/window/form_run.h"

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
// name beside its own and takes its name in Commit, the file it replaces kept aside under a
// temporary name until Finish. Until Finish, and whenever anything fails, nothing new stays:
// the destructor, or SIGINT, SIGTERM or SIGHUP (before the run ends as the signal says),
// removes the temporary files and the folders it made and puts back the files it replaced.
// Two runs into one folder take turns: the folder is locked from the constructor to the end.
class StagedFolder {
 public:
  // Makes `dir` (and its parents) if missing and waits for its lock. Pictures are encoded
  // through `memo` when given (it must outlive the folder). Throws OutputError naming the folder.
  explicit StagedFolder(std::filesystem::path dir, PngMemo* memo = nullptr);
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Writes `picture` under a temporary name. A name may start with one folder ("a/source.png"),
  // made when missing. Throws OutputError naming the file and the reason: a folder (or
  // anything but a file) in the way of its name, a write that failed.
  void Add(const OutputPicture& picture);
  // The same, and the file's bytes, for a file that holds them again.
  std::vector<std::uint8_t> AddKept(const OutputPicture& picture);

  // The same for any file: `write` writes its bytes to the open file (throwing
  // std::runtime_error with the reason when it cannot), which is then closed.
  using FileWriter = std::function<void(std::FILE*)>;
  void Add(const std::string& name, const FileWriter& write);

  // Gives every file its name, the files of an earlier run kept aside. Throws OutputError when a
  // rename fails; the destructor then puts every name back as it was.
  void Commit();

  // After Commit: the new set stays, and the files kept aside go.
  void Finish() noexcept;

  const std::filesystem::path& Dir() const noexcept { return dir_; }

  // Where the files are (once committed), in the order they were added.
  std::vector<std::filesystem::path> Paths() const;

  // Undoes whatever is not finished, with calls that only undo names. Not for callers: the
  // destructor and the signal thread use it.
  void Undo() noexcept;

 private:
  void lock();
  void makeSubfolder(std::string_view name);

  std::filesystem::path dir_;
  std::string dirName_;  // dir_ as the staged names keep it, one copy for them all
  PngMemo* memo_;
  std::vector<std::filesystem::path> madeFolders_;  // `dir_` and its parents, the deepest first
  // The folders of names ("SUB/NAME") made in `dir_`, each its name and a NUL: a run of many
  // pictures makes one a picture.
  std::string subfolders_;
  // A deque: a run of many pictures adds hundreds of thousands, never all copied to grow.
  std::deque<StagedName> files_;
  int lockFd_ = -1;
  bool finished_ = false;
};

}  // namespace check
