#pragma once
// The DAC's six-bit levels and the 8-bit levels of screens and image files, both ways. Only the
// standard library: the converter, built on its own, includes it too.
#include <cstdint>

namespace vga {

// A six-bit level as the VGA put it on the wire: the nearest 8-bit level, round(v * 255 / 63).
constexpr std::uint8_t dac_to_8bit(std::uint8_t six) {
  return std::uint8_t((six * 255 + 31) / 63);
}

// round(eight * 63 / 255) in integers. The quotient never falls on a half, and the value it
// gives is always one whose 8-bit form lies nearest `eight`, so a six-bit level taken to 8 bits
// and back is unchanged.
constexpr std::uint8_t dac_from_8bit(std::uint8_t eight) {
  return std::uint8_t((eight * 126 + 255) / 510);
}

}  // namespace vga
