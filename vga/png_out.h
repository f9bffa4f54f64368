#pragma once
// The screen as it is shown, and PNG files of it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "vga/machine.h"

namespace vga {

// The 64,000 pixels through the colour table, as 8-bit RGB triplets.
std::array<std::uint8_t, kScreenBytes * 3> screen_rgb(const Machine& m);

// Writes an 8-bit RGB image; returns false and sets `error` on failure.
bool write_png_rgb(const std::string& path, std::span<const std::uint8_t> rgb, int width,
                   int height, std::string& error);

using Rgb8Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// The colour table as it is shown: each six-bit channel as its 8-bit level.
Rgb8Palette shown_palette(const std::array<RGB_color, 256>& dac);

// Writes an image of 8-bit palette indices to `file`, each pixel enlarged to a block of
// `scale_x` by `scale_y`; returns false and sets `error` on failure. The caller closes `file`.
bool write_png_indexed(std::FILE* file, std::span<const std::uint8_t> pixels, int width, int height,
                       const Rgb8Palette& palette, int scale_x, int scale_y, std::string& error);

}  // namespace vga
