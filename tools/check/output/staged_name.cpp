#include "check/output/staged_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "check/base/errors.h"
#include "check/base/printable.h"
#include "check/output/signal_cleanup.h"

namespace check {

namespace {

namespace fs = std::filesystem;

// A new file named after `pattern` (its last six characters XXXXXX), its name in `name`;
// returns its descriptor, or -1 with errno set.
int makeTemporary(fs::path& name, const fs::path& pattern) {
  std::string text = pattern.string();
  const int fd = ::mkstemp(text.data());
  name = text;
  return fd;
}

// Whether a file named `path` is there to be replaced; anything but a file is in the way.
bool replacesFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return false;
  if (fs::is_directory(status)) CannotWrite(path, "a folder of that name is in the way");
  if (!fs::is_regular_file(status)) CannotWrite(path, "something not a file is in the way");
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void CannotWrite(const fs::path& path, const std::string& reason) {
  throw OutputError(OneLine(path.string()) + ": cannot be written: " + reason);
}

int StagedName::Stage(fs::path path) {
  const bool replaces = replacesFile(path);
  const fs::path stem = path.parent_path() / ("." + path.filename().string());
  const SignalBlock block;
  path_ = std::move(path);
  state_ = State::kStaged;
  if (replaces) {
    const int asideFd = makeTemporary(aside_, stem.string() + ".old.XXXXXX");
    if (asideFd < 0) {
      const int reason = errno;
      aside_.clear();
      CannotWrite(path_, std::strerror(reason));
    }
    ::close(asideFd);
  }
  const int fd = makeTemporary(temporary_, stem.string() + ".XXXXXX");
  if (fd < 0) {
    const int reason = errno;
    temporary_.clear();  // nothing to remove under that name
    CannotWrite(path_, std::strerror(reason));
  }
  if (::fchmod(fd, newFileMode()) != 0) {
    const int reason = errno;
    ::close(fd);
    CannotWrite(path_, std::strerror(reason));
  }
  return fd;
}

void StagedName::Place() {
  const SignalBlock block;
  if (!aside_.empty()) {
    if (::rename(path_.c_str(), aside_.c_str()) != 0) {
      CannotWrite(path_,
                  std::string("the earlier file cannot be set aside: ") + std::strerror(errno));
    }
    state_ = State::kAside;
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) CannotWrite(path_, std::strerror(errno));
  state_ = State::kPlaced;
}

void StagedName::Undo() const noexcept {
  switch (state_) {
    case State::kNone:
      break;
    case State::kPlaced:
      if (aside_.empty()) {
        ::unlink(path_.c_str());
      } else {
        ::rename(aside_.c_str(), path_.c_str());
      }
      break;
    case State::kAside:
      ::rename(aside_.c_str(), path_.c_str());
      ::unlink(temporary_.c_str());
      break;
    case State::kStaged:
      if (!temporary_.empty()) ::unlink(temporary_.c_str());
      if (!aside_.empty()) ::unlink(aside_.c_str());  // its place held, empty
      break;
  }
}

void StagedName::Finish() const noexcept {
  if (!aside_.empty()) ::unlink(aside_.c_str());
}

}  // namespace check
