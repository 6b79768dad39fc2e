// The BI_BITFIELDS masks of a DIB, read with the names and offsets they come from, and checked
// so that a fault names the mask's own field.
#pragma once

#include <array>
#include <cstdint>

#include "dib/field.h"
#include "gdi/byte_reader.h"
#include "gdi/dib.h"

namespace gdi::dibinfo {

using MaskNames = std::array<const char*, 3>;  // red, green, blue

// The masks after a 40-byte header, and those inside a 52- or 56-byte one, which lie at the same
// offsets.
inline constexpr MaskNames kPlainMaskNames = {"red mask", "green mask", "blue mask"};

struct Masks {
  Field<std::uint32_t> red;
  Field<std::uint32_t> green;
  Field<std::uint32_t> blue;
};

Masks ReadMasks(ByteReader& r, const MaskNames& names);

// A BI_BITFIELDS format of those masks. Throws FormatError naming the mask at fault: one that is
// not one run of bits within the pixel, or the later of the first pair that overlaps.
DibFormat CheckedBitfields(int bitCount, const Masks& masks);

}  // namespace gdi::dibinfo
