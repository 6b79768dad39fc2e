// How every difference picture the checker saves is painted.
#pragma once

#include <cstdint>

namespace check {

// The colour wrong pixels are painted in, and how far right pixels fade toward white (they
// keep a quarter of their difference from white), so that the wrong ones stand out.
inline constexpr std::uint8_t kWrongRgb[3] = {255, 0, 255};
constexpr std::uint8_t Faded(std::uint8_t channel) noexcept {
  return static_cast<std::uint8_t>(255 - (255 - channel) / 4);
}

}  // namespace check
