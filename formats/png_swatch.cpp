// PNG palettes. An indexed PNG (a screenshot, a swatch) carries its colours exactly in its own
// palette, which is what is read. Any other PNG is taken as a swatch of 16 x 16 cells, one
// palette entry a cell, read back at the centre of each cell so that swatches drawn at any
// scale, with borders or labels, still read.
#include <png.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/file_bytes.h"
#include "formats/formats.h"
#include "formats/png_out.h"

namespace vga {

namespace {

constexpr int kCells = 16;
constexpr int kCellPixels = 16;
constexpr png_uint_32 kMostPixels = 8192u * 8192u;
constexpr std::size_t kSignatureBytes = 8;
constexpr std::uint8_t kColourTypeIndexed = 3;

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

// The entries of the PLTE chunk of an indexed image, or nothing for an image of another colour
// type. libpng has checked the chunks' order and sums by then.
std::optional<std::string_view> indexed_palette(std::string_view bytes) {
  std::size_t at = kSignatureBytes;
  bool indexed = false;
  while (at + 12 <= bytes.size()) {
    const std::size_t size = big_endian_at(bytes, at, 4);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (size > bytes.size() - at - 12) return std::nullopt;
    const std::string_view data = bytes.substr(at + 8, size);
    if (type == "IHDR" && data.size() >= 10) indexed = std::uint8_t(data[9]) == kColourTypeIndexed;
    if (type == "PLTE") return indexed ? std::optional(data) : std::nullopt;
    if (type == "IDAT") return std::nullopt;
    at += 12 + size;
  }
  return std::nullopt;
}

Result<Palette> swatch_colours(png_image& image, const Source& source) {
  if (image.width < kCells || image.height < kCells) {
    return source.fail(std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels is too small for 16 x 16 cells");
  }
  if (image.width > kMostPixels / image.height) return source.fail("too large for a swatch");
  image.format = PNG_FORMAT_RGB;
  // Alpha is blended onto what the buffer holds: transparent cells read as black.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    return source.fail(std::string("bad PNG: ") + image.message);
  }
  Palette palette;
  for (int i = 0; i < 256; ++i) {
    const std::size_t x = centre(i % kCells, image.width);
    const std::size_t y = centre(i / kCells, image.height);
    const std::uint8_t* pixel = &rgb[(y * image.width + x) * 3];
    palette.colours.push_back({pixel[0], pixel[1], pixel[2]});
  }
  return palette;
}

}  // namespace

Result<Palette> read_png(std::string_view bytes, const Source& source) {
  if (bytes.size() < kSignatureBytes ||
      png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignatureBytes) != 0) {
    return source.fail("not a PNG image");
  }
  png_image image = fresh_image();
  const ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return source.fail(std::string("bad PNG: ") + image.message);
  }
  const auto entries = indexed_palette(bytes);
  if (!entries) return swatch_colours(image, source);
  if (entries->empty() || entries->size() % 3 != 0) return source.fail("bad PNG: a broken palette");
  Palette palette;
  for (std::size_t at = 0; at < entries->size(); at += 3) {
    palette.colours.push_back({std::uint8_t((*entries)[at]), std::uint8_t((*entries)[at + 1]),
                               std::uint8_t((*entries)[at + 2])});
  }
  return palette;
}

// 16 cells a row of 16 x 16 pixels, as many rows as the colours need; the cells after the last
// colour show colour 0.
Result<std::string> write_png(const Palette& palette) {
  const int count = int(palette.colours.size());
  const int width = kCells * kCellPixels;
  const int height = (count + kCells - 1) / kCells * kCellPixels;
  std::vector<std::uint8_t> indexes(std::size_t(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cell = y / kCellPixels * kCells + x / kCellPixels;
      indexes[std::size_t(y * width + x)] = std::uint8_t(cell < count ? cell : 0);
    }
  }
  std::vector<std::array<std::uint8_t, 3>> colour_map;
  for (const Colour& c : palette.colours) colour_map.push_back({c.red, c.green, c.blue});
  Result<std::string> png = encode_png_indexed(indexes, width, height, colour_map, 1, 1);
  if (!png) return Failure{.reason = "cannot make the PNG: " + png.failure().reason};
  return png;
}

}  // namespace vga
