/*
 * Provides the one global screen object, whose density is the current backend's, or 96 without
 * one.
 */
#include "vcl/screen.h"

#include "vcl/native.h"

namespace vcl {

namespace {
TScreen screenObject;
}  // namespace

TScreen* Screen = &screenObject;

int TScreen::PixelsPerInch() const {
  const native::Backend* backend = native::CurrentBackend();
  return backend != nullptr ? backend->LogicalDpi() : 96;
}

}  // namespace vcl
