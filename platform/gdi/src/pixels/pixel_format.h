// The pixel layouts a bitmap can have, as the copy sees them. A colour travels as
// B | G << 8 | R << 16, eight bits a channel; a raw value is a pixel's bits as stored.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "gdi/channel_masks.h"
#include "gdi/dib.h"
#include "pixels/byte_order.h"
#include "pixels/channel.h"

namespace gdi {

// kBgr24 and kBgrx32 are the layouts the row kernels serve; a 32 bpp bitmap with the fixed
// masks is kBgrx32 whether it says BI_RGB or BI_BITFIELDS, since its pixels mean the same.
enum class PixelFormat : std::uint8_t {
  kIndexed1,
  kIndexed4,
  kIndexed8,
  kMasked16,
  kBgr24,
  kBgrx32,
  kMasked32,
};

// The masks a 16, 24 or 32 bpp pixel's channels really have: BI_RGB's fixed ones whatever the
// format's mask fields say, or the BI_BITFIELDS ones. All zero for palette formats.
ChannelMasks MasksOf(const DibFormat& format) noexcept;

// Those masks as channels, which the pixel readers and writers take pixels apart with.
struct PixelChannels {
  Channel red;
  Channel green;
  Channel blue;
};
PixelChannels ChannelsOf(const DibFormat& format) noexcept;

PixelFormat FormatOf(const Dib& dib) noexcept;

// Bytes a pixel takes; 0 for the formats with several pixels to a byte.
constexpr int BytesPerPixel(PixelFormat format) noexcept {
  switch (format) {
    case PixelFormat::kIndexed1:
    case PixelFormat::kIndexed4:
      return 0;
    case PixelFormat::kIndexed8:
      return 1;
    case PixelFormat::kMasked16:
      return 2;
    case PixelFormat::kBgr24:
      return 3;
    case PixelFormat::kBgrx32:
    case PixelFormat::kMasked32:
      return 4;
  }
  return 0;
}

// Whether a raw pixel of `a` means the same colour in `b`, so that the copy carries raw values
// and stays exact: the same depth and masks, or the same depth and colour table (the tables'
// reserved bytes do not count; they carry no colour).
bool SameEncoding(const Dib& a, const Dib& b) noexcept;

template <PixelFormat F>
using FormatTag = std::integral_constant<PixelFormat, F>;

// Calls visit(FormatTag<F>{}) for the format at hand, so that the per-pixel code below is
// chosen once a copy instead of once a pixel.

template <class Visit>
decltype(auto) VisitFormat(PixelFormat format, Visit&& visit) {
  switch (format) {
    case PixelFormat::kIndexed1:
      return visit(FormatTag<PixelFormat::kIndexed1>{});
    case PixelFormat::kIndexed4:
      return visit(FormatTag<PixelFormat::kIndexed4>{});
    case PixelFormat::kIndexed8:
      return visit(FormatTag<PixelFormat::kIndexed8>{});
    case PixelFormat::kMasked16:
      return visit(FormatTag<PixelFormat::kMasked16>{});
    case PixelFormat::kBgr24:
      return visit(FormatTag<PixelFormat::kBgr24>{});
    case PixelFormat::kBgrx32:
      return visit(FormatTag<PixelFormat::kBgrx32>{});
    case PixelFormat::kMasked32:
      break;
  }
  return visit(FormatTag<PixelFormat::kMasked32>{});
}

constexpr bool IsIndexed(PixelFormat format) noexcept {
  return format == PixelFormat::kIndexed1 || format == PixelFormat::kIndexed4 ||
         format == PixelFormat::kIndexed8;
}

// The raw bits of pixel x of a row, and storing them. Sub-byte pixels are most significant
// first; storing one changes only its own bits, so the padding of a row's last byte stays.
template <PixelFormat F>
std::uint32_t ReadRaw(const std::uint8_t* row, std::int64_t x) noexcept {
  if constexpr (F == PixelFormat::kIndexed1) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  } else if constexpr (F == PixelFormat::kIndexed4) {
    return (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xFu;
  } else if constexpr (F == PixelFormat::kIndexed8) {
    return row[x];
  } else {
    // Whole loads, little-endian as stored: byte by byte, the compiler keeps them apart.
    const std::uint8_t* p = row + BytesPerPixel(F) * x;
    if constexpr (BytesPerPixel(F) == 4) {
      return LoadLittleEndian<std::uint32_t>(p);
    } else if constexpr (BytesPerPixel(F) == 3) {
      // One word, its fourth byte dropped: a bitmap's bits have kPageBufferSlack bytes after
      // them, so this stays inside the allocation even for the last pixel.
      return LoadLittleEndian<std::uint32_t>(p) & 0xFFFFFF;
    } else {
      return LoadLittleEndian<std::uint16_t>(p);
    }
  }
}

template <PixelFormat F>
void WriteRaw(std::uint8_t* row, std::int64_t x, std::uint32_t value) noexcept {
  const auto putBits = [](std::uint8_t& byte, int shift, unsigned field, std::uint32_t bits) {
    byte = static_cast<std::uint8_t>((byte & ~(field << shift)) | ((bits & field) << shift));
  };
  if constexpr (F == PixelFormat::kIndexed1) {
    putBits(row[x >> 3], static_cast<int>(7 - (x & 7)), 1u, value);
  } else if constexpr (F == PixelFormat::kIndexed4) {
    putBits(row[x >> 1], (x & 1) != 0 ? 0 : 4, 0xFu, value);
  } else if constexpr (F == PixelFormat::kIndexed8) {
    row[x] = static_cast<std::uint8_t>(value);
  } else {
    std::uint8_t* p = row + BytesPerPixel(F) * x;
    if constexpr (BytesPerPixel(F) == 4) {
      StoreLittleEndian(p, value);
    } else {
      StoreLittleEndian(p, static_cast<std::uint16_t>(value));
      if constexpr (BytesPerPixel(F) == 3) p[2] = static_cast<std::uint8_t>(value >> 16);
    }
  }
}

}  // namespace gdi
