#include "formats/png_out.h"

#include <png.h>

#include <algorithm>
#include <new>
#include <vector>

#include "machine/levels.h"

namespace vga {
namespace {

// libpng's messages end the write through its jump buffer; the text is kept for the caller.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep bytes, png_size_t size) {
  bool appended = true;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), size);
  } catch (const std::bad_alloc&) {
    appended = false;  // the jump out of libpng must not leave from inside the handler
  }
  if (!appended) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

// One PNG of `width` x `height` pixels of `colour_type`, with `palette` if it has one, trying
// only `filters` if not 0; `write_rows` hands libpng every row. The rows' buffers live outside,
// as a libpng error jumps over this function's callees.
template <class WriteRows>
Result<std::string> encode_png(int width, int height, int colour_type,
                               std::span<const png_color> palette, int filters,
                               WriteRows write_rows) {
  std::string png;
  std::string error;  // libpng's words, kept by on_png_error
  png_structp writer =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (!info) {
    png_destroy_write_struct(&writer, nullptr);
    return Failure{.reason = "out of memory"};
  }
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return Failure{.reason = error};
  }
  png_set_write_fn(writer, &png, append_bytes, flush_nothing);
  png_set_IHDR(writer, info, png_uint_32(width), png_uint_32(height), 8, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(writer, info, palette.data(), int(palette.size()));
  if (filters != 0) png_set_filter(writer, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(writer, info);
  write_rows(writer);
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return png;
}

}  // namespace

Rgb8Palette shown_palette(const std::array<RGB_color, 256>& dac) {
  Rgb8Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {dac_to_8bit(dac[i].red), dac_to_8bit(dac[i].green), dac_to_8bit(dac[i].blue)};
  }
  return palette;
}

Result<std::string> encode_png_indexed(std::span<const std::uint8_t> pixels, int width, int height,
                                       std::span<const std::array<std::uint8_t, 3>> palette,
                                       int scale_x, int scale_y) {
  if (width < 1 || height < 1 || scale_x < 1 || scale_y < 1 || palette.empty() ||
      palette.size() > 256 || pixels.size() < std::size_t(width) * std::size_t(height)) {
    return Failure{.reason = "no image to write"};
  }
  std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(scale_x));
  std::vector<png_color> colours;
  for (const auto& c : palette) colours.push_back({c[0], c[1], c[2]});
  const auto write_rows = [&](png_structp writer) {
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* source = pixels.data() + std::size_t(y) * std::size_t(width);
      for (std::size_t x = 0; x < std::size_t(width); ++x) {
        std::fill_n(row.begin() + std::ptrdiff_t(x * std::size_t(scale_x)), scale_x, source[x]);
      }
      for (int copy = 0; copy < scale_y; ++copy) png_write_row(writer, row.data());
    }
  };
  // Enlarged rows repeat: the "up" filter makes the copies all zero, and trying the other
  // filters on every row would only cost time.
  return encode_png(width * scale_x, height * scale_y, PNG_COLOR_TYPE_PALETTE, colours,
                    PNG_FILTER_NONE | PNG_FILTER_UP, write_rows);
}

namespace {

// Rows of `channels` bytes a pixel, written as they stand.
Result<std::string> encode_png_direct(std::span<const std::uint8_t> bytes, int width, int height,
                                      int channels, int colour_type) {
  const std::size_t row_bytes = std::size_t(width) * std::size_t(channels);
  if (width < 1 || height < 1 || bytes.size() < row_bytes * std::size_t(height)) {
    return Failure{.reason = "no image to write"};
  }
  const auto write_rows = [&](png_structp writer) {
    for (int y = 0; y < height; ++y) {
      png_write_row(writer, bytes.data() + std::size_t(y) * row_bytes);
    }
  };
  return encode_png(width, height, colour_type, {}, 0, write_rows);
}

}  // namespace

Result<std::string> encode_png_rgb(std::span<const std::uint8_t> rgb, int width, int height) {
  return encode_png_direct(rgb, width, height, 3, PNG_COLOR_TYPE_RGB);
}

Result<std::string> encode_png_rgba(std::span<const std::uint8_t> rgba, int width, int height) {
  return encode_png_direct(rgba, width, height, 4, PNG_COLOR_TYPE_RGBA);
}

}  // namespace vga
