// One file written all at once or not at all (--junit's): under a temporary name beside its own
// until Commit, the file it replaces kept aside until Finish; the destructor, or SIGINT, SIGTERM
// or SIGHUP, puts the name back as it was before.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "check/output/staged_name.h"

namespace check {

class StagedFile {
 public:
  // Writes `contents` under a temporary name beside `path`, whose folder must exist. Throws
  // OutputError naming the file and the reason.
  StagedFile(std::filesystem::path path, std::string_view contents);
  // The same with what `write` writes to the open file (throwing std::runtime_error with the
  // reason when it cannot).
  using Writer = std::function<void(std::FILE*)>;
  StagedFile(std::filesystem::path path, const Writer& write);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The file takes its name. Throws OutputError; the destructor then puts it back.
  void Commit() { name_.Place(); }
  // After Commit: the new file stays, and the one kept aside goes.
  void Finish() noexcept;

 private:
  std::string folder_;  // the file's, which its staged name refers to
  StagedName name_;
  bool finished_ = false;
};

}  // namespace check
