/*
 * Opens a channel to an engine by name and hides where the engine runs. Built-in engines answer
 * from a session in this process, others from a child process, and an engine whose directory or
 * host cannot be found gets a channel that answers with the reason. Callers therefore treat all
 * three alike and learn of a failure from the response.
 */
#include "check/engines/engine_channel.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "check/base/engine_instance.h"
#include "check/engines/engine_texts.h"
#include "check/engines/gdi_engine.h"
#include "engines/client/engine_child.h"
#include "engines/session.h"

namespace check {

namespace {

// The engine's session in this process: the same answers as its child would give.
class LocalChannel final : public EngineChannel {
 public:
  explicit LocalChannel(const StretchbltEngine& engine) : session_(&engine) {}

  // Starts from the session's header and appends one result for each job, in the order of the
  // jobs. An unavailable engine gets its header back with no results, so results may be fewer than
  // jobs.
  engines::Response Ask(const engines::Request& request) override {
    engines::Response response = session_.header();
    if (!response.available) return response;
    // Points into the request's own bytes without copying them, so it is good only while this
    // request is being answered.
    const StretchbltPicture picture{request.width, request.height, request.bgr.data()};
    for (const engines::Job& job : request.jobs) {
      response.results.push_back(session_.Run(picture, job));
    }
    return response;
  }

 private:
  engines::Session session_;
};

// An engine that cannot be reached at all: the same reason to every request.
class Unreachable final : public EngineChannel {
 public:
  explicit Unreachable(std::string reason) : reason_(std::move(reason)) {}
  engines::Response Ask(const engines::Request&) override {
    engines::Response response;
    response.reason = reason_;
    return response;
  }

 private:
  std::string reason_;
};

}  // namespace

std::span<const StretchbltEngine* const> BuiltInEngines() {
  // Static, so that the returned span still points at live storage after the function has
  // returned.
  static const std::array<const StretchbltEngine*, 1> engines{&GdiEngine()};
  return engines;
}

const StretchbltEngine* BuiltInEngineWith(std::uint32_t flag) {
  for (const StretchbltEngine* engine : BuiltInEngines()) {
    if ((engine->flags & flag) != 0) return engine;
  }
  return nullptr;
}

std::unique_ptr<EngineChannel> OpenBuiltIn(const StretchbltEngine& engine) {
  return std::make_unique<LocalChannel>(engine);
}

// Built-in engines are matched on the whole name, so a name with a device part is found here only
// if an engine is called exactly that; otherwise it is split and goes to a child.
std::unique_ptr<EngineChannel> OpenEngine(const std::string& name, std::uint64_t addressSpace) {
  const auto builtIn = BuiltInEngines();
  const auto found = std::find_if(builtIn.begin(), builtIn.end(),
                                  [&](const StretchbltEngine* e) { return e->name == name; });
  if (found != builtIn.end()) return OpenBuiltIn(**found);
  std::filesystem::path dir;
  std::filesystem::path host;
  // A std::runtime_error from either lookup becomes the reason of an Unreachable channel, so one
  // such engine yields a report instead of ending the run for the rest.
  try {
    dir = EngineDir();
    host = EngineHost();
  } catch (const std::runtime_error& problem) {
    return std::make_unique<Unreachable>(problem.what());
  }
  InstanceName instance = SplitInstance(name);
  return PrintableChannel(
      std::make_unique<ChildChannel>(std::move(dir), std::move(instance.engine), kEngineTimeLimit,
                                     addressSpace, std::move(host), std::move(instance.device)));
}

}  // namespace check
