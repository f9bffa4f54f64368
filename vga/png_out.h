#pragma once
// The screen as it is shown, and PNG files of it.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "vga/machine.h"

namespace vga {

// The 64,000 pixels through the colour table, as 8-bit RGB triplets.
std::array<std::uint8_t, kScreenBytes * 3> screen_rgb(const Machine& m);

// Writes an 8-bit RGB image; returns false and sets `error` on failure.
bool write_png_rgb(const std::string& path, std::span<const std::uint8_t> rgb, int width,
                   int height, std::string& error);

}  // namespace vga
