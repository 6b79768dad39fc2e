// Linking this object in gives a program --engine NAME and F3 (see engine_view.h): the window
// program does; the checker, whose --engine is its own, does not.
#include <algorithm>
#include <stdexcept>

#include "check/base/engine_instance.h"
#include "check/base/engine_names.h"
#include "engine_view.h"
#include "vcl/application.h"
#include "vcl/command_line.h"

namespace {

std::string chosen;  // the engine instance --engine named; empty: the core, until F3

void take(const std::string& name) {
  const std::vector<std::string>& engines = check::EngineNames();
  const check::InstanceName instance = check::SplitInstance(name);
  if (std::find(engines.begin(), engines.end(), instance.engine) == engines.end() ||
      (name.find('@') != std::string::npos && instance.device.empty())) {
    std::string known;
    for (const std::string& engine : engines) known += (known.empty() ? "" : ", ") + engine;
    throw std::invalid_argument("no such engine; the engines are " + known +
                                " (ENGINE@DEVICE for one device of gl or vulkan)");
  }
  chosen = name;
}

const bool registered = [] {
  vcl::AddValueOption({.name = "--engine",
                       .value = "NAME",
                       .help = "make the buttons' copies through a drawing engine, as\n"
                               "                 stretchblt-check --engine names it (F3: the next)",
                       .take = take});
  vcl::AddMainFormExtension([](vcl::TCustomForm& form) {
    auto* view = vcl::TComponent::Create<vcl::TEngineView>(form, form);
    if (!chosen.empty()) view->Use(chosen);
  });
  return true;
}();

}  // namespace
