#include "tools/png_write.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "vga/levels.h"

namespace tools {

void write_png_preview(const std::filesystem::path& path, const Canvas& picture,
                       const Palette& palette, int scale) {
  const int width = picture.width() * scale;
  const int height = picture.height() * scale;
  std::vector<std::uint8_t> indexes(std::size_t(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      indexes[std::size_t(y * width + x)] = picture.at(x / scale, y / scale);
    }
  }
  std::vector<std::uint8_t> colour_map;
  for (const RGB_color& c : palette) {
    colour_map.push_back(vga::dac_to_8bit(c.red));
    colour_map.push_back(vga::dac_to_8bit(c.green));
    colour_map.push_back(vga::dac_to_8bit(c.blue));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  const bool ok = png_image_write_to_file(&image, path.string().c_str(), 0, indexes.data(), width,
                                          colour_map.data()) != 0;
  const std::string message = image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot write " + path.string() + ": " + message);
}

std::vector<std::uint8_t> encode_png_rgba(int width, int height,
                                          std::span<const std::uint8_t> rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  bool ok = png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr) != 0;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
    bytes.resize(size);
  }
  const std::string message = image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot make the PNG: " + message);
  return bytes;
}

}  // namespace tools
