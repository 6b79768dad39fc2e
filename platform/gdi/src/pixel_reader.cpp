/*
 * Decodes the bitmap's format once, at construction; palette formats have zero masks and so get
 * zero-width channels.
 */
#include "pixel_reader.h"

namespace gdi {

PixelReader::PixelReader(const Dib& dib) noexcept
    : format_(FormatOf(dib)), palette_(dib.palette()) {
  const ChannelMasks masks = MasksOf(dib.format());
  red_ = Channel::Of(masks.red);
  green_ = Channel::Of(masks.green);
  blue_ = Channel::Of(masks.blue);
}

}  // namespace gdi
