#include "check/engines/engine_channel.h"

#include <algorithm>
#include <array>

#include "check/engines/engine_child.h"
#include "check/engines/gdi_engine.h"
#include "engines/session.h"

namespace check {

namespace {

// The engine's session in this process: the same answers as its child would give.
class LocalChannel final : public EngineChannel {
 public:
  explicit LocalChannel(const StretchbltEngine& engine) : session_(&engine) {}

  engines::Response Ask(const engines::Request& request) override {
    engines::Response response = session_.header();
    if (!response.available) return response;
    const StretchbltPicture picture{request.width, request.height, request.bgr.data()};
    for (const engines::Job& job : request.jobs) {
      response.results.push_back(session_.Run(picture, job));
    }
    return response;
  }

 private:
  engines::Session session_;
};

}  // namespace

std::span<const StretchbltEngine* const> BuiltInEngines() {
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

std::unique_ptr<EngineChannel> OpenEngine(const std::string& name) {
  const auto builtIn = BuiltInEngines();
  const auto found = std::find_if(builtIn.begin(), builtIn.end(),
                                  [&](const StretchbltEngine* e) { return e->name == name; });
  if (found != builtIn.end()) return OpenBuiltIn(**found);
  return std::make_unique<ChildChannel>(EngineDir(), name);
}

}  // namespace check
