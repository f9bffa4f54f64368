#pragma once
// The real window: SDL2 lives behind this header and nowhere else.
#include <memory>
#include <string>

#include "vga/host.h"

namespace vga {

struct WindowOptions {
  std::string title;
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  bool aspect = true;  // 4:3, pixels 1.2 times as tall as wide
};

// In the window F12 saves a screenshot (see screenshot.h) and Alt+Enter toggles full screen; the
// program sees neither key. With TINTBENCH_FRAME_LOG=FILE in the environment, every frame shown
// appends a line to FILE: the frame's number, the program time in ns when it began, the serial
// of the colour table it shows, and the newest serial written before it began.
// Returns null and sets `error` when no display can be opened.
std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error);

}  // namespace vga
