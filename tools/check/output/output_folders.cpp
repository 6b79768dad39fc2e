/*
 * Turns the run's options into one or two StagedFolders and the writer that fills them. Open comes
 * first: Commit and Finish pass over whatever was not made. Without Finish, the folders'
 * destructors undo the run's files.
 */
#include "check/output/output_folders.h"

#include <system_error>
#include <utility>

namespace check {

namespace {

namespace fs = std::filesystem;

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

void OutputFolders::Open() {
  if (std::exchange(opened_, true)) return;
  openFolders();
  writer_.emplace(FolderWriter::QueueBytes(options_.maxMemory));
}

void OutputFolders::openFolders() {
  const std::optional<fs::path>& saveDir = options_.saveDir;
  const std::optional<fs::path>& reportDir = options_.reportDir;
  const bool both = saveDir && reportDir;
  if (both && SameFolder(*saveDir, *reportDir)) {
    // report_ stays empty: flock counts a second open of the folder as another holder, so a second
    // StagedFolder would wait for this run itself.
    save_.emplace(*saveDir, &memo_);
    return;
  }
  // The lower path first: a second run locks in the same order and waits its turn.
  const bool reportFirst = both && resolved(*reportDir) < resolved(*saveDir);
  if (reportFirst) report_.emplace(*reportDir, &memo_);
  if (saveDir) save_.emplace(*saveDir, &memo_);
  if (reportDir && !reportFirst) report_.emplace(*reportDir, &memo_);
}

void OutputFolders::Commit() {
  // Pictures still queued must be staged first, as StagedFolder::Commit places only the files
  // added so far.
  if (writer_) writer_->Wait();
  if (save_) save_->Commit();
  if (report_) report_->Commit();
}

void OutputFolders::Finish() noexcept {
  if (save_) save_->Finish();
  if (report_) report_->Finish();
}

}  // namespace check
