#include "check/output/folder_writer.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "check/picture/png_file.h"
#include "check/picture/png_memo.h"

namespace check {

namespace {

// The stop signals held back in this thread for the scope, so that a thread started within it
// is born holding them back: in the checker the main thread holds them already (the signal
// thread alone takes them), and no caller can start the writer's threads otherwise.
class HeldStopSignals {
 public:
  HeldStopSignals() noexcept {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~HeldStopSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldStopSignals(const HeldStopSignals&) = delete;
  HeldStopSignals& operator=(const HeldStopSignals&) = delete;

 private:
  sigset_t before_;
};

std::size_t bytesOf(const RgbRows& rows) {
  return static_cast<std::size_t>(rows.width) * 3 * static_cast<std::size_t>(rows.height);
}

void writeInto(StagedFolder& folder, const OutputPicture& picture, const FolderWriter::Kept& kept) {
  if (!kept) {
    folder.Add(picture);
    return;
  }
  const std::vector<std::uint8_t> png = folder.AddKept(picture);
  kept(folder, png);
}

// A file encoded ahead: its bytes as WritePng would have written them, or the encoder's error
// as the folder reports a write's (naming the file).
void writeEncoded(StagedFolder& folder, const std::string& name,
                  const std::optional<std::vector<std::uint8_t>>& png, std::exception_ptr failed) {
  folder.Add(name, [&png, failed](std::FILE* file) {
    if (failed) std::rethrow_exception(failed);
    if (!png) throw std::logic_error("PNG encoder: the picture was not encoded");
    if (std::fwrite(png->data(), 1, png->size(), file) != png->size()) {
      throw std::runtime_error(std::strerror(errno));
    }
  });
}

}  // namespace

std::size_t FolderWriter::QueueBytes(std::uint64_t limit) noexcept {
  return static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{4} << 20, limit / 16));
}

std::size_t FolderWriter::Pixels::bytes() const noexcept {
  return dib ? dib->bits().size() : packed.size();
}

RgbRows FolderWriter::Pixels::rows() const {
  return dib ? RgbRowsOf(*dib) : PackedRows(packed, width, height);
}

FolderWriter::FolderWriter(std::size_t queueBytes) : queueBytes_(queueBytes) {
  const HeldStopSignals held;
  writer_ = std::thread([this] { run(); });
  try {
    encoder_ = std::thread([this] { runEncoder(); });
  } catch (...) {
    stop();
    throw;
  }
}

FolderWriter::~FolderWriter() {
  stop();
}

void FolderWriter::stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
  if (encoder_.joinable()) encoder_.join();
}

void FolderWriter::rethrow() {
  if (failed_) std::rethrow_exception(failed_);
}

void FolderWriter::Add(StagedFolder& folder, const OutputPicture& picture, Kept kept) {
  if (bytesOf(picture.rows) > queueBytes_) {
    // Read straight from its rows, as no copy of it fits; the files before it first.
    Wait();
    writeInto(folder, picture, kept);
    return;
  }
  Pixels pixels{.width = picture.rows.width,
                .height = picture.rows.height,
                .packed = {},
                .dib = std::nullopt};
  PackRows(picture.rows, pixels.packed);
  queue({.folder = &folder,
         .name = picture.name,
         .pixels = std::move(pixels),
         .kept = std::move(kept)});
}

void FolderWriter::Add(StagedFolder& folder, std::string name, Pixels pixels, Kept kept) {
  if (pixels.bytes() > queueBytes_) {
    Wait();
    writeInto(folder, {std::move(name), pixels.rows()}, kept);
    return;
  }
  queue({.folder = &folder,
         .name = std::move(name),
         .pixels = std::move(pixels),
         .kept = std::move(kept)});
}

void FolderWriter::queue(Job job) {
  const std::size_t bytes = job.pixels.bytes();
  // What no memo keeps is encoded whole each time (WritePng), so it may as well be ahead.
  job.ahead = !job.kept && !PngMemo::Keeps(job.pixels.rows());
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queued_ + bytes <= queueBytes_ || failed_; });
  rethrow();
  queued_ += bytes;
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void FolderWriter::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || failed_; });
  rethrow();
}

void FolderWriter::encode(Job& job, std::unique_lock<std::mutex>& lock) {
  job.encoding = true;
  lock.unlock();
  std::optional<std::vector<std::uint8_t>> png;
  std::exception_ptr failed;
  try {
    png = EncodePng(job.pixels.rows());
  } catch (...) {
    failed = std::current_exception();
  }
  lock.lock();
  job.png = std::move(png);
  job.failed = failed;
  job.encoding = false;
  changed_.notify_all();
}

// Takes each job in turn from the front, once it is encoded when it is to be encoded ahead: by
// the encoder, or here when the encoder has not begun it.
void FolderWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job& front = jobs_.front();
    if (front.ahead && !failed_ && !front.png && !front.failed && !front.encoding) {
      encode(front, lock);
    }
    // Never taken while the encoder still writes into it, even to be dropped.
    changed_.wait(lock, [&front] { return !front.encoding; });
    if (stopping_) return;
    const bool skip = failed_ != nullptr;  // after an error nothing more is written
    std::exception_ptr error;
    std::size_t bytes = 0;
    {
      const Job job = std::move(jobs_.front());
      jobs_.pop_front();
      bytes = job.pixels.bytes();
      busy_ = true;
      lock.unlock();
      if (!skip) error = writeJob(job);
    }  // its pixels go before the queue counts them gone
    lock.lock();
    busy_ = false;
    queued_ -= std::min(queued_, bytes);
    if (error && !failed_) failed_ = error;
    changed_.notify_all();
  }
}

std::exception_ptr FolderWriter::writeJob(const Job& job) noexcept {
  try {
    if (job.ahead) {
      writeEncoded(*job.folder, job.name, job.png, job.failed);
    } else {
      writeInto(*job.folder, {job.name, job.pixels.rows()}, job.kept);
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Encodes the first job to be encoded ahead that nobody has begun.
void FolderWriter::runEncoder() {
  std::unique_lock lock(mutex_);
  const auto waiting = [](const Job& job) {
    return job.ahead && !job.png && !job.failed && !job.encoding;
  };
  for (;;) {
    auto next = jobs_.end();
    changed_.wait(lock, [&] {
      next = failed_ ? jobs_.end() : std::find_if(jobs_.begin(), jobs_.end(), waiting);
      return stopping_ || next != jobs_.end();
    });
    if (stopping_) return;
    encode(*next, lock);
  }
}

}  // namespace check
