// One file written under a temporary name beside its own, which takes its name only when the
// whole output is complete, the file it replaces kept aside until the run has reported: the
// step that --save's folder and the report files share.
#pragma once

#include <limits.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace check {

class StagedName {
 public:
  // Makes the temporary file beside `path` (".NAME.XXXXXX") and, when a file of that name is
  // there, the place to keep it aside; returns the temporary's descriptor, open for writing
  // with the mode a new file gets. Throws OutputError naming `path`: a folder (or anything but
  // a file) in the way, a file that cannot be made. The names are set before the files are
  // made, so that an Undo on a signal finds whatever exists. The path is `folder`/`name`;
  // `folder` ("" for the current one) must outlive this name, which keeps only `name` of it.
  int Stage(const std::string& folder, std::string_view name);

  // The earlier file aside, the new one into its place; each step one rename. Throws
  // OutputError naming the file.
  void Place();

  // Every name back as it was before Stage; only calls a signal handler may make.
  void Undo() const noexcept;

  // After Place: the earlier file, kept aside, goes.
  void Finish() const noexcept;

  std::filesystem::path path() const;

 private:
  enum class State {
    kNone,    // nothing made yet
    kStaged,  // the new file under its temporary name
    kAside,   // and the earlier file under its aside name
    kPlaced,  // the new file under its name, the earlier one aside
  };
  // The whole path into `out`, with no allocation (Undo runs on the signal thread); false when
  // it would not fit, which no system call would take either.
  bool whole(char (&out)[PATH_MAX]) const noexcept;

  // A run of many pictures keeps hundreds of thousands: the folder they share, each one's name
  // in it as exactly its bytes, the two names beside it as their six random characters.
  const std::string* folder_ = nullptr;
  std::unique_ptr<char[]> name_;
  char temporary_[7] = {};  // empty: none made
  char aside_[7] = {};      // empty: no earlier file to keep
  State state_ = State::kNone;
};

// `folder`/`name` ("" for the current folder) into `out`, with no allocation (an undo runs on
// the signal thread); false when it would not fit, which no system call would take either.
bool JoinPath(std::string_view folder, std::string_view name, char (&out)[PATH_MAX]) noexcept;

// Throws OutputError: "PATH: cannot be written: REASON".
[[noreturn]] void CannotWrite(const std::filesystem::path& path, const std::string& reason);

}  // namespace check
