/*
 * Reads three consecutive masks as fields that keep their name and offset, then turns them into a
 * DibFormat once FindMaskFault finds nothing wrong with them.
 */
#include "dib/dib_masks.h"

#include "dib/mask_check.h"

namespace gdi::dibinfo {

Masks ReadMasks(ByteReader& r, const MaskNames& names) {
  // The order of the reads is the order of the masks in the data.
  const auto red = ReadU32(r, names[0]);
  const auto green = ReadU32(r, names[1]);
  return {red, green, ReadU32(r, names[2])};
}

DibFormat CheckedBitfields(int bitCount, const Masks& masks) {
  const auto fault = FindMaskFault(bitCount, masks.red.value, masks.green.value, masks.blue.value);
  if (fault) {
    const Field<std::uint32_t>& f = fault->mask == ColourMask::kRed     ? masks.red
                                    : fault->mask == ColourMask::kGreen ? masks.green
                                                                        : masks.blue;
    throw FormatError(f.name, f.offset, "is " + Hex(f.value) + "; " + fault->problem);
  }
  // Bitfields checks nothing itself, so the fault test has to come first.
  return DibFormat::Bitfields(bitCount, masks.red.value, masks.green.value, masks.blue.value);
}

}  // namespace gdi::dibinfo
