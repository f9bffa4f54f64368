#include "record/screenshot.h"

#include <cstdio>

#include "files/file_writer.h"
#include "formats/png_out.h"

namespace vga {
namespace {

constexpr int kAspectScaleX = 5;  // 1600 x 1200: square pixels of a 4:3 picture, 5 by 6
constexpr int kAspectScaleY = 6;
constexpr int kMostScreenshots = 99'999;

// The PNG under the first free numbered name, or why not: the failure says `action` and
// gives the writer's reason.
Result<std::string> save_numbered(std::string_view program, const Result<std::string>& png,
                                  const std::string& action) {
  const auto failed = [&action](const Failure& failure) {
    return Failure{.action = action, .file = failure.file, .reason = failure.reason};
  };
  if (!png) return failed(png.failure());
  Result<FileWriter> file = FileWriter::open_unnamed(".");
  if (!file) return failed(file.failure());
  file->write(*png);
  Result<std::string> name = file->commit_first_free(
      [program](int n) { return screenshot_name(program, n); }, kMostScreenshots);
  if (!name) return failed(name.failure());
  return name;
}

}  // namespace

std::string screenshot_name(std::string_view program, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "-%04d.png", n);
  return std::string(program) + number;
}

Result<std::string> save_screenshot(std::string_view program,
                                    std::span<const std::uint8_t, kScreenBytes> pixels,
                                    const std::array<RGB_color, 256>& dac, bool aspect) {
  const int sx = aspect ? kAspectScaleX : 1;
  const int sy = aspect ? kAspectScaleY : 1;
  return save_numbered(
      program, encode_png_indexed(pixels, kScreenWidth, kScreenHeight, shown_palette(dac), sx, sy),
      "cannot save the screenshot");
}

Result<std::string> save_window_picture(std::string_view program, std::span<const std::uint8_t> rgb,
                                        int width, int height) {
  return save_numbered(program, encode_png_rgb(rgb, width, height),
                       "cannot save the window's picture");
}

Result<void> write_shot(const Machine& m, const std::string& path) {
  static constexpr std::array<std::uint8_t, kScreenBytes> kBlack{};
  const bool shown = m.mode == kModeGraphics;
  const std::span<const std::uint8_t> pixels(shown ? m.vram.data() : kBlack.data(), kScreenBytes);
  const Result<std::string> png =
      encode_png_indexed(pixels, kScreenWidth, kScreenHeight,
                         shown_palette(shown ? m.dac : std::array<RGB_color, 256>{}), 1, 1);
  if (!png) return Failure{.action = "cannot write", .file = path, .reason = png.failure().reason};
  return write_file(path, *png);
}

}  // namespace vga
