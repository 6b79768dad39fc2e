// The files of --save and --report encoded and written on threads of their own while the next
// picture runs: each picture's pixels copied into a bounded queue, the writer thread staging and
// writing them into their folders in the order they were handed over, so that every folder
// lists its files as it did when they were written at once. The largest pictures (the rendered
// window, which no PNG memo keeps) are encoded ahead, on an encoder thread beside the writer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "check/output/save_output.h"
#include "check/picture/rgb_rows.h"
#include "gdi/dib.h"

namespace check {

class FolderWriter {
 public:
  // What the queue holds at most for a run of budget `limit`: a sixteenth of it, at most 4 MiB,
  // which the run claims beside each picture's own needs.
  static std::size_t QueueBytes(std::uint64_t limit) noexcept;

  // Starts the threads, born holding SIGINT, SIGTERM and SIGHUP back whatever the caller's
  // mask: the signal thread alone takes them.
  explicit FolderWriter(std::size_t queueBytes);
  // Drops what waits and waits for the file being written: the folders' undo comes after.
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  // What the writer does with a picture's PNG file's bytes once that file is written: the
  // page's read-out script of them, say.
  using Kept = std::function<void(StagedFolder& folder, const std::vector<std::uint8_t>& png)>;

  // A picture's pixels handed over whole: rows of width * 3 bytes as PackRows makes them, or,
  // when `dib` is set, that bitmap (a rendered window, read as RgbRowsOf reads it).
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> packed;
    std::optional<gdi::Dib> dib;

    std::size_t bytes() const noexcept;
    RgbRows rows() const;  // valid while these pixels are
  };

  // Writes `picture` into `folder` (StagedFolder::Add, or AddKept and then `kept` when given).
  // Its pixels are copied first, so its rows need to be valid only during the call; a picture
  // larger than the whole queue is written here, once the files before it are. Throws what an
  // earlier file's write threw (an OutputError, say), or that of this one when written here.
  void Add(StagedFolder& folder, const OutputPicture& picture, Kept kept = nullptr);
  // The same for pixels made already, which need no copy.
  void Add(StagedFolder& folder, std::string name, Pixels pixels, Kept kept = nullptr);

  // Waits until every file handed over is written. Throws the first error of any of them.
  void Wait();

 private:
  struct Job {
    StagedFolder* folder = nullptr;
    std::string name;
    Pixels pixels;
    Kept kept;
    bool ahead = false;     // encoded before its turn, into `png`
    bool encoding = false;  // by a thread that let go of the lock
    std::optional<std::vector<std::uint8_t>> png{};
    std::exception_ptr failed{};  // of its encoding
  };

  void queue(Job job);
  void encode(Job& job, std::unique_lock<std::mutex>& lock);  // sets `png` or `failed`
  void stop() noexcept;
  void run();
  static std::exception_ptr writeJob(const Job& job) noexcept;  // what it threw, if anything
  void runEncoder();
  void rethrow();  // the first error, held under `mutex_`

  const std::size_t queueBytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The first is being written while `busy_`; one of those after it may be encoding. Elements
  // of a deque stay where they are as others come and go at its ends.
  std::deque<Job> jobs_;
  std::size_t queued_ = 0;  // the pixels' bytes of `jobs_`
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failed_;  // the first error; no file is written after it
  std::thread writer_;
  std::thread encoder_;
};

}  // namespace check
