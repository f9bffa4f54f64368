#pragma once
// Pictures of the screen as it is shown: the window's numbered screenshots and the headless
// host's `shot`, both indexed PNGs with the colours of the moment; and the window's picture as
// it shows it, an RGB PNG numbered like the screenshots.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/failure.h"
#include "machine/machine.h"

namespace vga {

// The screenshot file's name for number `n`: "PROGRAM-0001.png".
std::string screenshot_name(std::string_view program, int n);

// Saves the frame with its colours as an indexed PNG in the current directory, under the
// first free numbered name, never replacing a file: 1600 x 1200 (each pixel 5 x 6, the 4:3
// that a VGA monitor showed) with `aspect`, else 320 x 200. Returns the name it took; or why it
// "cannot save the screenshot", leaving no partial file.
Result<std::string> save_screenshot(std::string_view program,
                                    std::span<const std::uint8_t, kScreenBytes> pixels,
                                    const std::array<RGB_color, 256>& dac, bool aspect);

// Saves `width` x `height` RGB pixels (three bytes each) as a PNG in the current directory,
// under the first free name that `save_screenshot` would take, never replacing a file. Returns
// the name it took; or why it "cannot save the window's picture", leaving no partial file.
Result<std::string> save_window_picture(std::string_view program, std::span<const std::uint8_t> rgb,
                                        int width, int height);

// Writes the screen as shown to `path` as a 320 x 200 indexed PNG; text mode shows none of
// the frame buffer, so its picture is black; or why the file "cannot write".
Result<void> write_shot(const Machine& m, const std::string& path);

}  // namespace vga
