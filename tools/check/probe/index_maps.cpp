#include "check/probe/index_maps.h"

#include "check/probe/probe_picture.h"

namespace check {

namespace {

// The first source pixel each column and each row shows; foreign pixels counted.
void firstSources(const ColourPicture& result, int w, int h, ProbeMaps& maps) {
  for (int y = 0; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      const ProbePixel p = ReadProbe(result.at(x, y), w, h);
      if (p.kind == ProbePixel::Kind::Foreign) ++maps.foreign;
      if (p.kind != ProbePixel::Kind::Source) continue;
      if (maps.columns[x] == kNoSource) maps.columns[x] = p.x;
      if (maps.rows[y] == kNoSource) maps.rows[y] = p.y;
    }
  }
}

}  // namespace

ProbeMaps ReadMaps(const ColourPicture& result, int probeWidth, int probeHeight) {
  ProbeMaps maps{.columns = IndexMap(static_cast<std::size_t>(result.width), kNoSource),
                 .rows = IndexMap(static_cast<std::size_t>(result.height), kNoSource)};
  firstSources(result, probeWidth, probeHeight, maps);
  // Separable: a pixel is the product of its column's and its row's map, untouched exactly
  // where either map has no source.
  for (int y = 0; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      const ProbePixel p = ReadProbe(result.at(x, y), probeWidth, probeHeight);
      if (p.kind == ProbePixel::Kind::Foreign) continue;
      const bool written = maps.columns[x] != kNoSource && maps.rows[y] != kNoSource;
      const bool agrees = p.kind == ProbePixel::Kind::Source
                              ? p.x == maps.columns[x] && p.y == maps.rows[y]
                              : !written;
      if (!agrees) ++maps.crossings;
    }
  }
  return maps;
}

}  // namespace check
