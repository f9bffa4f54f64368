#pragma once
// PNG previews of indexed pictures, seen through a palette as the VGA shows it.
#include <filesystem>

#include "tools/canvas.h"
#include "tools/pcx.h"

namespace tools {

// Each pixel becomes a `scale` x `scale` block. Throws when the file cannot be written.
void write_png_preview(const std::filesystem::path& path, const Canvas& picture,
                       const Palette& palette, int scale);

}  // namespace tools
