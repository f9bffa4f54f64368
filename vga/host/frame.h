#pragma once
// The frame as a display shows it: the 64,000 bytes through the colour table into 32-bit
// pixels, and screenshots of it. Nothing here knows the window system.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vga/machine.h"

namespace vga {

// Where the 8-bit channels sit in a 32-bit pixel, and the bits that are set in every one.
struct PixelLayout {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  std::uint32_t opaque = 0xFF000000u;
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

inline constexpr PixelLayout kArgb8888{};

using ColourLut = std::array<std::uint32_t, 256>;

// The colour table as 32-bit pixels, each channel as the VGA put it on the wire.
ColourLut colour_lut(const std::array<RGB_color, 256>& dac, const PixelLayout& layout);

// Every pixel through `lut` into `out`, which has room for as many.
void convert_pixels(std::span<const std::uint8_t> pixels, const ColourLut& lut, std::uint32_t* out);

// The whole frame through `lut` into `out` (64,000 pixels, rows of 320).
inline void convert_frame(std::span<const std::uint8_t, kScreenBytes> pixels, const ColourLut& lut,
                          std::uint32_t* out) {
  convert_pixels(pixels, lut, out);
}

// The screenshot file's name for number `n`: "PROGRAM-0001.png".
std::string screenshot_name(std::string_view program, int n);

// Saves the frame with its colours as an indexed PNG in the current directory, under the
// first free numbered name, never replacing a file: 1600 x 1200 (each pixel 5 x 6, the 4:3
// that a VGA monitor showed) with `aspect`, else 320 x 200. Returns false and sets `error` on
// failure, leaving no partial file; `path` is the name chosen either way (empty if none).
bool save_screenshot(std::string_view program, std::span<const std::uint8_t, kScreenBytes> pixels,
                     const std::array<RGB_color, 256>& dac, bool aspect, std::string& path,
                     std::string& error);

}  // namespace vga
