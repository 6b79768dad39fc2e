// How the checker talks to an engine, wherever it runs: it asks a request and gets the
// response. A module's engine answers from its child process, the checker's own engines from
// its process; the rounds of copies, recipes and timing are the same for both.
#pragma once

#include <memory>
#include <span>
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

// The engines that run in the checker's process.
std::span<const StretchbltEngine* const> BuiltInEngines();
// The built-in engine whose flags hold `flag`; null when none does.
const StretchbltEngine* BuiltInEngineWith(std::uint32_t flag);

// A channel to the engine instance `name` (ENGINE or ENGINE@DEVICE): a built-in one in this
// process, else its module's child on that device, whose address space is limited to
// `addressSpace` bytes.
std::unique_ptr<EngineChannel> OpenEngine(const std::string& name, std::uint64_t addressSpace);
// A channel to `engine`, in this process.
std::unique_ptr<EngineChannel> OpenBuiltIn(const StretchbltEngine& engine);

}  // namespace check
