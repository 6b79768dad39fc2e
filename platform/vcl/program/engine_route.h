// The form's copies made by one drawing engine instead of the raster core: each call handed to
// the engine's natural idiom in its child process (the checker's adapters and client), its
// pixels written into the target as the call's result. "gdi" is the raster core itself.
#pragma once

#include <memory>
#include <string>

#include "engines/client/engine_channel.h"
#include "gdi/stretch_route.h"

namespace vcl {

class TEngineRoute {
 public:
  // `instance`: ENGINE or ENGINE@DEVICE, as the checker names it; its child starts at the
  // first copy.
  explicit TEngineRoute(std::string instance);
  ~TEngineRoute();
  TEngineRoute(const TEngineRoute&) = delete;
  TEngineRoute& operator=(const TEngineRoute&) = delete;

  const std::string& Instance() const noexcept { return instance_; }
  bool Core() const noexcept { return channel_ == nullptr; }

  // Makes `call` (between two bitmaps' device contexts) through the engine: whether it did,
  // and what happened in one line: the engine and its call, or why there is no copy (then the
  // target keeps what it had).
  struct TResult {
    bool made;
    std::string said;
  };
  TResult Copy(const gdi::StretchCall& call);

 private:
  std::string instance_;
  std::string version_;
  std::unique_ptr<check::EngineChannel> channel_;
};

}  // namespace vcl
