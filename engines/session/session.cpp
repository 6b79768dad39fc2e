/*
 * Runs one engine through its table of C functions and turns the answers into C++ values. The
 * constructor checks the table's interface number, copies the idiom list and opens the engine's
 * state, which the destructor closes. Run then makes one copy with that state and, when the job
 * asks for repeats, hands the same picture and pixel buffer to time(), which runs the copy again
 * step by step and keeps medians. Text comes back through fixed buffers of STRETCHBLT_TEXT_BYTES,
 * and a step counts as made only when it returns 1.
 */
#include "engines/session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engines/common/device_names.h"

namespace engines {

namespace {

std::string text(const char* buffer) {
  // strnlen stops at the buffer's end, so text that fills it without a terminating zero is still
  // read within bounds.
  return std::string(buffer, strnlen(buffer, STRETCHBLT_TEXT_BYTES));
}

std::uint64_t nanosecondsOf(std::chrono::steady_clock::duration took) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
}

// The median of `times`, which is not empty.
std::uint64_t median(std::vector<std::uint64_t> times) {
  // Only the middle element has to land in its sorted place. An even count gives the upper middle:
  // 10, 20, 30, 40 has index 4 / 2 = 2, so 30.
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// One step of a round timed into `times`; true when the engine made it.
template <class Step>
bool timed(std::vector<std::uint64_t>& times, Step step) {
  const auto start = std::chrono::steady_clock::now();
  const bool made = step() == 1;
  // The time is kept even when the step refused, so the caller has to look at the result before
  // using it.
  times.push_back(nanosecondsOf(std::chrono::steady_clock::now() - start));
  return made;
}

}  // namespace

std::string TableRefusal(const StretchbltEngine* engine) {
  if (engine == nullptr) return "it gives no engine table";
  if (engine->abi == STRETCHBLT_ENGINE_ABI) return {};
  return "it is built for engine interface " + std::to_string(engine->abi) +
         ", this checker speaks interface " + std::to_string(STRETCHBLT_ENGINE_ABI) +
         " (rebuild the module with this checker)";
}

std::vector<std::string> DevicesOf(const StretchbltEngine* engine) {
  if (!TableRefusal(engine).empty() || engine->devices == nullptr) return {};
  char buffer[STRETCHBLT_TEXT_BYTES] = "";
  engine->devices(buffer);
  return DeviceLines(text(buffer));
}

Session::Session(const StretchbltEngine* engine, std::string reason, const std::string& device)
    : engine_(engine) {
  // The caller's reason counts only when there is no table; a table given is judged by
  // TableRefusal alone.
  header_.reason = engine_ != nullptr ? TableRefusal(engine_) : std::move(reason);
  if (!header_.reason.empty()) engine_ = nullptr;
  if (engine_ == nullptr) {
    header_.naturalCount = 0;  // no idioms
    return;
  }
  for (std::uint32_t i = 0; i < engine_->idiomCount && i < kMaxIdioms; ++i) {
    header_.idioms.emplace_back(engine_->idioms[i]);
  }
  // Clamped to the idioms really copied, as the loop above may stop at kMaxIdioms: with 3 idioms
  // and a naturalCount of 5, it is 3.
  header_.naturalCount = std::min<std::uint32_t>(engine_->naturalCount, header_.idioms.size());
  header_.flags = engine_->flags;
  char version[STRETCHBLT_TEXT_BYTES] = "";
  char format[STRETCHBLT_TEXT_BYTES] = "";
  char why[STRETCHBLT_TEXT_BYTES] = "";
  state_ = engine_->open(device.empty() ? nullptr : device.c_str(), version, format, why);
  header_.version = text(version);
  header_.format = text(format);
  header_.available = state_ != nullptr;
  if (state_ == nullptr) header_.reason = text(why);
}

Session::~Session() {
  if (state_ != nullptr) engine_->close(state_);
}

JobResult Session::Run(const StretchbltPicture& picture, const Job& job) {
  JobResult result;
  // A session without an engine has an empty idiom list, so every job ends here before engine_ is
  // used.
  if (job.copy.idiom >= header_.idioms.size()) {
    result.message = "no idiom " + std::to_string(job.copy.idiom);
    return result;
  }
  char message[STRETCHBLT_TEXT_BYTES] = "";
  char call[STRETCHBLT_TEXT_BYTES] = "";
  engine_->describe(state_, &picture, &job.copy, call);
  result.call = text(call);
  // Four bytes a pixel, so 3 by 2 takes 24. Both sides are widened before multiplying, so that the
  // product is not formed in int.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(job.copy.destWidth) *
                                   static_cast<std::size_t>(job.copy.destHeight) * 4);
  result.ok = engine_->copy(state_, &picture, &job.copy, pixels.data(), message) == 1;
  if (!result.ok) {
    result.message = text(message);
    return result;
  }
  if (job.repeats > 0) time(picture, job, pixels.data(), result);
  if (job.wantPixels) result.pixels = std::move(pixels);
  return result;
}

// Each step of each round timed alone, so that the copy's time holds neither the upload nor
// the read-back of an engine that takes them apart; a round a step refuses ends the timing.
void Session::time(const StretchbltPicture& picture, const Job& job, std::uint8_t* out,
                   JobResult& result) {
  const StretchbltEngine& e = *engine_;
  char message[STRETCHBLT_TEXT_BYTES] = "";
  std::vector<std::uint64_t> uploads;
  std::vector<std::uint64_t> draws;
  std::vector<std::uint64_t> reads;
  for (std::uint32_t i = 0; i < job.repeats; ++i) {
    // Without a draw step the engine's whole copy is timed as the draw, and drawAlone stays false
    // to tell so.
    if (e.draw == nullptr) {
      timed(draws, [&] { return e.copy(state_, &picture, &job.copy, out, message); });
      continue;
    }
    // A null prepare or read counts as made and leaves its list empty; && keeps the later steps
    // from running after a refusal.
    const bool made =
        (e.prepare == nullptr ||
         timed(uploads, [&] { return e.prepare(state_, &picture, &job.copy, out, message); })) &&
        timed(draws, [&] { return e.draw(state_, &picture, &job.copy, out, message); }) &&
        (e.read == nullptr ||
         timed(reads, [&] { return e.read(state_, &job.copy, out, message); }));
    if (!made) {
      result.ok = false;
      result.message = "its steps refused a copy its copy made: " + text(message);
      return;
    }
  }
  result.medianNanoseconds = median(draws);
  result.drawAlone = e.draw != nullptr;
  if (!uploads.empty()) result.uploadNanoseconds = median(uploads);
  if (!reads.empty()) result.readNanoseconds = median(reads);
}

}  // namespace engines
