/*
 * Turns the colour table into ready 32-bit pixels, maps screen bytes through them, and saves the
 * screen as a numbered PNG. The channel work is done once per table, which leaves one lookup a
 * pixel, so a lookup table must be rebuilt when the colours or the pixel layout change.
 * Screenshots bypass it: the PNG writer gets the raw indices and a palette.
 */
#include "vga/host/frame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "vga/levels.h"
#include "vga/png_out.h"
#include "vga/services.h"

namespace vga {
namespace {

constexpr int kAspectScaleX = 5;  // 1600 x 1200: square pixels of a 4:3 picture, 5 by 6
constexpr int kAspectScaleY = 6;
constexpr int kMostScreenshots = 99'999;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

ColourLut colour_lut(const std::array<RGB_color, 256>& dac, const PixelLayout& layout) {
  ColourLut lut{};
  for (std::size_t i = 0; i < lut.size(); ++i) {
    const RGB_color c = dac[i];
    // Widened to 32 bits before the shift, so a channel can reach the top byte. With the default
    // layout, channels 255, 128, 0 give 0xFFFF8000.
    lut[i] = layout.opaque | std::uint32_t{dac_to_8bit(c.red)} << layout.red_shift |
             std::uint32_t{dac_to_8bit(c.green)} << layout.green_shift |
             std::uint32_t{dac_to_8bit(c.blue)} << layout.blue_shift;
  }
  return lut;
}

// Eight pixels a step: eight independent lookups, the loop's own work paid once for them.
void convert_pixels(std::span<const std::uint8_t> pixels, const ColourLut& lut,
                    std::uint32_t* out) {
  const std::uint8_t* in = pixels.data();
  const std::uint32_t* colour = lut.data();
  const std::size_t count = pixels.size();
  std::size_t i = 0;
  // 13 pixels take one step here and five in the tail loop; i + 8 cannot wrap below zero as count
  // - 8 would.
  for (; i + 8 <= count; i += 8) {
    const std::uint32_t p0 = colour[in[i]];
    const std::uint32_t p1 = colour[in[i + 1]];
    const std::uint32_t p2 = colour[in[i + 2]];
    const std::uint32_t p3 = colour[in[i + 3]];
    const std::uint32_t p4 = colour[in[i + 4]];
    const std::uint32_t p5 = colour[in[i + 5]];
    const std::uint32_t p6 = colour[in[i + 6]];
    const std::uint32_t p7 = colour[in[i + 7]];
    out[i] = p0;
    out[i + 1] = p1;
    out[i + 2] = p2;
    out[i + 3] = p3;
    out[i + 4] = p4;
    out[i + 5] = p5;
    out[i + 6] = p6;
    out[i + 7] = p7;
  }
  for (; i < count; ++i) out[i] = colour[in[i]];
}

std::string screenshot_name(std::string_view program, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "-%04d.png", n);
  return std::string(program) + number;
}

bool save_screenshot(std::string_view program, std::span<const std::uint8_t, kScreenBytes> pixels,
                     const std::array<RGB_color, 256>& dac, bool aspect, std::string& path,
                     std::string& error) {
  const Rgb8Palette palette = shown_palette(dac);
  // Written whole under a temporary name first, so that no half-written picture ever carries
  // a numbered name; then linked to the first free number (link never replaces a file).
  path.clear();
  std::string temp = std::string(program) + "-XXXXXX.partial";
  // 8 is the length of ".partial" and must change with it; the X's are replaced in place, so temp
  // then names the real file.
  const int fd = ::mkstemps(temp.data(), 8);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, mode_t(new_file_mode()));
  FilePtr file(::fdopen(fd, "wb"));
  if (!file) {
    // Taken before the cleanup calls, which may change errno.
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  const int sx = aspect ? kAspectScaleX : 1;
  const int sy = aspect ? kAspectScaleY : 1;
  bool ok =
      write_png_indexed(file.get(), pixels, kScreenWidth, kScreenHeight, palette, sx, sy, error);
  // Closing flushes buffered data, so a full disk may show only here; release() prevents a second
  // close, and an earlier error is kept.
  if (std::fclose(file.release()) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  for (int n = 1; ok && n <= kMostScreenshots; ++n) {
    const std::string name = screenshot_name(program, n);
    // A second name for the same file, so the picture outlives the temporary's removal. If 0001
    // and 0002 exist, the third try takes 0003.
    if (::link(temp.c_str(), name.c_str()) == 0) {
      path = name;
      break;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      ok = false;
    }
  }
  // Still ok without a path means that each try met EEXIST.
  if (ok && path.empty()) {
    error = "every numbered name is taken";
    ok = false;
  }
  ::unlink(temp.c_str());
  return ok;
}

}  // namespace vga
