// Linking vcl_qt in is all a program does to get real windows: this object registers the
// factory that TApplication::Initialize() calls.
#include <memory>

#include "backend.h"

namespace vcl::qt {

namespace {

std::unique_ptr<native::Backend> makeBackend(const native::ProgramInfo& program) {
  return std::make_unique<Backend>(program);
}

const bool registered = [] {
  native::RegisterBackendFactory(&makeBackend);
  return true;
}();

}  // namespace

}  // namespace vcl::qt
