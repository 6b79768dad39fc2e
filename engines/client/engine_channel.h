// How a program talks to an engine, wherever it runs: it asks a request and gets the response.
// A module's engine answers from its child process (engine_child.h), the checker's own engines
// from its process; the checker's rounds and the window's copies ask the same way.
#pragma once

#include <string>

#include "engines/engine_abi.h"
#include "engines/wire.h"

namespace check {

class EngineChannel {
 public:
  virtual ~EngineChannel() = default;
  // What the engine is and, when it is available, a result for each job. A channel that fails
  // (its child crashed, hung or garbled its answer) answers unavailable with the reason, then
  // and to every request after.
  virtual engines::Response Ask(const engines::Request& request) = 0;
  // Closes the engine; why it did not end well (its child's exit), or empty.
  virtual std::string Finish() { return {}; }
  // Whether an unavailable answer was the channel's failure (its child crashed, hung, garbled
  // its answer) rather than the engine's own refusal to open or the module's absence.
  virtual bool Failed() const { return false; }
};

}  // namespace check
