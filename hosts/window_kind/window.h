#pragma once
// The real window: SDL2 lives behind this header and nowhere else.
#include <memory>
#include <string>

#include "machine/host.h"

namespace vga {

struct Picture;

struct WindowOptions {
  std::string title;
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  bool aspect = true;                      // 4:3, pixels 1.2 times as tall as wide
  bool crt = false;                        // the CRT look
  std::shared_ptr<const Picture> picture;  // shown in a window of its own beside, if any
};

// In the window F12 saves a screenshot, Shift+F12 the window's picture as shown, Ctrl+F12
// toggles the CRT look and Alt+Enter full screen; the program sees none of these keys. Returns null
// and sets `error` when no display can be opened.
std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error);

}  // namespace vga
