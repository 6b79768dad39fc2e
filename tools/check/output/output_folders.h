// The folders a run writes into: --save's files and --report's page with its pictures. Both
// name one folder or two; each file is staged and all take their names together.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "check/cli/options.h"
#include "check/output/folder_writer.h"
#include "check/output/save_output.h"

namespace check {

class OutputFolders {
 public:
  explicit OutputFolders(const Options& options) : options_(options) {}

  // Makes and locks the folders of the options (none, one, or two), once; later calls do
  // nothing. When --save and --report name the same folder (after resolving links and "..") it
  // is staged once, with both sets of files; two folders are locked in the order of their
  // paths, so that two runs naming the same two folders the other way round do not wait for
  // each other for ever. Throws OutputError naming a folder that cannot be made or locked.
  void Open();
  bool opened() const { return opened_; }

  // Once opened: --save's folder and --report's (the same one when they share it), or null.
  StagedFolder* save() { return save_ ? &*save_ : nullptr; }
  StagedFolder* report() {
    return report_ ? &*report_ : save_ && options_.reportDir ? &*save_ : nullptr;
  }

  // Once opened: the thread that writes both folders' pictures as the run goes.
  FolderWriter* writer() { return writer_ ? &*writer_ : nullptr; }

  // Every file written (FolderWriter::Wait), then into its place (StagedFolder::Commit).
  void Commit();
  // After Commit: the new files stay (StagedFolder::Finish).
  void Finish() noexcept;

 private:
  void openFolders();

  const Options& options_;
  bool opened_ = false;
  PngMemo memo_;  // one for both folders: their panes are the same pictures
  std::optional<StagedFolder> save_;
  std::optional<StagedFolder> report_;  // none when --report names --save's folder
  std::optional<FolderWriter> writer_;  // last: stopped before the folders undo what they hold
};

// Whether two folder names name one folder: the same once made absolute and resolved as far as
// they exist.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace check
