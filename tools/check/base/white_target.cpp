/*
 * Makes a bitmap with its DC, paints it white and sets the stretch mode. The constructor and later
 * repeats share Clear, which leaves the mode alone, so a target can be reused without setting it
 * again.
 */
#include "check/base/white_target.h"

#include <new>
#include <stdexcept>

#include "check/base/errors.h"

namespace check {

namespace {

gdi::Dib displayBitmap(PaneSize size, const char* what) {
  try {
    return gdi::Dib(size.width, size.height, 32, true);
  } catch (const std::bad_alloc&) {
    // Both exceptions become the same one-line error, with the size worked out from the dimensions
    // because no bitmap exists to ask.
    throw OutOfMemory(gdi::DibImageBytes(size.width, size.height, 32), what);
  } catch (const std::length_error&) {
    throw OutOfMemory(gdi::DibImageBytes(size.width, size.height, 32), what);
  }
}

}  // namespace

WhiteTarget::WhiteTarget(PaneSize size, int mode, const char* what)
    : surface_(displayBitmap(size, what)), size_(size) {
  Clear();
  SetStretchBltMode(surface_.dc(), mode);
}

void WhiteTarget::Clear() const {
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // FillRect leaves out the right and bottom edges, so the full width and height cover exactly the
  // bitmap.
  const RECT whole{0, 0, size_.width, size_.height};
  FillRect(surface_.dc(), &whole, white);
  DeleteObject(white);
}

}  // namespace check
