#pragma once
// PNG files of indexed pictures with the colours the VGA shows: every PNG of a screen the kit
// makes; and of RGB pictures, for what a window shows. Needs libpng and nothing else of the kit,
// so that the generators of the shipped pictures use it too.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "files/failure.h"
#include "machine/rgb.h"

namespace vga {

using Rgb8Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// The colour table as it is shown: each six-bit channel as its 8-bit level.
Rgb8Palette shown_palette(const std::array<RGB_color, 256>& dac);

// The bytes of a PNG file of `width` x `height` 8-bit palette indices with `palette` as its
// colour table (1..256 colours; every index names one), each pixel enlarged to a block of `scale_x`
// by `scale_y`; or why not, the reason alone (no file is concerned).
Result<std::string> encode_png_indexed(std::span<const std::uint8_t> pixels, int width, int height,
                                       std::span<const std::array<std::uint8_t, 3>> palette,
                                       int scale_x, int scale_y);

// The bytes of a PNG file of `width` x `height` pixels of 8-bit red, green, blue and alpha, row
// after row; or why not, as above.
Result<std::string> encode_png_rgba(std::span<const std::uint8_t> rgba, int width, int height);

// The bytes of a PNG file of `width` x `height` 8-bit RGB pixels, three bytes each, rows one
// after the other; or why not, as above.
Result<std::string> encode_png_rgb(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace vga
