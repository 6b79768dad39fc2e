/*
 * Runs an engine host as a child process and exchanges framed messages with it over two pipes, its
 * standard error going to a memory file. The first Ask spawns the child, and later ones reuse it;
 * each exchange sends one request frame, then reads a header frame and one frame per result, all
 * before a single deadline. Trouble inside the exchange travels as exceptions that Ask turns into
 * a stored failure text, which answers that request and every later one. Finish ends a healthy
 * child by closing the request pipe and waiting for its exit. Whichever way the child goes, it is
 * reaped and pid_ returns to -1.
 */
#include "check/engines/engine_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "check/base/clock.h"
#include "check/base/descriptor_io.h"

extern char** environ;

namespace check {

namespace {

namespace fs = std::filesystem;

// How an exchange ends early: the time limit passed, or the child closed its end.
struct Hung {};
struct Ended {};

// Turns the outcome of a transfer into control flow: a return means that all the bytes went
// through, so callers need no check of their own.
void expect(Transfer transfer) {
  if (transfer == Transfer::kTimedOut) throw Hung{};
  if (transfer == Transfer::kEnded) throw Ended{};
}

engines::Response unavailable(std::string reason) {
  engines::Response response;
  response.reason = std::move(reason);
  return response;
}

// A write to a pipe whose reader has gone fails with EPIPE instead of ending this process:
// SIGPIPE is held for this thread meanwhile, and one it raised is taken before it is let go.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending belongs to someone else, so the destructor must leave it
    // to be delivered.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      // A zero timeout makes this a poll: it takes a pending SIGPIPE or gives up at once, and only
      // an interruption repeats it. It has to come before the mask is restored, or the signal
      // would be delivered then.
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t saved_{};
  bool wasPending_ = false;
};

// `fd` is non-blocking, so that a child that stops reading cannot hold us past the deadline.
void sendAll(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  const SigpipeHeld held;
  expect(WriteAllBefore(fd, bytes, deadline));
}

void receiveAll(int fd, std::span<std::uint8_t> bytes, Clock::time_point deadline) {
  expect(ReadFullyBefore(fd, bytes, deadline));
}

// The child's last line on standard error, for a reason.
std::string lastLine(int errors) {
  // Call this only once the child has exited: the file offset is shared with the child's
  // descriptor 2, so seeking here would also move where it writes.
  struct stat status {};
  if (::fstat(errors, &status) != 0) return {};
  // At most the last 64 KiB are read, however much the child wrote.
  const off_t tail = std::max<off_t>(0, status.st_size - (1 << 16));
  if (::lseek(errors, tail, SEEK_SET) != tail) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size - tail));
  const long long got = ReadFully(errors, bytes);
  if (got <= 0) return {};
  std::string text(bytes.begin(), bytes.begin() + got);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // With the trailing line ends gone, the last newline left precedes the last line: "a\nb\n"
  // becomes "a\nb" and gives "b".
  const std::size_t start = text.rfind('\n');
  text = start == std::string::npos ? text : text.substr(start + 1);
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

