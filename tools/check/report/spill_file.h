// A file with no name that holds part of an output until the output is written: a run of many
// pictures keeps its page's pieces on disk, not in memory, and a crash or a signal leaves
// nothing behind, as the file is never named.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace check {

class SpillFile {
 public:
  // Made in `folder` (so that it takes the output's own disk), or where tmpfile() makes its
  // files when the folder's file system cannot hold a file with no name. Throws OutputError.
  explicit SpillFile(const std::filesystem::path& folder);
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Throws OutputError with the reason when the disk refuses.
  void Append(std::string_view text);

  // Everything appended, from the start, to `out`; throws std::runtime_error with the reason.
  void CopyTo(std::FILE* out);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace check
