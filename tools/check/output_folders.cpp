/*
 * Opens the folders a run writes into, then commits and finishes them in turn. The constructor
 * chooses between one shared folder and two separate ones by comparing resolved paths. An empty
 * report_ beside a set page_ marks the shared case, and Saved relies on that. Commit has to come
 * before Finish.
 */
#include "output_folders.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace check {

namespace {

namespace fs = std::filesystem;

// weakly_canonical resolves links in the part of the path that exists and only normalises the
// rest, so a folder not made yet can still be compared. A file system error falls back to cleaning
// the text of the path.
fs::path resolved(const fs::path& dir) {
  std::error_code error;
  fs::path path = fs::absolute(dir, error);
  if (error) return dir.lexically_normal();
  fs::path real = fs::weakly_canonical(path, error);
  if (error) real = path.lexically_normal();
  if (!real.has_filename()) real = real.parent_path();  // "out/" is "out"
  return real;
}

}  // namespace

bool SameFolder(const fs::path& a, const fs::path& b) {
  return resolved(a) == resolved(b);
}

OutputFolders::OutputFolders(const Options& options) {
  const bool both = options.saveDir && options.reportDir;
  if (both && SameFolder(*options.saveDir, *options.reportDir)) {
    save_.emplace(*options.saveDir);
    page_.emplace(*save_);
    return;
  }
  // The lower path first: a second run locks in the same order and waits its turn.
  const bool reportFirst = both && resolved(*options.reportDir) < resolved(*options.saveDir);
  // With save "/b" and report "/a", report is locked here and save after it; with the two swapped,
  // save goes first, so "/a" leads both times.
  if (reportFirst) report_.emplace(*options.reportDir);
  if (options.saveDir) save_.emplace(*options.saveDir);
  if (options.reportDir && !reportFirst) report_.emplace(*options.reportDir);
  if (report_) page_.emplace(*report_);
}

void OutputFolders::Commit() {
  if (save_) save_->Commit();
  if (report_) report_->Commit();
}

void OutputFolders::Finish() noexcept {
  if (save_) save_->Finish();
  if (report_) report_->Finish();
}

std::vector<fs::path> OutputFolders::Saved() const {
  if (!save_) return {};
  std::vector<fs::path> paths = save_->Paths();
  if (page_ && !report_) {  // the page shares the folder: its files are not --save's
    const std::set<std::string> page(page_->Files().begin(), page_->Files().end());
    std::erase_if(
        paths, [&page](const fs::path& path) { return page.contains(path.filename().string()); });
  }
  return paths;
}

}  // namespace check
