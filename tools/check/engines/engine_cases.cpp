/*
 * Prepares one picture for all engines: its colours as 24-bit pixels, the copies to ask for and
 * the pictures those copies should give. MakeEngineCases fills the source first, since the
 * request, the colour set and the expectations are all derived from it, then adds the same-size
 * copies and, if asked, the stretched ones. Cases refer to expectations by index, so two cases or
 * modes can share a picture. classify later compares a result with its own expectation and with
 * those of the other cases in its group.
 */
#include "check/engines/engine_cases.h"

#include <algorithm>

#include "check/base/copies.h"
#include "check/reference/mirror_reference.h"
#include "check/reference/stretch_reference.h"

namespace check {

namespace {

// Goes through ColourAt pixel by pixel, so the source's own format does not matter here; only the
// three colour bytes are kept and the fourth is dropped.
gdi::Dib as24Bit(const gdi::Dib& source) {
  gdi::Dib dib(source.width(), source.height(), 24, true);
  for (int y = 0; y < source.height(); ++y) {
    std::uint8_t* row = dib.row(y);
    for (int x = 0; x < source.width(); ++x) {
      const Bgrx colour = ColourAt(source, x, y);
      std::copy(colour.begin(), colour.begin() + 3, row + 3 * x);
    }
  }
  return dib;
}

// Takes width * 3 bytes of each row and so leaves out the padding a DIB row has up to a multiple
// of four: a 5-pixel row gives 15 bytes, not 16. The rows then follow each other without gaps.
std::vector<std::uint8_t> packed(const gdi::Dib& dib) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(dib.width()) * dib.height() * 3);
  for (int y = 0; y < dib.height(); ++y) {
    bytes.insert(bytes.end(), dib.row(y), dib.row(y) + static_cast<std::size_t>(dib.width()) * 3);
  }
  return bytes;
}

// The buttons' call: the rectangle's far edge as the origin of a mirrored axis.
StretchbltCopy copyOf(Mirror m, PaneSize rect, PaneSize dest) {
  const SourceRect from = MirroredSource(m, rect.width, rect.height);
  return {.x = from.x,
          .y = from.y,
          .width = from.width,
          .height = from.height,
          .destWidth = dest.width,
          .destHeight = dest.height,
          .idiom = 0,
          .biasX = 0,
          .biasY = 0,
          .stretchMode = COLORONCOLOR,
          .destX = 0,
          .destY = 0,
          .destExtentX = dest.width,
          .destExtentY = dest.height,
          .recipeKind = 0,
          .recipe = {}};
}

// Calls expected(x, y) row by row from the top, so pixel (x, y) ends up at index y * width + x.
template <class Expected>
ColourPicture pictureOf(PaneSize size, Expected&& expected) {
  ColourPicture picture{size.width, size.height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x)
      picture.pixels.push_back(PackedColour(expected(x, y).data()));
  }
  return picture;
}

void addButtons(EngineCases& s, PaneSize rect) {
  for (const CopyCase& n : ButtonCopies()) {
    s.expected.push_back(pictureOf(rect, [&](int x, int y) {
      return ExpectedPixel(s.source, 32, n.mirror, x, y, rect.width, rect.height);
    }));
    // A copy at its own size has one expectation whatever the stretch mode, so both indices name
    // the same picture.
    const std::size_t index = s.expected.size() - 1;
    s.cases.push_back({.handler = n.handler,
                       .target = n.target,
                       .copy = copyOf(n.mirror, rect, rect),
                       .expectedByMode = index,
                       .expectedNearest = index,
                       .group = 0});
  }
}

// Returns an index and not a pointer, because later additions to s.expected may move the pictures.
std::size_t addStretchExpectation(EngineCases& s, Mirror mirror, PaneSize rect, PaneSize size,
                                  int mode) {
  const StretchReference reference(s.source, mirror, rect.width, rect.height, size.width,
                                   size.height, mode);
  s.expected.push_back(pictureOf(size, [&](int x, int y) { return reference.Expected(x, y); }));
  return s.expected.size() - 1;
}

void addStretched(EngineCases& s, PaneSize rect, PaneSize size) {
  for (const CopyCase& n : StretchedCopies()) {
    const std::size_t byMode = addStretchExpectation(s, n.mirror, rect, size, s.mode);
    // When the run's mode is already COLORONCOLOR, the nearest-pixel expectation would be
    // identical, so it is shared. In another mode each stretched case adds two pictures, which is
    // why EngineCasesBytes counts 32 bytes a pixel there instead of 16.
    const std::size_t nearest = s.mode == COLORONCOLOR
                                    ? byMode
                                    : addStretchExpectation(s, n.mirror, rect, size, COLORONCOLOR);
    s.cases.push_back({.handler = n.handler,
                       .target = n.target,
                       .copy = copyOf(n.mirror, rect, size),
                       .expectedByMode = byMode,
                       .expectedNearest = nearest,
                       .group = 1});
  }
}

}  // namespace

// Compares with the other cases of the same group only, as those share its size, and picks their
// expectations by the same byMode as its own. The colour set must have been filled before this is
// called. The pointers in others stay valid because nothing is added to expected meanwhile.
Classification EngineCases::classify(std::size_t k, const ColourPicture& result,
                                     bool byMode) const {
  std::vector<OtherCopy> others;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (i == k || cases[i].group != cases[k].group) continue;
    others.push_back({cases[i].handler, &expected[expectedOf(i, byMode)]});
  }
  return Classify(result, expected[expectedOf(k, byMode)], others, *colours);
}

// The expectations (4 bytes a pixel), the picture as 24 bits twice and as colours, the
// source's colour set, and an in-process engine's target and picture of one copy.
std::uint64_t EngineCasesBytes(const gdi::Dib& source, PaneSize rect,
                               std::optional<PaneSize> stretch, int mode) {
  const auto area = [](PaneSize size) {
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
  };
  std::uint64_t largest = area(rect);
  // Four copies of 4 bytes a pixel make 16. For a 100 x 100 rectangle without stretch that is
  // 160,000 bytes, plus 8 * 10,000 at the end for one engine's target and picture.
  std::uint64_t bytes = 16 * area(rect);
  if (stretch) {
    bytes += (mode == COLORONCOLOR ? 16 : 32) * area(*stretch);
    largest = std::max(largest, area(*stretch));
  }
  // Ten bytes for each source pixel are two 24-bit copies (3 + 3) and one of colours (4); the 2
  // MiB term does not depend on the picture's size.
  bytes += 10 * area({source.width(), source.height()}) + (std::uint64_t{1} << 21);
  return bytes + 8 * largest;
}

EngineCases MakeEngineCases(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                            int mode) {
  EngineCases s;
  s.mode = mode;
  // Everything below reads s.source and not the caller's picture, so this has to come before the
  // request, the colours and the expectations. The mode is set earlier because addStretched reads
  // it.
  s.source = as24Bit(source);
  s.base.width = s.source.width();
  s.base.height = s.source.height();
  s.base.bgr = packed(s.source);
  s.colours.emplace(PictureOf(s.source));
  addButtons(s, rect);
  if (stretch) addStretched(s, rect, *stretch);
  return s;
}

}  // namespace check
