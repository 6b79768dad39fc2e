#include "save_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "diff_picture.h"
#include "png_file.h"

namespace check {

namespace {

namespace fs = std::filesystem;

void addPane(std::vector<OutputPicture>& pictures, std::string name, TImage& pane) {
  if (const gdi::Dib* dib = PixelsOf(pane)) pictures.push_back({std::move(name), RgbRowsOf(*dib)});
}

void addDiffs(std::vector<OutputPicture>& pictures, TForm1& form, const RunResult& result) {
  const gdi::Dib* source = PixelsOf(*form.Image1);
  if (source == nullptr) return;
  const auto& operations = Operations();
  for (std::size_t i = 0; i < operations.size() && i < result.report.panes.size(); ++i) {
    const gdi::Dib* target = PixelsOf(*(form.*operations[i].pane));
    if (result.report.panes[i].wrong == 0 || target == nullptr) continue;
    pictures.push_back({std::string(operations[i].target) + "-diff.png",
                        DiffPicture(*source, operations[i], *target, form.Image1->ClientRect())});
  }
}

// The folders of `dir` that are not there yet, the deepest first.
std::vector<fs::path> missingFolders(fs::path dir) {
  if (!dir.has_filename()) dir = dir.parent_path();  // "out/" is "out"
  std::vector<fs::path> missing;
  std::error_code error;
  for (; !dir.empty() && !fs::exists(fs::symlink_status(dir, error)); dir = dir.parent_path()) {
    missing.push_back(dir);
  }
  return missing;
}

[[noreturn]] void cannotWrite(const fs::path& path, const std::string& reason) {
  throw InputError(path.string() + ": cannot be written: " + reason);
}

// Whether a file named `path` is there to be replaced; anything but a file is in the way.
bool replacesFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return false;
  if (fs::is_directory(status)) cannotWrite(path, "a folder of that name is in the way");
  if (!fs::is_regular_file(status)) cannotWrite(path, "something not a file is in the way");
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the PNG into `file` and closes it; an empty text when all went well, else the reason.
std::string writeAndClose(std::FILE* file, const RgbRows& rows) {
  std::string problem;
  try {
    WritePng(file, rows);
  } catch (const std::exception& error) {
    problem = error.what();
  }
  if (std::fclose(file) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}

}  // namespace

std::optional<gdi::Dib> RenderWindow(TForm1& form) {
  form.Show();
  vcl::native::Window* window = form.NativeWindow();
  return window != nullptr ? window->GrabClient() : std::nullopt;
}

std::vector<OutputPicture> OutputPictures(TForm1& form, const RunResult& result,
                                          const gdi::Dib* window) {
  std::vector<OutputPicture> pictures;
  addPane(pictures, "source.png", *form.Image1);
  for (const Operation& operation : Operations()) {
    addPane(pictures, std::string(operation.target) + ".png", *(form.*operation.pane));
  }
  addDiffs(pictures, form, result);
  if (window != nullptr) pictures.push_back({"window.png", RgbRowsOf(*window)});
  return pictures;
}

StagedFolder::StagedFolder(fs::path dir)
    : dir_(std::move(dir)), madeFolders_(missingFolders(dir_)) {
  std::error_code error;
  fs::create_directories(dir_, error);
  if (!error && fs::is_directory(dir_)) return;
  removeFolders();
  throw InputError(dir_.string() + ": cannot make the folder: " +
                   (error ? error.message() : std::string("a file of that name exists")));
}

StagedFolder::~StagedFolder() {
  if (committed_) return;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const Staged& file = files_[i];
    if (i >= renamed_) ::unlink(file.temporary.c_str());
    if (i < renamed_ && !file.replaces) ::unlink(file.path.c_str());
  }
  removeFolders();
}

void StagedFolder::removeFolders() noexcept {
  std::error_code ignored;  // a folder that holds anything else stays
  for (const fs::path& folder : madeFolders_) fs::remove(folder, ignored);
}

void StagedFolder::Add(const OutputPicture& picture) {
  const fs::path path = dir_ / picture.name;
  const bool replaces = replacesFile(path);
  std::string temporary = (dir_ / ("." + picture.name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) cannotWrite(path, std::strerror(errno));
  files_.push_back({path, temporary, replaces});  // from here on a failure removes it
  std::FILE* file = ::fchmod(fd, newFileMode()) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    cannotWrite(path, std::strerror(error));
  }
  const std::string problem = writeAndClose(file, picture.rows);
  if (!problem.empty()) cannotWrite(path, problem);
}

void StagedFolder::Commit() {
  for (; renamed_ < files_.size(); ++renamed_) {
    const Staged& file = files_[renamed_];
    if (::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
      cannotWrite(file.path, std::strerror(errno));
    }
  }
  committed_ = true;
}

std::vector<fs::path> StagedFolder::Paths() const {
  std::vector<fs::path> paths;
  for (const Staged& file : files_) paths.push_back(file.path);
  return paths;
}

}  // namespace check
