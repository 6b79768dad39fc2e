/*
 * Stretches the source rectangle onto a fresh target once for each mirror case and counts the
 * pixels that differ from the stretch reference. Each pass builds its reference and target, makes
 * the copy, compares it, lets the callback look, and then drops both; only the result row is kept.
 */
#include "check/window/stretch_check.h"

#include <string>

#include "check/base/copies.h"
#include "check/base/white_target.h"
#include "check/window/diff_picture.h"

namespace check {

namespace {

PaneResult compare(const CopyCase& c, const gdi::Dib& target, const StretchReference& reference) {
  PaneResult result{
      .handler = c.handler, .target = c.target, .width = target.width(), .height = target.height()};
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
  // The capture binds to the StretchReference itself, not to this object's member, so the rows
  // depend on the target and reference staying alive.
  return DiffPicture(target,
                     [&reference = reference](int x, int y) { return reference.Expected(x, y); });
}

std::vector<PaneResult> RunStretchChecks(HDC sourceDc, const gdi::Dib& source, int w, int h,
                                         PaneSize size, int mode,
                                         const std::function<void(const StretchedCopy&)>& each) {
  std::vector<PaneResult> results;
  for (const CopyCase& c : StretchedCopies()) {
    const StretchReference reference(source, c.mirror, w, h, size.width, size.height, mode);
    const WhiteTarget target(size, mode, "the stretched target");
    const SourceRect from = MirroredSource(c.mirror, w, h);
    // StretchBlt mirrors an axis when source and destination extents differ in sign; the
    // destination's are passed as given, so the mirroring comes from `from`.
    StretchBlt(target.dc(), 0, 0, size.width, size.height, sourceDc, from.x, from.y, from.width,
               from.height, SRCCOPY);
    const StretchedCopy copy{compare(c, target.dib(), reference), target.dib(), reference};
    // Calling an empty std::function throws, hence the test. The callback must not keep `copy`'s
    // references, since they end with this pass.
    if (each) each(copy);
    results.push_back(copy.result);
  }
  return results;
}

int StretchModeOf(const Options& options) {
  return options.stretchMode.value_or(BLACKONWHITE);
}

// options.stretch must hold a value here, because it is dereferenced unchecked.
std::string StretchedOnto(const Options& options) {
  return std::to_string(options.stretch->width) + " x " + std::to_string(options.stretch->height) +
         " in " + StretchModeName(StretchModeOf(options));
}

}  // namespace check