// Returns the child's pid, or -1 when it cannot be spawned. The child finds requests on descriptor
// 3 and writes answers to 4. start() makes the originals close-on-exec, so the child does not keep
// our end of the request pipe open and can see it close.
pid_t spawnHost(const fs::path& host, const fs::path& module, int requests, int responses,
                int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, 2);
  posix_spawn_file_actions_adddup2(&actions, requests, 3);
  posix_spawn_file_actions_adddup2(&actions, responses, 4);
  const std::string hostPath = host.string();
  const std::string modulePath = module.string();
  char* const argv[] = {const_cast<char*>(hostPath.c_str()), const_cast<char*>(modulePath.c_str()),
                        nullptr};
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, hostPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits for the child; stops it at `deadline`. Its wait status, or nullopt when it was stopped.
std::optional<int> await(pid_t pid, Clock::time_point deadline) {
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    int status = 0;
    // The child is looked at before the clock, so one that has already exited gives its status
    // even when the deadline is past.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(pause);
    // The wait doubles from 200 microseconds up to 20 ms: a quick exit is noticed soon, and a slow
    // one costs few wake-ups.
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

// Joins how the process ended with its last words, if any: exit status 3 and "no device" give "its
// process ended with status 3: no device".
std::string failure(int status, const std::string& said) {
  std::string reason = WIFSIGNALED(status)
                           ? std::string("its process died of signal ") +
                                 std::to_string(WTERMSIG(status)) + " (" +
                                 ::strsignal(WTERMSIG(status)) + ")"
                           : "its process ended with status " + std::to_string(WEXITSTATUS(status));
  return said.empty() ? reason : reason + ": " + said;
}

// Resetting to -1 makes a second close harmless, which the overlapping clean-up paths rely on.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

fs::path EngineDir() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("STRETCHBLT_ENGINE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / STRETCHBLT_ENGINE_SUBDIR;
}

ChildChannel::ChildChannel(fs::path dir, std::string name, std::chrono::milliseconds limit)
    : dir_(std::move(dir)), name_(std::move(name)), limit_(limit) {}

ChildChannel::~ChildChannel() {
  Finish();
  closeFd(errors_);
}

engines::Response ChildChannel::Ask(const engines::Request& request) {
  // A stored failure is tested first, so a child that failed is never started again.
  if (!failure_.empty() || (pid_ < 0 && !start())) return unavailable(failure_);
  try {
    return exchange(request);
  } catch (const Hung&) {
    // The child is still running here and perhaps in the middle of a frame, so the pipes cannot be
    // used for another request.
    stop();
    failure_ = "stopped after " + std::to_string(limit_.count() / 1000) +
               " s without an answer (a driver that hangs?)";
  } catch (const Ended&) {
    failure_ = ended();
  } catch (const std::exception& problem) {
    stop();
    failure_ = std::string("its answer cannot be used: ") + problem.what();
  }
  return unavailable(failure_);
}

std::string ChildChannel::Finish() {
  if (pid_ < 0) return {};
  closeFd(requests_);
  // Closing gets a fresh time limit of its own, apart from that of the last answer.
  const std::optional<int> status = await(pid_, Clock::now() + limit_);
  pid_ = -1;
  closeFd(responses_);
  if (!status)
    return "stopped after " + std::to_string(limit_.count() / 1000) +
           " s closing its engine (a driver that hangs?)";
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  return failure(*status, lastLine(errors_));
}

bool ChildChannel::start() {
  const fs::path module = dir_ / (name_ + ".so");
  const fs::path host = dir_ / "stretchblt-engine-host";
  std::error_code error;
  if (!fs::exists(module, error)) failure_ = "not installed: no " + module.string();
  if (failure_.empty() && !fs::exists(host, error)) failure_ = "not installed: no " + host.string();
  if (!failure_.empty()) return false;
  int requests[2] = {-1, -1};
  int responses[2] = {-1, -1};
  errors_ = ::memfd_create("engine-errors", MFD_CLOEXEC);
  if (errors_ < 0 || ::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(responses, O_CLOEXEC) != 0) {
    failure_ = std::string("its pipes cannot be made: ") + std::strerror(errno);
  } else {
    pid_ = spawnHost(host, module, requests[0], responses[1], errors_);
    if (pid_ < 0) failure_ = host.string() + " could not be started";
  }
  // The child has its own copies of these ends. If ours stayed open, the response pipe would not
  // report its end when the child dies, and a crash would look like a hang until the deadline.
  for (const int fd : {requests[0], responses[1]}) {
    if (fd >= 0) ::close(fd);
  }
  requests_ = requests[1];
  responses_ = responses[0];
  if (requests_ >= 0) ::fcntl(requests_, F_SETFL, O_NONBLOCK);
  if (failure_.empty()) return true;
  closeFd(requests_);
  closeFd(responses_);
  return false;
}

engines::Response ChildChannel::exchange(const engines::Request& request) {
  // One deadline covers sending the request and reading all of its results, not each frame
  // separately.
  deadline_ = Clock::now() + limit_;
  sendAll(requests_, engines::Frame(engines::Encode(request)), deadline_);
  engines::Response response = engines::DecodeHeader(receive(engines::kMaxHeaderBytes), request);
  // Results arrive in the order of the jobs, and each is bounded and decoded by the job of the
  // same index, so there must be no more results than jobs.
  for (std::size_t i = 0; i < response.results.size(); ++i) {
    response.results[i] =
        engines::DecodeResult(receive(engines::MaxResultBytes(request.jobs[i])), request.jobs[i]);
  }
  return response;
}

// Reads one frame: a four-byte prefix, from which FrameLength works out the size under `limit`,
// then that many bytes.
std::vector<std::uint8_t> ChildChannel::receive(std::uint64_t limit) {
  std::uint8_t prefix[4];
  receiveAll(responses_, prefix, deadline_);
  std::vector<std::uint8_t> message(
      engines::FrameLength(std::span<const std::uint8_t, 4>(prefix), limit));
  receiveAll(responses_, message, deadline_);
  return message;
}

std::string ChildChannel::ended() {
  closeFd(requests_);
  closeFd(responses_);
  // The child gets only what remains of the request's time to exit, not a new limit.
  const std::optional<int> status = await(pid_, std::max(deadline_, Clock::now()));
  pid_ = -1;
  if (!status) {
    return "stopped after " + std::to_string(limit_.count() / 1000) +
           " s without an answer (a driver that hangs?)";
  }
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) {
    return "its answer cannot be used: its process ended in the middle of it";
  }
  return failure(*status, lastLine(errors_));
}

// Kills and reaps the child without a deadline, then drops both pipes; with pid_ at -1, a later
// Finish has nothing to do.
void ChildChannel::stop() {
  if (pid_ >= 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  closeFd(requests_);
  closeFd(responses_);
}

}  // namespace check
