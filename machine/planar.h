#pragma once
// The palette file's layout: 768 bytes, the 256 reds, then the 256 greens, then the 256 blues.
// Only the standard library and RGB_color: the converter, built on its own, includes it too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/rgb.h"

namespace vga {

inline constexpr std::size_t kPlanarBytes = 768;

constexpr std::array<std::uint8_t, kPlanarBytes> to_planar(
    std::span<const RGB_color, 256> palette) {
  std::array<std::uint8_t, kPlanarBytes> bytes{};
  for (std::size_t i = 0; i < 256; ++i) {
    bytes[i] = palette[i].red;
    bytes[256 + i] = palette[i].green;
    bytes[512 + i] = palette[i].blue;
  }
  return bytes;
}

constexpr std::array<RGB_color, 256> from_planar(
    std::span<const std::uint8_t, kPlanarBytes> bytes) {
  std::array<RGB_color, 256> palette{};
  for (std::size_t i = 0; i < 256; ++i) palette[i] = {bytes[i], bytes[256 + i], bytes[512 + i]};
  return palette;
}

}  // namespace vga
