// The checker's engines: those that run in its process, and a channel (engines/client) to any
// engine instance by its name.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engines/client/engine_channel.h"

namespace check {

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
