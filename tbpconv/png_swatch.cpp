// PNG swatches: 16 x 16 cells, one palette entry a cell, read back at the centre of each cell
// so that swatches drawn at any scale, with borders or labels, still read.
#include <png.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "tbpconv/formats.h"
#include "vga/levels.h"
#include "vga/png_out.h"

namespace tbpconv {

namespace {

constexpr int kCells = 16;
constexpr int kCellPixels = 16;
constexpr png_uint_32 kMostPixels = 8192u * 8192u;

// Frees what libpng holds for the image however reading ends.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

png_image fresh_image() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return image;
}

std::size_t centre(int cell, png_uint_32 pixels) {
  return std::size_t((2 * png_uint_32(cell) + 1) * pixels / (2 * kCells));
}

}  // namespace

Colours read_png(std::string_view bytes, const Source& source) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    source.fail("not a PNG image");
  }
  png_image image = fresh_image();
  const ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    source.fail(std::string("bad PNG: ") + image.message);
  }
  if (image.width < kCells || image.height < kCells) {
    source.fail(std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is too small for 16 x 16 cells");
  }
  if (image.width > kMostPixels / image.height) source.fail("too large for a swatch");
  image.format = PNG_FORMAT_RGB;
  // Alpha is blended onto what the buffer holds: transparent cells read as black.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    source.fail(std::string("bad PNG: ") + image.message);
  }
  Colours colours;
  for (int i = 0; i < 256; ++i) {
    const std::size_t x = centre(i % kCells, image.width);
    const std::size_t y = centre(i / kCells, image.height);
    const std::uint8_t* pixel = &rgb[(y * image.width + x) * 3];
    colours.push_back(
        {vga::dac_from_8bit(pixel[0]), vga::dac_from_8bit(pixel[1]), vga::dac_from_8bit(pixel[2])});
  }
  return colours;
}

std::string write_png(const Palette& palette) {
  std::array<std::uint8_t, kCells * kCells> entries{};
  std::iota(entries.begin(), entries.end(), std::uint8_t{0});
  std::string png, error;
  if (!vga::encode_png_indexed(entries, kCells, kCells, vga::shown_palette(palette), kCellPixels,
                               kCellPixels, png, error)) {
    throw std::runtime_error("cannot make the PNG: " + error);
  }
  return png;
}

}  // namespace tbpconv
