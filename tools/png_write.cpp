#include "tools/png_write.h"

#include <stdexcept>
#include <string>

#include "formats/png_out.h"

namespace tools {

void write_png_preview(const std::filesystem::path& path, const Canvas& picture,
                       const Palette& palette, int scale) {
  const vga::Result<std::string> png =
      vga::encode_png_indexed(picture.pixels(), picture.width(), picture.height(),
                              vga::shown_palette(palette), scale, scale);
  if (!png) throw std::runtime_error("cannot make " + path.string() + ": " + png.failure().reason);
  write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
}

std::vector<std::uint8_t> encode_png_rgba(int width, int height,
                                          std::span<const std::uint8_t> rgba) {
  const vga::Result<std::string> png = vga::encode_png_rgba(rgba, width, height);
  if (!png) throw std::runtime_error("cannot make the PNG: " + png.failure().reason);
  return {png->begin(), png->end()};
}

}  // namespace tools
