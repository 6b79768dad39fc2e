// Which engine instances a run asks for: an engine whose module names devices (gl, vulkan) is
// one instance per device, ENGINE@DEVICE, each run in a child of its own; every other engine
// is one instance under its own name.
#pragma once

#include <string>
#include <vector>

namespace check {

// The instances of `engine` here in its module's order: ENGINE@DEVICE for each device its
// module names, else ENGINE alone (gdi, an engine of one device, a module that names none or
// cannot be loaded, whose default device then says why). Asked of the module once a run.
const std::vector<std::string>& InstancesOf(const std::string& engine);

// The instances that --engine's names ask for, in EngineNames() order, each once: "all" every
// instance, ENGINE each of its own, ENGINE@DEVICE that one. Throws UsageError, naming the
// engine's instances here, for an ENGINE@DEVICE that is not one of them.
std::vector<std::string> InstancesAskedFor(const std::vector<std::string>& given);

// Whether the instance `instance` counts as named on its own: given as such, or its engine
// was given by name and none of the engine's instances (`available` of `instances`) can run.
bool InstanceNamed(const std::string& instance, const std::vector<std::string>& given,
                   const std::vector<std::string>& instances, const std::vector<bool>& available);

}  // namespace check
