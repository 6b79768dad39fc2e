/*
 * Keeps the current backend and the registered backend factory for the whole process. Both are
 * null until set, and setting one replaces the pointer without deleting the old backend.
 */
#include "vcl/native.h"

namespace vcl::native {

namespace {
Backend* currentBackend = nullptr;
BackendFactory registeredFactory = nullptr;
}  // namespace

Backend* CurrentBackend() noexcept {
  return currentBackend;
}
void SetBackend(Backend* backend) noexcept {
  currentBackend = backend;
}

void RegisterBackendFactory(BackendFactory factory) noexcept {
  registeredFactory = factory;
}
BackendFactory RegisteredBackendFactory() noexcept {
  return registeredFactory;
}

}  // namespace vcl::native
