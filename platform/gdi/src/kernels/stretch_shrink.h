// Vector row loops for shrinking 24-bit rows into the display's 32 bits where each destination
// pixel combines at most 2 x 2 source pixels (ratios down to one half on both axes), for the
// stretching row loops of copy/scaled_rows.h; row_kernel_table.cpp says when they run. The rows of
// a group are its first and last (the same row for a group of one); AND, OR and the mean take a
// pixel twice without changing the result when they are told to, so one loop serves groups of one
// and two rows and columns.
//
// Two shapes. Lanes: up to four destination pixels whose source pixels lie in 16 bytes of the
// row, picked by a byte shuffle with masks worked out once per call; any order and ratio. Halving:
// destination pixel q takes source pixels 2q and 2q + 1 (exactly one half), with fixed masks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/kernels.h"
#include "pixels/pixel_format.h"

namespace gdi {

// A lane holds at most this many destination pixels, and a chunk of the row loops at most
// kMaxLanes lanes.
inline constexpr std::size_t kLanePixels = 4;
inline constexpr std::size_t kMaxLanes = 1024;

// The first and last source row of a group, both at the row's first byte.
struct SourceRows {
  const std::uint8_t* top;
  const std::uint8_t* bottom;
};

// Lane w reads the 16 row bytes from byte spot[w].source and writes 16 destination bytes from
// pixel spot[w].dest (from the run's first): in slot s (s < its pixel count) the combination of
// the pixel whose bytes self[w] picks with the one next[w] picks (the same pixel for a group of one
// column); the other slots hold zeros, which the next lane or the scalar loop overwrites.
// Lanes run in order and cover destination pixels [first, end); every lane's 16 bytes lie
// inside both rows and inside the run.
// Where a lane reads (a byte of the source row) and writes (a pixel of the run): 8 bytes, one
// load a lane.
struct LaneSpot {
  std::uint32_t source;
  std::uint32_t dest;
};

struct ShrinkLanes {
  std::size_t count = 0;
  std::size_t first = 0;
  std::size_t end = 0;
  LaneSpot spot[kMaxLanes];
  std::array<std::uint8_t, 16> self[kMaxLanes];
  std::array<std::uint8_t, 16> next[kMaxLanes];
};

// The source columns [begin[k], end[k]) of destination index k of a run of `count`, one or two
// of them; `reversed` when destination pixel q of the run (from its lowest) is index count-1-q.
// kNone takes begin[k] alone.
struct RunGroups {
  const std::uint32_t* begin;
  const std::uint32_t* end;
  std::size_t count;
  bool reversed;
  Combine combine;
  int srcWidth;
};

// Halving: how many destination pixels from the run's first, a multiple of kLanePixels, the
// halving loop can take (0 when the groups are not pairs 2q, 2q + 1 in destination order, or
// the run is short), and the source column of the first.
struct Halving {
  std::size_t count = 0;
  std::uint32_t column = 0;
};
Halving HalvingOf(const RunGroups& groups) noexcept;

// Fills `lanes` for the run; lanes.count is 0 where none fits.
void BuildLanes(const RunGroups& groups, ShrinkLanes& lanes) noexcept;

// dst is the run's first destination pixel; rows point at the row's first byte (lanes) or at
// the halving's first source pixel.
using LaneKernel = void (*)(SourceRows rows, std::uint8_t* dst, const ShrinkLanes& lanes) noexcept;
using HalvingKernel = void (*)(SourceRows rows, std::uint8_t* dst, std::size_t count) noexcept;

// Each for groups of one row ([0]: rows.bottom is not read) and of two ([1]).
struct ShrinkKernels {
  LaneKernel lanes[2] = {nullptr, nullptr};  // nullptr: the scalar loops serve
  HalvingKernel halving[2] = {nullptr, nullptr};
};

// The vector kernels (stretch_shrink_vector.cpp) of one target, one set per Combine; every
// field nullptr on a target without vectors.
struct VectorShrinkKernels {
  ShrinkKernels keep;  // Combine::kNone
  ShrinkKernels andFold;
  ShrinkKernels orFold;
  ShrinkKernels mean;
};
const VectorShrinkKernels& ChosenShrinkKernels() noexcept;  // of the target Highway chose

// The one pair these kernels read and write: 24-bit source rows, 32-bit destination pixels.
inline constexpr PixelFormat kShrinkFrom = PixelFormat::kBgr24;
inline constexpr PixelFormat kShrinkTo = PixelFormat::kBgrx32;

// A stretching copy's vector kernels (row_kernel_table.cpp): they take the groups of at most
// `widest` source pixels on each axis; none (every field nullptr, widest 0) for a pair or
// combine without them, without `vectors`, or on a target without vectors.
struct StretchChoice {
  ShrinkKernels kernels;
  std::uint32_t widest = 0;
};
StretchChoice FindStretchKernels(PixelFormat src, PixelFormat dst, Combine combine,
                                 bool vectors) noexcept;

}  // namespace gdi
