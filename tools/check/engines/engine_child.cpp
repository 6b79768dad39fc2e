#include "check/engines/engine_child.h"

#include <fcntl.h>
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
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace check {

namespace {

namespace fs = std::filesystem;

// A memory file, closed with this object.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "memfd_create");
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

  void write(const std::vector<std::uint8_t>& bytes) const {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw std::system_error(errno, std::generic_category(), "write");
      done += static_cast<std::size_t>(put);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }

  // All of it, when it holds at most `limit` bytes; else none.
  std::optional<std::vector<std::uint8_t>> read(std::size_t limit) const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || static_cast<std::uintmax_t>(status.st_size) > limit) {
      return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t got =
          ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::nullopt;
      done += static_cast<std::size_t>(got);
    }
    return bytes;
  }

 private:
  int fd_;
};

engines::Response unavailable(std::string reason) {
  engines::Response response;
  response.reason = std::move(reason);
  return response;
}

// The largest response `request` can have: its pixels, and room for the texts.
std::size_t responseLimit(const engines::Request& request) {
  std::size_t limit = 1 << 20;
  for (const engines::Job& job : request.jobs) {
    limit += engines::kMaxText * 2 + 64;
    if (job.wantPixels) {
      limit += static_cast<std::size_t>(job.copy.destWidth) * job.copy.destHeight * 4;
    }
  }
  return limit;
}

// The child's last line on standard error, for a reason.
std::string lastLine(const MemoryFile& errors) {
  const auto bytes = errors.read(1 << 20);
  if (!bytes || bytes->empty()) return {};
  std::string text(bytes->begin(), bytes->end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const std::size_t start = text.rfind('\n');
  text = start == std::string::npos ? text : text.substr(start + 1);
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

pid_t spawnHost(const fs::path& host, const fs::path& module, const MemoryFile& request,
                const MemoryFile& response, const MemoryFile& errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors.fd(), 2);
  posix_spawn_file_actions_adddup2(&actions, request.fd(), 3);
  posix_spawn_file_actions_adddup2(&actions, response.fd(), 4);
  const std::string hostPath = host.string();
  const std::string modulePath = module.string();
  char* const argv[] = {const_cast<char*>(hostPath.c_str()), const_cast<char*>(modulePath.c_str()),
                        nullptr};
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, hostPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits for the child; stops it at `limit`. Its wait status, or nullopt when it was stopped.
std::optional<int> await(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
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

}  // namespace

fs::path EngineDir() {
  if (const char* dir = std::getenv("STRETCHBLT_ENGINE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / STRETCHBLT_ENGINE_SUBDIR;
}

engines::Response RunEngineChild(const fs::path& dir, const std::string& name,
                                 const engines::Request& request, std::chrono::milliseconds limit) {
  const fs::path module = dir / (name + ".so");
  const fs::path host = dir / "stretchblt-engine-host";
  std::error_code error;
  if (!fs::exists(module, error)) return unavailable("not installed: no " + module.string());
  if (!fs::exists(host, error)) return unavailable("not installed: no " + host.string());
  try {
    const MemoryFile in("engine-request");
    const MemoryFile out("engine-response");
    const MemoryFile errors("engine-errors");
    in.write(engines::Encode(request));
    const pid_t pid = spawnHost(host, module, in, out, errors);
    if (pid < 0) return unavailable(host.string() + " could not be started");
    const std::optional<int> status = await(pid, limit);
    if (!status) {
      return unavailable("stopped after " + std::to_string(limit.count() / 1000) +
                         " s without an answer (a driver that hangs?)");
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      return unavailable(failure(*status, lastLine(errors)));
    }
    const auto bytes = out.read(responseLimit(request));
    if (!bytes) return unavailable("its answer is larger than the copies asked for");
    return engines::DecodeResponse(*bytes, request);
  } catch (const std::exception& problem) {
    return unavailable(std::string("its answer cannot be used: ") + problem.what());
  }
}

}  // namespace check
