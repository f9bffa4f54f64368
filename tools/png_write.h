#pragma once
// PNG previews of indexed pictures, seen through a palette as the VGA shows it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tools/canvas.h"
#include "tools/pcx.h"

namespace tools {

// Each pixel becomes a `scale` x `scale` block. Throws when the file cannot be written.
void write_png_preview(const std::filesystem::path& path, const Canvas& picture,
                       const Palette& palette, int scale);

// A PNG of r, g, b, a pixels, row after row. Throws when libpng cannot make it.
std::vector<std::uint8_t> encode_png_rgba(int width, int height,
                                          std::span<const std::uint8_t> rgba);

}  // namespace tools
