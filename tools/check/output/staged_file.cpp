#include "check/output/staged_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check/base/descriptor_io.h"
#include "check/output/signal_cleanup.h"

namespace check {

StagedFile::StagedFile(std::filesystem::path path, std::string_view contents) {
  if (!AddSignalCleanup([](void* self) noexcept { static_cast<StagedName*>(self)->Undo(); },
                        &name_)) {
    CannotWrite(path, "too many outputs at once");
  }
  try {
    const int fd = name_.Stage(path);
    if (!WriteAll(fd, contents)) {
      const int reason = errno;
      ::close(fd);
      CannotWrite(path, std::strerror(reason));
    }
    if (::close(fd) != 0) CannotWrite(path, std::strerror(errno));
  } catch (...) {
    const SignalBlock block;
    RemoveSignalCleanup(&name_);
    name_.Undo();
    throw;
  }
}

StagedFile::~StagedFile() {
  const SignalBlock block;  // its own undo, or the signal thread's, never half of each
  RemoveSignalCleanup(&name_);
  if (!finished_) name_.Undo();
}

void StagedFile::Finish() noexcept {
  const SignalBlock block;  // a signal meanwhile finds the new file, its aside gone
  RemoveSignalCleanup(&name_);
  name_.Finish();
  finished_ = true;
}

}  // namespace check
