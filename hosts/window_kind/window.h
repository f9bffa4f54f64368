#pragma once
// What the window host module offers: a host that shows the program's machine in a real window.
// The module is the only place that knows SDL; this header shows none of it.
#include <memory>
#include <string>

#include "colour/palette_map.h"
#include "colour/vision.h"
#include "files/failure.h"
#include "machine/host.h"

namespace vga {

struct Machine;
struct Picture;

struct WindowOptions {
  std::string title;
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  // 4:3, pixels 1.2 times as tall as wide; and the CRT look at the start. The core holds both
  // from then on (CoreOptions) and the window asks it.
  bool aspect = true;
  bool crt = false;
  std::shared_ptr<const Picture> picture;  // shown in a window of its own beside, if any
  bool cycle_blend = false;                // the picture's cycling colours fade step to step
  PaletteMapping picture_mapping;          // how a true-colour picture takes the entries
  bool faithful_panel = false;             // a program's panel through the live table too
  Vision vision{};  // the colours as a person with it sees them; normal, the first, by default
};

// In the window F9 steps the vision the screen is shown for, F11 shows a program's panel in its
// own colours or through the live table, F12
// saves a screenshot, Shift+F12 the window's picture as shown, Ctrl+F12
// toggles the CRT look and Alt+Enter full screen; the program sees none of these keys. The host
// drives `m`, the program's machine: the module has none of its own. When no display can be
// opened, the failure gives the reason alone.
Result<std::unique_ptr<Host>> make_window_host(const WindowOptions& options, Machine& m);

}  // namespace vga
