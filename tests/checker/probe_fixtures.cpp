/*
 * Builds probe results in two ways for comparison: straight from given index maps, or by running
 * an engine's copy over a probe picture and reading the output back into maps. Engine failures
 * become exceptions carrying the engine's own text.
 */
#include "checker/probe_fixtures.h"

#include <stdexcept>
#include <vector>

#include "check/probe/probe_picture.h"

namespace probe_test {

check::ColourPicture Result(const check::IndexMap& columns, const check::IndexMap& rows) {
  check::ColourPicture result;
  result.width = static_cast<int>(columns.size());
  result.height = static_cast<int>(rows.size());
  for (const int r : rows) {
    for (const int c : columns) {
      // One missing index whitens the pixel, so a kNoSource row is white right across.
      const bool written = c != check::kNoSource && r != check::kNoSource;
      result.pixels.push_back(written ? check::ProbeColour(c, r) : check::kWhite);
    }
  }
  return result;
}

StretchbltCopy NearestCopy(int x, int y, int w, int h, int dw, int dh) {
  StretchbltCopy copy{};
  copy.x = x;
  copy.y = y;
  copy.width = w;
  copy.height = h;
  copy.destWidth = dw;
  copy.destHeight = dh;
  copy.destExtentX = dw;
  copy.destExtentY = dh;
  copy.stretchMode = 3;  // COLORONCOLOR
  return copy;
}

check::ProbeMaps PlatformMaps(const StretchbltEngine& engine, int w, int h,
                              const StretchbltCopy& copy) {
  const std::vector<std::uint8_t> bgr = check::ProbeBgr(w, h);
  // Only points into bgr, which must outlive the copy call.
  const StretchbltPicture picture{.width = w, .height = h, .bgr = bgr.data()};
  char version[STRETCHBLT_TEXT_BYTES], format[STRETCHBLT_TEXT_BYTES], text[STRETCHBLT_TEXT_BYTES];
  void* state = engine.open(nullptr, version, format, text);
  if (state == nullptr) throw std::runtime_error(text);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(copy.destWidth) * copy.destHeight * 4);
  const int made = engine.copy(state, &picture, &copy, out.data(), text);
  // Closed before made is checked, so a failed copy does not leave the state open; the message is
  // already in the local text buffer.
  engine.close(state);
  if (made == 0) throw std::runtime_error(text);
  return check::ReadMaps(check::PictureFromBgrx(copy.destWidth, copy.destHeight, out), w, h);
}

}  // namespace probe_test
