#include "engines/client/engine_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "check/base/clock.h"
#include "check/base/descriptor_io.h"
#include "check/base/engine_instance.h"
#include "check/output/signal_cleanup.h"
#include "engines/common/device_names.h"

extern char** environ;

namespace check {

namespace {

namespace fs = std::filesystem;

// How an exchange ends early: the time limit passed, or the child closed its end.
struct Hung {};
struct Ended {};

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
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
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

// One frame of at most `limit` bytes.
std::vector<std::uint8_t> receiveFrame(int fd, Clock::time_point deadline, std::uint64_t limit) {
  std::uint8_t prefix[4];
  receiveAll(fd, prefix, deadline);
  std::vector<std::uint8_t> message(
      engines::FrameLength(std::span<const std::uint8_t, 4>(prefix), limit));
  receiveAll(fd, message, deadline);
  return message;
}

// `fd` as the child's `target`, or /dev/null there when it is -1.
void giveFd(posix_spawn_file_actions_t& actions, int fd, int target, int mode) {
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fd, target);
  } else {
    posix_spawn_file_actions_addopen(&actions, target, "/dev/null", mode, 0);
  }
}

// The host with `arguments` after its path, in a process group of its own, so that whatever
// it forks is ended with it.
pid_t spawnHost(const fs::path& host, const std::vector<std::string>& arguments, int requests,
                int responses, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  giveFd(actions, errors, 2, O_WRONLY);
  giveFd(actions, requests, 3, O_RDONLY);
  giveFd(actions, responses, 4, O_WRONLY);
  const std::string hostPath = host.string();
  std::vector<char*> argv{const_cast<char*>(hostPath.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The checker holds its stop signals back for its signal thread: the child takes them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const int failed =
      ::posix_spawn(&pid, hostPath.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Ends the child's process group, then reaps the child: nothing it started outlives it.
int endGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Waits for the child; stops it at `deadline`. Its wait status, or nullopt when it was stopped.
// Whatever is left of its group goes either way.
std::optional<int> await(pid_t pid, Clock::time_point deadline) {
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      ::kill(-pid, SIGKILL);
      return done == pid ? status : 0;
    }
    if (Clock::now() >= deadline) {
      endGroup(pid);
      return std::nullopt;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

std::string failure(int status, const std::string& said) {
  std::string reason = WIFSIGNALED(status)
                           ? std::string("its process died of signal ") +
                                 std::to_string(WTERMSIG(status)) + " (" +
                                 ::strsignal(WTERMSIG(status)) + ")"
                           : "its process ended with status " + std::to_string(WEXITSTATUS(status));
  return said.empty() ? reason : reason + ": " + said;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// $STRETCHBLT_ENGINE_DIR, or empty.
fs::path namedEngineDir() {
  const char* dir = ::secure_getenv("STRETCHBLT_ENGINE_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path();
}

// The prefix the checker runs from: the folder above its own bin/.
fs::path checkerPrefix() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) {
    throw std::runtime_error(
        "the engines' folder cannot be found: /proc/self/exe cannot be read (" +
        (error ? error.message() : self.string()) + "); set STRETCHBLT_ENGINE_DIR");
  }
  return self.parent_path().parent_path();
}

}  // namespace

fs::path EngineDir() {
  if (fs::path dir = namedEngineDir(); !dir.empty()) return dir;
  return checkerPrefix() / STRETCHBLT_ENGINE_SUBDIR;
}

fs::path EngineHost() {
  const fs::path dir = namedEngineDir();
  return (dir.empty() ? checkerPrefix() / STRETCHBLT_HOST_SUBDIR : dir) / "stretchblt-engine-host";
}

// The names of the one frame a --devices child writes; none when it fails to (it fails again,
// with its reason, on its default device).
std::vector<std::string> readDevices(int fd, Clock::time_point deadline) {
  try {
    const std::vector<std::uint8_t> frame = receiveFrame(fd, deadline, STRETCHBLT_TEXT_BYTES);
    return engines::DeviceLines({reinterpret_cast<const char*>(frame.data()), frame.size()});
  } catch (...) {
    return {};
  }
}

std::vector<std::string> ModuleDevices(const fs::path& dir, const std::string& name,
                                       std::chrono::milliseconds limit, std::uint64_t addressSpace,
                                       const fs::path& hostGiven) {
  const fs::path module = dir / (name + ".so");
  const fs::path host = hostGiven.empty() ? dir / "stretchblt-engine-host" : hostGiven;
  std::error_code error;
  int responses[2] = {-1, -1};
  if (!fs::exists(module, error) || !fs::exists(host, error) ||
      ::pipe2(responses, O_CLOEXEC) != 0) {
    return {};
  }
  // A stop signal ends it as it ends an engine's child.
  std::atomic<pid_t> pid{-1};
  AddSignalCleanup(
      [](void* child) noexcept {
        if (const pid_t p = *static_cast<std::atomic<pid_t>*>(child); p > 0) ::kill(-p, SIGKILL);
      },
      &pid);
  pid = spawnHost(host, {"--devices", module.string(), std::to_string(addressSpace)}, -1,
                  responses[1], -1);
  ::close(responses[1]);
  const Clock::time_point deadline = Clock::now() + limit;
  std::vector<std::string> names;
  if (pid >= 0) names = readDevices(responses[0], deadline);
  ::close(responses[0]);
  if (pid >= 0 && !await(pid, deadline)) names.clear();
  RemoveSignalCleanup(&pid);
  return names;
}

// A run ended by a stop signal ends the child's group too: it is in a group of its own, where
// the terminal's signal does not reach it.
ChildChannel::ChildChannel(fs::path dir, std::string name, std::chrono::milliseconds limit,
                           std::uint64_t addressSpace, fs::path host, std::string device)
    : dir_(std::move(dir)),
      host_(host.empty() ? dir_ / "stretchblt-engine-host" : std::move(host)),
      name_(std::move(name)),
      device_(std::move(device)),
      limit_(limit),
      addressSpace_(addressSpace) {
  AddSignalCleanup(
      [](void* self) noexcept {
        if (const pid_t pid = static_cast<ChildChannel*>(self)->pid_; pid > 0)
          ::kill(-pid, SIGKILL);
      },
      this);
}

ChildChannel::~ChildChannel() {
  Finish();
  RemoveSignalCleanup(this);
}

engines::Response ChildChannel::Ask(const engines::Request& request) {
  if (!failure_.empty() || (pid_ < 0 && !start())) return unavailable(failure_);
  failed_ = true;  // unless the exchange ends well
  try {
    engines::Response response = exchange(request);
    failed_ = false;
    return response;
  } catch (const Hung&) {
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
  const std::optional<int> status = await(pid_, Clock::now() + limit_);
  pid_ = -1;
  closeFd(responses_);
  if (!status)
    return "stopped after " + std::to_string(limit_.count() / 1000) +
           " s closing its engine (a driver that hangs?)";
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  return failure(*status, lastLine());
}

std::string ChildChannel::lastLine() {
  if (errors_ == nullptr) return {};
  errors_->Stop();
  return errors_->LastLine();
}

bool ChildChannel::start() {
  const fs::path module = dir_ / (name_ + ".so");
  std::error_code error;
  if (!fs::exists(module, error)) failure_ = "not installed: no " + module.string();
  if (failure_.empty() && !fs::exists(host_, error))
    failure_ = "not installed: no " + host_.string();
  if (!failure_.empty()) return false;
  int requests[2] = {-1, -1};
  int responses[2] = {-1, -1};
  int errors[2] = {-1, -1};
  if (::pipe2(errors, O_CLOEXEC) != 0 || ::pipe2(requests, O_CLOEXEC) != 0 ||
      ::pipe2(responses, O_CLOEXEC) != 0) {
    failure_ = std::string("its pipes cannot be made: ") + std::strerror(errno);
  } else {
    std::vector<std::string> arguments{module.string(), std::to_string(addressSpace_)};
    if (!device_.empty()) arguments.push_back(device_);
    pid_ = spawnHost(host_, arguments, requests[0], responses[1], errors[1]);
    if (pid_ < 0) failure_ = host_.string() + " could not be started";
  }
  for (const int fd : {requests[0], responses[1], errors[1]}) {
    if (fd >= 0) ::close(fd);
  }
  if (errors[0] >= 0) errors_ = std::make_unique<ErrorTail>(errors[0]);
  requests_ = requests[1];
  responses_ = responses[0];
  if (requests_ >= 0) ::fcntl(requests_, F_SETFL, O_NONBLOCK);
  if (failure_.empty()) return true;
  closeFd(requests_);
  closeFd(responses_);
  return false;
}

engines::Response ChildChannel::exchange(const engines::Request& request) {
  deadline_ = Clock::now() + limit_;
  sendAll(requests_, engines::Frame(engines::Encode(request)), deadline_);
  engines::Response response = engines::DecodeHeader(receive(engines::kMaxHeaderBytes), request);
  for (std::size_t i = 0; i < response.results.size(); ++i) {
    response.results[i] =
        engines::DecodeResult(receive(engines::MaxResultBytes(request.jobs[i])), request.jobs[i]);
  }
  return response;
}

std::vector<std::uint8_t> ChildChannel::receive(std::uint64_t limit) {
  return receiveFrame(responses_, deadline_, limit);
}

std::string ChildChannel::ended() {
  closeFd(requests_);
  closeFd(responses_);
  const std::optional<int> status = await(pid_, std::max(deadline_, Clock::now()));
  pid_ = -1;
  if (!status) {
    return "stopped after " + std::to_string(limit_.count() / 1000) +
           " s without an answer (a driver that hangs?)";
  }
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) {
    return "its answer cannot be used: its process ended in the middle of it";
  }
  return failure(*status, lastLine());
}

void ChildChannel::stop() {
  if (pid_ >= 0) endGroup(pid_);
  pid_ = -1;
  closeFd(requests_);
  closeFd(responses_);
}

std::vector<std::string> ModuleInstances(const fs::path& dir, const std::string& name,
                                         std::chrono::milliseconds limit,
                                         std::uint64_t addressSpace, const fs::path& host) {
  std::vector<std::string> instances;
  for (const std::string& device : ModuleDevices(dir, name, limit, addressSpace, host)) {
    instances.push_back(InstanceOf(name, device));
  }
  if (instances.empty()) instances.push_back(name);
  return instances;
}

}  // namespace check
