#include "record/screenshot.h"

#include <cstdio>
#include <optional>

#include "files/file_writer.h"
#include "formats/png_out.h"

namespace vga {
namespace {

constexpr int kAspectScaleX = 5;  // 1600 x 1200: square pixels of a 4:3 picture, 5 by 6
constexpr int kAspectScaleY = 6;
constexpr int kMostScreenshots = 99'999;

bool save_numbered(std::string_view program, const std::string& png, std::string& path,
                   std::string& error) {
  std::optional<FileWriter> file = FileWriter::open_unnamed(".", error);
  if (!file) return false;
  file->write(png);
  return file->commit_first_free([program](int n) { return screenshot_name(program, n); },
                                 kMostScreenshots, path, error);
}

}  // namespace

std::string screenshot_name(std::string_view program, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "-%04d.png", n);
  return std::string(program) + number;
}

bool save_screenshot(std::string_view program, std::span<const std::uint8_t, kScreenBytes> pixels,
                     const std::array<RGB_color, 256>& dac, bool aspect, std::string& path,
                     std::string& error) {
  path.clear();
  const int sx = aspect ? kAspectScaleX : 1;
  const int sy = aspect ? kAspectScaleY : 1;
  std::string png;
  if (!encode_png_indexed(pixels, kScreenWidth, kScreenHeight, shown_palette(dac), sx, sy, png,
                          error)) {
    return false;
  }
  return save_numbered(program, png, path, error);
}

bool save_window_picture(std::string_view program, std::span<const std::uint8_t> rgb, int width,
                         int height, std::string& path, std::string& error) {
  path.clear();
  std::string png;
  return encode_png_rgb(rgb, width, height, png, error) && save_numbered(program, png, path, error);
}

bool write_shot(const Machine& m, const std::string& path, std::string& error) {
  static constexpr std::array<std::uint8_t, kScreenBytes> kBlack{};
  const bool shown = m.mode == kModeGraphics;
  const std::span<const std::uint8_t> pixels(shown ? m.vram.data() : kBlack.data(), kScreenBytes);
  std::string png;
  return encode_png_indexed(pixels, kScreenWidth, kScreenHeight,
                            shown_palette(shown ? m.dac : std::array<RGB_color, 256>{}), 1, 1, png,
                            error) &&
         write_file(path, png, error);
}

}  // namespace vga
