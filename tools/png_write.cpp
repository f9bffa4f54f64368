#include "tools/png_write.h"

#include <stdexcept>
#include <string>

#include "formats/png_out.h"

namespace tools {

void write_png_preview(const std::filesystem::path& path, const Canvas& picture,
                       const Palette& palette, int scale) {
  std::string png;
  std::string error;
  if (!vga::encode_png_indexed(picture.pixels(), picture.width(), picture.height(),
                               vga::shown_palette(palette), scale, scale, png, error)) {
    throw std::runtime_error("cannot make " + path.string() + ": " + error);
  }
  write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
}

std::vector<std::uint8_t> encode_png_rgba(int width, int height,
                                          std::span<const std::uint8_t> rgba) {
  std::string png;
  std::string error;
  if (!vga::encode_png_rgba(rgba, width, height, png, error)) {
    throw std::runtime_error("cannot make the PNG: " + error);
  }
  return {png.begin(), png.end()};
}

}  // namespace tools
