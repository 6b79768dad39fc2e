// The folders a run writes into: --save's files and --report's page with its pictures. Both
// name one folder or two; each file is staged and all take their names together.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "html_report.h"
#include "options.h"
#include "save_output.h"

namespace check {

class OutputFolders {
 public:
  // Makes and locks the folders of `options` (none, one, or two). When --save and --report
  // name the same folder (after resolving links and "..") it is staged once, with both sets of
  // files; two folders are locked in the order of their paths, so that two runs naming the
  // same two folders the other way round do not wait for each other for ever. Throws
  // InputError naming a folder that cannot be made or locked.
  explicit OutputFolders(const Options& options);

  StagedFolder* save() { return save_ ? &*save_ : nullptr; }
  HtmlReport* page() { return page_ ? &*page_ : nullptr; }

  // Every file into its place (StagedFolder::Commit); the page is finished before.
  void Commit();
  // After Commit: the new files stay (StagedFolder::Finish).
  void Finish() noexcept;
  // --save's files, in the order they were added (the page's are not among them).
  std::vector<std::filesystem::path> Saved() const;

 private:
  std::optional<StagedFolder> save_;
  std::optional<StagedFolder> report_;  // none when --report names --save's folder
  std::optional<HtmlReport> page_;
};

// Whether two folder names name one folder: the same once made absolute and resolved as far as
// they exist.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace check
