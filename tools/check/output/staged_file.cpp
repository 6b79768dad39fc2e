/*
 * Stages one file in the constructor, so a finished object has its bytes written and only renames
 * to come. The signal clean-up is keyed by the address of name_ and given up on a failed staging,
 * in Finish and in the destructor. Commit leaves it set.
 */
#include "check/output/staged_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "check/output/signal_cleanup.h"

namespace check {

namespace {

// Writes into the staged file `fd` and closes it; throws OutputError naming `path`.
void writeAndClose(const std::filesystem::path& path, int fd, const StagedFile::Writer& write) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int reason = errno;
    ::close(fd);
    CannotWrite(path, std::strerror(reason));
  }
  std::string problem;
  try {
    write(file);
    if (std::fflush(file) != 0) problem = std::strerror(errno);
  } catch (const std::exception& error) {
    problem = error.what();
  }
  // Closed even after a failed write; the first reason is the one reported.
  if (std::fclose(file) != 0 && problem.empty()) problem = std::strerror(errno);
  if (!problem.empty()) CannotWrite(path, problem);
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path path, std::string_view contents)
    : StagedFile(std::move(path), [contents](std::FILE* file) {
        if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size()) {
          throw std::runtime_error(std::strerror(errno));
        }
      }) {}

StagedFile::StagedFile(std::filesystem::path path, const Writer& write) {
  if (!AddSignalCleanup([](void* self) noexcept { static_cast<StagedName*>(self)->Undo(); },
                        &name_)) {
    CannotWrite(path, "too many outputs at once");
  }
  try {
    // Set before Stage, which keeps a pointer to it. "out/a.xml" gives "out" and "a.xml"; a bare
    // "a.xml" gives an empty folder, which JoinPath joins without a slash.
    folder_ = path.parent_path().string();
    writeAndClose(path, name_.Stage(folder_, path.filename().string()), write);
  } catch (...) {
    // No destructor runs when this constructor throws, so the clean-up entry and temporary names
    // go here.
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
