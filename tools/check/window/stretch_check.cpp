#include "check/window/stretch_check.h"

#include <string>

#include "check/base/copies.h"
#include "check/base/errors.h"
#include "check/window/diff_picture.h"
#include "gdi/bitmap_access.h"

namespace check {

namespace {

// A white target in the display's format, as a pane makes its bitmap, in stretch mode `mode`:
// a memory DC with the bitmap selected; frees both.
class Target {
 public:
  Target(PaneSize size, int mode)
      : dc_(CreateCompatibleDC(nullptr)),
        bitmap_(dc_ != nullptr ? CreateCompatibleBitmap(nullptr, size.width, size.height)
                               : nullptr) {
    if (bitmap_ == nullptr) {
      if (dc_ != nullptr) DeleteDC(dc_);
      throw OutOfMemory(gdi::DibImageBytes(size.width, size.height, 32), "the stretched target");
    }
    previous_ = SelectObject(dc_, bitmap_);
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT whole{0, 0, size.width, size.height};
    FillRect(dc_, &whole, white);
    DeleteObject(white);
    SetStretchBltMode(dc_, mode);
  }
  ~Target() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  HDC dc() const noexcept { return dc_; }
  const gdi::Dib& dib() const noexcept { return *gdi::DibOf(bitmap_); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_ = nullptr;
};

PaneResult compare(const CopyCase& c, const gdi::Dib& target, const StretchReference& reference) {
  PaneResult result{c.handler, c.target, target.width(), target.height(), 0, 0, {}};
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      ++result.compared;
      if (!PixelMatches(target, x, y, reference.Expected(x, y))) ++result.wrong;
    }
  }
  return result;
}

}  // namespace

RgbRows StretchedCopy::Diff() const {
  return DiffPicture(target,
                     [&reference = reference](int x, int y) { return reference.Expected(x, y); });
}

std::vector<PaneResult> RunStretchChecks(HDC sourceDc, const gdi::Dib& source, int w, int h,
                                         PaneSize size, int mode,
                                         const std::function<void(const StretchedCopy&)>& each) {
  std::vector<PaneResult> results;
  for (const CopyCase& c : StretchedCopies()) {
    const StretchReference reference(source, c.mirror, w, h, size.width, size.height, mode);
    const Target target(size, mode);
    const SourceRect from = MirroredSource(c.mirror, w, h);
    StretchBlt(target.dc(), 0, 0, size.width, size.height, sourceDc, from.x, from.y, from.width,
               from.height, SRCCOPY);
    const StretchedCopy copy{compare(c, target.dib(), reference), target.dib(), reference};
    if (each) each(copy);
    results.push_back(copy.result);
  }
  return results;
}

int StretchModeOf(const Options& options) {
  return options.stretchMode.value_or(BLACKONWHITE);
}

std::string StretchedOnto(const Options& options) {
  return std::to_string(options.stretch->width) + " x " + std::to_string(options.stretch->height) +
         " in " + StretchModeName(StretchModeOf(options));
}

}  // namespace check
