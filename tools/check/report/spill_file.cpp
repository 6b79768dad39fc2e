/*
 * Holds text on disk through one stdio stream that the object owns from constructor to destructor.
 * Append writes at the stream's position, and CopyTo rewinds, streams everything out in blocks and
 * puts the position back at the end, so the two may alternate.
 */
#include "check/report/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "check/base/errors.h"
#include "check/base/printable.h"

namespace check {

namespace {

std::string reason() {
  return std::strerror(errno);
}

std::FILE* unnamedIn(const std::filesystem::path& folder) {
  // The mode 0600 and O_CLOEXEC keep the file to this user and out of programs the process starts.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return std::tmpfile();
  std::FILE* file = ::fdopen(fd, "w+b");
  // fdopen takes over the descriptor only when it succeeds, so a failure must close it here.
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

SpillFile::SpillFile(const std::filesystem::path& folder) : file_(unnamedIn(folder)) {
  if (file_ == nullptr) {
    throw OutputError(OneLine(folder.string()) + ": no temporary file can be made: " + reason());
  }
}

SpillFile::~SpillFile() {
  std::fclose(file_);
}

void SpillFile::Append(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    throw OutputError("a temporary file of the report cannot be written: " + reason());
  }
}

void SpillFile::CopyTo(std::FILE* out) {
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    throw std::runtime_error(reason());
  }
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
    if (std::fwrite(buffer, 1, count, out) != count) throw std::runtime_error(reason());
  }
  if (std::ferror(file_)) throw std::runtime_error(reason());
  // Without this seek a later Append could not follow: an update stream needs a repositioning
  // between a read and a write.
  std::fseek(file_, 0, SEEK_END);
}

}  // namespace check
