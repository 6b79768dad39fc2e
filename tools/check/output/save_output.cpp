#include "check/output/save_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "check/base/printable.h"
#include "check/output/signal_cleanup.h"
#include "check/output/staged_name.h"
#include "check/picture/png_file.h"
#include "check/window/diff_picture.h"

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

[[noreturn]] void cannotLock(const fs::path& dir, const std::string& reason) {
  throw OutputError(OneLine(dir.string()) + ": cannot lock the folder: " + reason);
}

// Folders this run made, the deepest first; one that holds anything else stays. Only calls a
// signal handler may make.
void removeFolders(const std::vector<fs::path>& folders) noexcept {
  for (const fs::path& folder : folders) ::rmdir(folder.c_str());
}

// Writes into `file` and closes it; an empty text when all went well, else the reason.
std::string writeAndClose(std::FILE* file, const StagedFolder::FileWriter& write) {
  std::string problem;
  try {
    write(file);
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

StagedFolder::StagedFolder(fs::path dir, PngMemo* memo)
    : dir_(std::move(dir)),
      dirName_(dir_.string()),
      memo_(memo),
      madeFolders_(missingFolders(dir_)) {
  std::error_code error;
  {
    // The folders made and their undo set in one step: a signal finds both or neither.
    const SignalBlock block;
    fs::create_directories(dir_, error);
    if (error || !fs::is_directory(dir_)) {
      removeFolders(madeFolders_);
      throw OutputError(OneLine(dir_.string()) + ": cannot make the folder: " +
                        (error ? error.message() : std::string("a file of that name exists")));
    }
    AddSignalCleanup([](void* self) noexcept { static_cast<StagedFolder*>(self)->Undo(); }, this);
  }
  try {
    lock();
  } catch (...) {
    const SignalBlock block;
    RemoveSignalCleanup(this);
    removeFolders(madeFolders_);
    throw;
  }
}

StagedFolder::~StagedFolder() {
  const SignalBlock block;  // its own undo, or the signal thread's, never half of each
  RemoveSignalCleanup(this);
  if (!finished_) Undo();
  if (lockFd_ >= 0) ::close(lockFd_);
}

// The folder's own lock (flock on the folder, so no lock file is left behind), waited for.
// A folder that the run before removed while this one waited is made again.
void StagedFolder::lock() {
  for (int attempt = 0;; ++attempt) {
    lockFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) cannotLock(dir_, std::strerror(errno));
    int locked = 0;
    do {
      locked = ::flock(lockFd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) cannotLock(dir_, std::strerror(errno));
    struct stat held {};
    struct stat named {};
    if (::fstat(lockFd_, &held) == 0 && ::stat(dir_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return;
    }
    ::close(lockFd_);
    lockFd_ = -1;
    std::error_code error;
    const SignalBlock block;
    fs::create_directories(dir_, error);
    if (error || attempt == 3) cannotLock(dir_, "it was removed while this run waited for it");
  }
}

void StagedFolder::Undo() noexcept {
  for (const StagedName& file : files_) file.Undo();
  for (std::size_t at = 0; at < subfolders_.size(); at = subfolders_.find('\0', at) + 1) {
    char path[PATH_MAX];
    if (JoinPath(dirName_, subfolders_.c_str() + at, path)) ::rmdir(path);
  }
  removeFolders(madeFolders_);
}

// The folder a name's "SUB/" part names, made when missing (and removed with the run's own).
void StagedFolder::makeSubfolder(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return;
  const std::string_view sub = name.substr(0, slash);
  const fs::path folder = dir_ / sub;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_directory(status)) return;
  if (fs::exists(status)) CannotWrite(folder, "something not a folder is in the way");
  const SignalBlock block;  // made and recorded in one step
  if (!fs::create_directory(folder, error)) {
    CannotWrite(folder, error ? error.message() : std::string("it could not be made"));
  }
  subfolders_.append(sub).push_back('\0');
}

void StagedFolder::Add(const OutputPicture& picture) {
  Add(picture.name, [this, &picture](std::FILE* file) {
    if (memo_ != nullptr) {
      memo_->Write(file, picture.rows);
    } else {
      WritePng(file, picture.rows);
    }
  });
}

std::vector<std::uint8_t> StagedFolder::AddKept(const OutputPicture& picture) {
  std::vector<std::uint8_t> png =
      memo_ != nullptr ? memo_->Encoded(picture.rows) : EncodePng(picture.rows);
  Add(picture.name, [&png](std::FILE* file) {
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) {
      throw std::runtime_error(std::strerror(errno));
    }
  });
  return png;
}

void StagedFolder::Add(const std::string& name, const FileWriter& write) {
  const fs::path path = dir_ / name;
  makeSubfolder(name);
  int fd = -1;
  {
    // Registered before its files exist, so that a signal finds them.
    const SignalBlock block;
    files_.emplace_back();
    fd = files_.back().Stage(dirName_, name);
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    CannotWrite(path, std::strerror(error));
  }
  const std::string problem = writeAndClose(file, write);
  if (!problem.empty()) CannotWrite(path, problem);
}

void StagedFolder::Commit() {
  for (StagedName& file : files_) file.Place();
}

void StagedFolder::Finish() noexcept {
  const SignalBlock block;  // a signal meanwhile finds the new set whole, its asides gone
  RemoveSignalCleanup(this);
  for (const StagedName& file : files_) file.Finish();
  finished_ = true;
}

std::vector<fs::path> StagedFolder::Paths() const {
  std::vector<fs::path> paths;
  for (const StagedName& file : files_) paths.push_back(file.path());
  return paths;
}

}  // namespace check
