#include "save_output.h"

#include <fcntl.h>
#include <sys/file.h>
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
#include "printable.h"
#include "signal_cleanup.h"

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
  // Goes up until something exists or the path runs out: with only "out" present, "out/a/b" gives
  // "out/a/b", then "out/a". symlink_status does not follow links, so a dangling link counts as
  // there.
  for (; !dir.empty() && !fs::exists(fs::symlink_status(dir, error)); dir = dir.parent_path()) {
    missing.push_back(dir);
  }
  return missing;
}

[[noreturn]] void cannotWrite(const fs::path& path, const std::string& reason) {
  throw InputError(OneLine(path.string()) + ": cannot be written: " + reason);
}

[[noreturn]] void cannotLock(const fs::path& dir, const std::string& reason) {
  throw InputError(OneLine(dir.string()) + ": cannot lock the folder: " + reason);
}

// A new file named after `pattern` (its last six characters XXXXXX), its name in `name`;
// returns its descriptor, or -1 with errno set.
int makeTemporary(fs::path& name, const fs::path& pattern) {
  std::string text = pattern.string();
  const int fd = ::mkstemp(text.data());
  name = text;
  return fd;
}

// Folders this run made, the deepest first; one that holds anything else stays. Only calls a
// signal handler may make.
void removeFolders(const std::vector<fs::path>& folders) noexcept {
  for (const fs::path& folder : folders) ::rmdir(folder.c_str());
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

// Writes into `file` and closes it; an empty text when all went well, else the reason.
std::string writeAndClose(std::FILE* file, const StagedFolder::FileWriter& write) {
  std::string problem;
  try {
    write(file);
  } catch (const std::exception& error) {
    problem = error.what();
  }
  // fclose flushes what is still buffered, so a full disk may show only here. A reason from
  // `write` came first and is kept.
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
  if (error || !fs::is_directory(dir_)) {
    removeFolders(madeFolders_);
    throw InputError(OneLine(dir_.string()) + ": cannot make the folder: " +
                     (error ? error.message() : std::string("a file of that name exists")));
  }
  AddSignalCleanup([](void* self) noexcept { static_cast<StagedFolder*>(self)->Undo(); }, this);
  try {
    lock();
  } catch (...) {
    RemoveSignalCleanup(this);
    removeFolders(madeFolders_);
    throw;
  }
}

// The action goes first, as the handler must not reach an object being destroyed. Closing the
// descriptor drops the lock, and comes last so that the next run finds the folder settled.
StagedFolder::~StagedFolder() {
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
    // flock holds the folder that was opened, not its name. If the device or inode differs, the
    // name now means another folder, so the loop starts again with that one; the fourth miss
    // (attempt 3) gives up.
    if (::fstat(lockFd_, &held) == 0 && ::stat(dir_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return;
    }
    ::close(lockFd_);
    lockFd_ = -1;
    std::error_code error;
    fs::create_directories(dir_, error);
    if (error || attempt == 3) cannotLock(dir_, "it was removed while this run waited for it");
  }
}

void StagedFolder::Undo() noexcept {
  for (const Staged& file : files_) {
    switch (file.state) {
      case State::kPlaced:
        if (file.aside.empty()) {
          ::unlink(file.path.c_str());
        } else {
          ::rename(file.aside.c_str(), file.path.c_str());
        }
        break;
      case State::kAside:
        ::rename(file.aside.c_str(), file.path.c_str());
        ::unlink(file.temporary.c_str());
        break;
      case State::kStaged:
        ::unlink(file.temporary.c_str());
        if (!file.aside.empty()) ::unlink(file.aside.c_str());  // its place held, empty
        break;
    }
  }
  removeFolders(madeFolders_);
}

void StagedFolder::Add(const OutputPicture& picture) {
  Add(picture.name, [&picture](std::FILE* file) { WritePng(file, picture.rows); });
}

void StagedFolder::Add(const std::string& name, const FileWriter& write) {
  const fs::path path = dir_ / name;
  const bool replaces = replacesFile(path);
  int fd = -1;
  {
    // Registered as soon as it exists, so that a signal finds it.
    const SignalBlock block;
    files_.push_back({path, dir_ / ("." + name + ".XXXXXX"), {}, State::kStaged});
    Staged& staged = files_.back();
    if (replaces) {
      const int asideFd = makeTemporary(staged.aside, dir_ / ("." + name + ".old.XXXXXX"));
      if (asideFd < 0) {
        const int reason = errno;
        files_.pop_back();
        cannotWrite(path, std::strerror(reason));
      }
      ::close(asideFd);
    }
    fd = makeTemporary(staged.temporary, staged.temporary);
    if (fd < 0) {
      const int reason = errno;
      staged.temporary.clear();  // nothing to remove under that name
      cannotWrite(path, std::strerror(reason));
    }
  }
  std::FILE* file = ::fchmod(fd, newFileMode()) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    cannotWrite(path, std::strerror(error));
  }
  const std::string problem = writeAndClose(file, write);
  if (!problem.empty()) cannotWrite(path, problem);
}

// One file into its place, the earlier one aside first; each step is one rename, and the state
// says which were made.
void StagedFolder::place(Staged& file) {
  const SignalBlock block;
  if (!file.aside.empty()) {
    if (::rename(file.path.c_str(), file.aside.c_str()) != 0) {
      cannotWrite(file.path,
                  std::string("the earlier file cannot be set aside: ") + std::strerror(errno));
    }
    file.state = State::kAside;
  }
  if (::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
    cannotWrite(file.path, std::strerror(errno));
  }
  file.state = State::kPlaced;
}

void StagedFolder::Commit() {
  for (Staged& file : files_) place(file);
}

void StagedFolder::Finish() noexcept {
  RemoveSignalCleanup(this);
  for (const Staged& file : files_) {
    if (!file.aside.empty()) ::unlink(file.aside.c_str());
  }
  finished_ = true;
}

std::vector<fs::path> StagedFolder::Paths() const {
  std::vector<fs::path> paths;
  for (const Staged& file : files_) paths.push_back(file.path);
  return paths;
}

}  // namespace check
