#include "check/output/staged_name.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "check/base/errors.h"
#include "check/base/printable.h"
#include "check/output/signal_cleanup.h"

namespace check {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNew = ".";
constexpr std::string_view kOld = ".old.";

// `parts` one after another into `out`, with its terminating NUL; no allocation (the undo runs
// on the signal thread); false when they would not fit.
bool joined(std::initializer_list<std::string_view> parts, char (&out)[PATH_MAX]) noexcept {
  std::size_t length = 0;
  for (const std::string_view part : parts) {
    if (part.size() >= sizeof out - length) return false;
    std::memcpy(out + length, part.data(), part.size());
    length += part.size();
  }
  out[length] = '\0';
  return true;
}

// The name beside `path` of its temporary (`middle` kNew) or of its earlier file set aside
// (kOld): ".NAME" + middle + `suffix`, into `out`. Makes no allocation, as Undo runs on the
// signal thread; false when the name would not fit, which no system call would take either.
bool besideName(std::string_view path, std::string_view middle, std::string_view suffix,
                char (&out)[PATH_MAX]) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  return joined({path.substr(0, start), ".", path.substr(start), middle, suffix}, out);
}

// A new file beside `path` (besideName); its six random characters in `suffix`. Returns its
// descriptor, or -1 with errno set.
int makeTemporary(std::string_view path, std::string_view middle, char (&suffix)[7]) {
  char name[PATH_MAX];
  if (!besideName(path, middle, "XXXXXX", name)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::mkstemp(name);
  if (fd >= 0) std::memcpy(suffix, name + std::strlen(name) - 6, 7);
  return fd;
}

// Runs `call` on the name beside `path`, when there is one.
template <typename Call>
void onBeside(std::string_view path, std::string_view middle, const char (&suffix)[7],
              Call call) noexcept {
  char name[PATH_MAX];
  if (suffix[0] != '\0' && besideName(path, middle, suffix, name)) call(name);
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

bool JoinPath(std::string_view folder, std::string_view name, char (&out)[PATH_MAX]) noexcept {
  const bool slash = !folder.empty() && folder.back() != '/';
  return joined({folder, slash ? "/" : "", name}, out);
}

bool StagedName::whole(char (&out)[PATH_MAX]) const noexcept {
  return folder_ != nullptr && name_ && JoinPath(*folder_, name_.get(), out);
}

fs::path StagedName::path() const {
  return folder_ != nullptr && name_ ? fs::path(*folder_) / name_.get() : fs::path();
}

int StagedName::Stage(const std::string& folder, std::string_view name) {
  const fs::path path = fs::path(folder) / name;
  const bool replaces = replacesFile(path);
  auto kept = std::make_unique<char[]>(name.size() + 1);
  std::memcpy(kept.get(), name.data(), name.size());
  kept[name.size()] = '\0';
  const SignalBlock block;
  folder_ = &folder;
  name_ = std::move(kept);
  state_ = State::kStaged;
  char whole[PATH_MAX];
  if (!this->whole(whole)) CannotWrite(path, std::strerror(ENAMETOOLONG));
  if (replaces) {
    const int asideFd = makeTemporary(whole, kOld, aside_);
    if (asideFd < 0) CannotWrite(path, std::strerror(errno));
    ::close(asideFd);
  }
  const int fd = makeTemporary(whole, kNew, temporary_);
  if (fd < 0) CannotWrite(path, std::strerror(errno));
  if (::fchmod(fd, newFileMode()) != 0) {
    const int reason = errno;
    ::close(fd);
    CannotWrite(path, std::strerror(reason));
  }
  return fd;
}

void StagedName::Place() {
  const SignalBlock block;
  char path[PATH_MAX];
  if (!whole(path)) return;  // never staged
  int failed = 0;
  onBeside(path, kOld, aside_, [&](const char* aside) {
    if (::rename(path, aside) != 0) failed = errno;
  });
  if (failed != 0) {
    CannotWrite(path,
                std::string("the earlier file cannot be set aside: ") + std::strerror(failed));
  }
  if (aside_[0] != '\0') state_ = State::kAside;
  onBeside(path, kNew, temporary_, [&](const char* temporary) {
    if (::rename(temporary, path) != 0) failed = errno;
  });
  if (failed != 0) CannotWrite(path, std::strerror(failed));
  state_ = State::kPlaced;
}

void StagedName::Undo() const noexcept {
  char path[PATH_MAX];
  if (!whole(path)) return;  // nothing made yet
  const auto back = [&path](const char* aside) { ::rename(aside, path); };
  const auto remove = [](const char* name) { ::unlink(name); };
  switch (state_) {
    case State::kNone:
      break;
    case State::kPlaced:
      if (aside_[0] == '\0') {
        ::unlink(path);
      } else {
        onBeside(path, kOld, aside_, back);
      }
      break;
    case State::kAside:
      onBeside(path, kOld, aside_, back);
      onBeside(path, kNew, temporary_, remove);
      break;
    case State::kStaged:
      onBeside(path, kNew, temporary_, remove);
      onBeside(path, kOld, aside_, remove);  // its place held, empty
      break;
  }
}

void StagedName::Finish() const noexcept {
  char path[PATH_MAX];
  if (whole(path)) onBeside(path, kOld, aside_, [](const char* aside) { ::unlink(aside); });
}

}  // namespace check
