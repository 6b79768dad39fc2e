// An engine table opened once and answering requests until it is destroyed, which closes it:
// the loop of the child process that runs a module, and the checker's engines that run in its
// own process, answer through it, so that both answer alike.
#pragma once

#include <string>
#include <vector>

#include "engines/engine_abi.h"
#include "engines/wire.h"

namespace engines {

class Session {
 public:
  // Opens `engine` on `device` (empty: its default one); null (it could not be loaded): an
  // engine that is unavailable for `reason`. A table of another interface is unavailable for
  // that.
  explicit Session(const StretchbltEngine* engine, std::string reason = {},
                   const std::string& device = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // What the engine is, with no results.
  const Response& header() const { return header_; }
  // One job on `picture`, when the engine is available: the copy, its call, and with repeats
  // the medians of that many more, a step at a time where the engine has steps.
  JobResult Run(const StretchbltPicture& picture, const Job& job);

 private:
  void time(const StretchbltPicture& picture, const Job& job, std::uint8_t* out, JobResult& result);
  const StretchbltEngine* engine_;
  void* state_ = nullptr;
  Response header_;
};

// Empty when `engine` is a table of this interface; else why it is refused.
std::string TableRefusal(const StretchbltEngine* engine);

// The devices `engine` names (its `devices`, one a line), each checked to be a short name;
// empty when it has none of its own (null), names none, or is a table of another interface.
std::vector<std::string> DevicesOf(const StretchbltEngine* engine);

}  // namespace engines
