#pragma once
// Pictures of the screen as it is shown: the window's numbered screenshots and the headless
// host's `shot`, both indexed PNGs with the colours of the moment; and the window's picture as
// it shows it, an RGB PNG numbered like the screenshots.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace vga {

// The screenshot file's name for number `n`: "PROGRAM-0001.png".
std::string screenshot_name(std::string_view program, int n);

// Saves the frame with its colours as an indexed PNG in the current directory, under the
// first free numbered name, never replacing a file: 1600 x 1200 (each pixel 5 x 6, the 4:3
// that a VGA monitor showed) with `aspect`, else 320 x 200. Returns false and sets `error` on
// failure, leaving no partial file; `path` is the name chosen either way (empty if none).
bool save_screenshot(std::string_view program, std::span<const std::uint8_t, kScreenBytes> pixels,
                     const std::array<RGB_color, 256>& dac, bool aspect, std::string& path,
                     std::string& error);

// Saves `width` x `height` RGB pixels (three bytes each) as a PNG in the current directory,
// under the first free name that `save_screenshot` would take, never replacing a file. Returns
// false and sets `error` on failure, leaving no partial file; `path` as there.
bool save_window_picture(std::string_view program, std::span<const std::uint8_t> rgb, int width,
                         int height, std::string& path, std::string& error);

// Writes the screen as shown to `path` as a 320 x 200 indexed PNG; text mode shows none of
// the frame buffer, so its picture is black. Returns false and sets `error` on failure.
bool write_shot(const Machine& m, const std::string& path, std::string& error);

}  // namespace vga
