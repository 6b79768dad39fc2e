/*
 * Writes one complete file through a StagedName. The constructor registers the undo, stages the
 * file and writes all the bytes; Commit then renames it and Finish drops the earlier file. The
 * undo is registered before staging, so that a signal finds it from the first file made.
 */
#include "staged_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "signal_cleanup.h"

namespace check {

StagedFile::StagedFile(std::filesystem::path path, std::string_view contents) {
  if (!AddSignalCleanup([](void* self) noexcept { static_cast<StagedName*>(self)->Undo(); },
                        &name_)) {
    CannotWrite(path, "too many outputs at once");
  }
  try {
    const int fd = name_.Stage(path);
    for (std::string_view rest = contents; !rest.empty();) {
      const ssize_t done = ::write(fd, rest.data(), rest.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) {
        const int reason = errno;
        ::close(fd);
        CannotWrite(path, std::strerror(reason));
      }
      rest.remove_prefix(static_cast<std::size_t>(done));
    }
    if (::close(fd) != 0) CannotWrite(path, std::strerror(errno));
  } catch (...) {
    // A throwing constructor gets no destructor call, so it undoes here.
    RemoveSignalCleanup(&name_);
    name_.Undo();
    throw;
  }
}

StagedFile::~StagedFile() {
  RemoveSignalCleanup(&name_);
  if (!finished_) name_.Undo();
}

void StagedFile::Finish() noexcept {
  RemoveSignalCleanup(&name_);
  name_.Finish();
  finished_ = true;
}

}  // namespace check
