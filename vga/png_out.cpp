/*
 * Turns 256-colour screen contents into 8-bit RGB and writes pictures as PNG through libpng,
 * either as RGB or as palette indices. The colour table is converted first, and pixels are then
 * looked up in it or stored as indices beside it. Both writers return false with a text in error
 * when they fail, and libpng's own errors reach them as a jump back to setjmp. The RGB writer
 * opens and closes its file itself, while the indexed one writes to a stream its caller opened and
 * leaves it open.
 */
#include "vga/png_out.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "vga/levels.h"

namespace vga {

// Entry numbers stay the same, so a pixel value indexes the result just as it does the DAC.
Rgb8Palette shown_palette(const std::array<RGB_color, 256>& dac) {
  Rgb8Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {dac_to_8bit(dac[i].red), dac_to_8bit(dac[i].green), dac_to_8bit(dac[i].blue)};
  }
  return palette;
}

std::array<std::uint8_t, kScreenBytes * 3> screen_rgb(const Machine& m) {
  std::array<std::uint8_t, kScreenBytes * 3> rgb{};
  if (m.mode != kModeGraphics) return rgb;  // text mode shows nothing of the frame buffer
  const Rgb8Palette lut = shown_palette(m.dac);
  // Pixel i takes bytes 3i to 3i+2: a value of 5 at pixel 2 copies lut[5] to bytes 6, 7 and 8.
  for (std::size_t i = 0; i < kScreenBytes; ++i) {
    std::memcpy(&rgb[3 * i], lut[m.vram[i]].data(), 3);
  }
  return rgb;
}

// rgb must hold width * height * 3 bytes, rows from the top with no padding; the size isn't
// checked here.
bool write_png_rgb(const std::string& path, std::span<const std::uint8_t> rgb, int width,
                   int height, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // With no error handler given, libpng reports a failure by jumping back here, so this must
  // precede the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "PNG write failed";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb.data() + std::size_t(y) * std::size_t(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last bytes may still sit in the stdio buffer, so a full disk can show up only at this
  // flush.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool write_png_indexed(std::FILE* file, std::span<const std::uint8_t> pixels, int width, int height,
                       const Rgb8Palette& palette, int scale_x, int scale_y, std::string& error) {
  // Checked before libpng starts, so refused input leaves the stream untouched.
  if (width < 1 || height < 1 || scale_x < 1 || scale_y < 1 ||
      pixels.size() < std::size_t(width) * std::size_t(height)) {
    error = "no image to write";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // Made before setjmp, so a jump back skips no construction and the normal return frees the row.
  std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(scale_x));
  std::array<png_color, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "PNG write failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width * scale_x), png_uint_32(height * scale_y), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  // Enlarged rows repeat: the "up" filter makes the copies all zero, and trying the other
  // filters on every row would only cost time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = pixels.data() + std::size_t(y) * std::size_t(width);
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
      // With scale_x 2, source pixel 3 fills columns 6 and 7.
      std::fill_n(row.begin() + std::ptrdiff_t(x * std::size_t(scale_x)), scale_x, source[x]);
    }
    for (int copy = 0; copy < scale_y; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) != 0 || std::ferror(file)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vga
