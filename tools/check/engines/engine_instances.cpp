/*
 * Turns the names given to --engine into the engine instances to run. InstancesAskedFor first
 * rejects devices that are not here, then walks EngineNames() and collects the matching instances.
 * Both steps go through InstancesOf, which asks a module once and answers from a static map
 * afterwards.
 */
#include "check/engines/engine_instances.h"

#include <algorithm>
#include <map>

#include "check/base/engine_instance.h"
#include "check/base/engine_names.h"
#include "check/base/printable.h"
#include "check/cli/options.h"
#include "check/engines/engine_channel.h"
#include "engines/client/engine_child.h"

namespace check {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool builtIn(const std::string& engine) {
  const auto engines = BuiltInEngines();
  return std::any_of(engines.begin(), engines.end(),
                     [&](const StretchbltEngine* e) { return e->name == engine; });
}

// A built-in engine is never looked up in the engines' folder; it gets its bare name as its one
// instance, as does an engine whose lookup throws.
std::vector<std::string> askModule(const std::string& engine) {
  if (!builtIn(engine)) {
    try {
      return ModuleInstances(EngineDir(), engine, kEngineTimeLimit, kEngineAddressFloor,
                             EngineHost());
    } catch (const std::runtime_error&) {  // no engines' folder: the engine's row says so
    }
  }
  return {engine};
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

const std::vector<std::string>& InstancesOf(const std::string& engine) {
  // Keyed by the engines' folder too, which a test may change between runs.
  static std::map<std::string, std::vector<std::string>> asked;
  std::string key = engine;
  // When EngineDir() throws, the key stays the bare engine name, so that answer is cached apart
  // from those of a real folder.
  try {
    key += "|" + EngineDir().string();
  } catch (const std::runtime_error&) {
  }
  auto found = asked.find(key);
  if (found == asked.end()) found = asked.emplace(key, askModule(engine)).first;
  return found->second;
}

std::vector<std::string> InstancesAskedFor(const std::vector<std::string>& given) {
  const bool all = contains(given, "all");
  for (const std::string& name : given) {
    const InstanceName instance = SplitInstance(name);
    if (instance.device.empty() || contains(InstancesOf(instance.engine), name)) continue;
    throw UsageError("--engine " + OneLine(name) + ": no such device here; " + instance.engine +
                     " runs here as " + listed(InstancesOf(instance.engine)));
  }
  std::vector<std::string> instances;
  for (const std::string& engine : EngineNames()) {
    // Skipped before InstancesOf is called, so the module of an engine that no name mentions is
    // not asked.
    if (!all && !contains(given, engine) &&
        std::none_of(given.begin(), given.end(),
                     [&](const std::string& n) { return SplitInstance(n).engine == engine; })) {
      continue;
    }
    for (const std::string& instance : InstancesOf(engine)) {
      // Looping over instances rather than given names keeps each one single: "gl" and "gl@A"
      // together still add gl@A once.
      if (all || contains(given, engine) || contains(given, instance)) {
        instances.push_back(instance);
      }
    }
  }
  return instances;
}

bool InstanceNamed(const std::string& instance, const std::vector<std::string>& given,
                   const std::vector<std::string>& instances, const std::vector<bool>& available) {
  if (contains(given, instance)) return true;
  const std::string engine = SplitInstance(instance).engine;
  if (!contains(given, engine)) return false;
  // `available` runs parallel to `instances` and needs an entry for each. If gl@A can run and gl@B
  // cannot, a plain "gl" does not count as naming gl@B.
  for (std::size_t i = 0; i < instances.size(); ++i) {
    if (SplitInstance(instances[i]).engine == engine && available[i]) return false;
  }
  return true;
}

}  // namespace check
