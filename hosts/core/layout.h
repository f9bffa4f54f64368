#pragma once
// Where the picture sits in a window and how it is enlarged: the whole-number part by nearest
// neighbour, the rest by a linear step. Pure arithmetic, shared by every presenter.
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace vga {

inline constexpr int kDriverWidth = 640;        // the mouse driver's x runs over 0..639
inline constexpr int kShownHeightAspect = 240;  // 200 rows 1.2 times as tall as wide: 4:3

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Layout {
  Rect picture;     // in output pixels, centred, black around it
  int sharp_x = 1;  // the whole-number part of the enlargement
  int sharp_y = 1;
  friend bool operator==(const Layout&, const Layout&) = default;
};

// The rows the 200 screen rows are shown as: 240 for a 4:3 monitor, else 200.
constexpr int shown_height(bool aspect) {
  return shown_rows(200, aspect);
}
static_assert(shown_height(true) == kShownHeightAspect);

// The largest picture of 320 x `shown_h` proportions that fits `output_w` x `output_h`.
Layout layout_for(int output_w, int output_h, int shown_h);
// The same for a picture of `width` x `height` pixels shown `shown_h` rows tall.
Layout layout_for(int output_w, int output_h, int width, int height, int shown_h);

// The largest whole scale of 320 x `shown_h` that fits a desktop area, at least 1.
int fitting_scale(int usable_w, int usable_h, int shown_h);

struct DriverPoint {
  int x = 0;  // 0..639
  int y = 0;  // 0..199
  friend bool operator==(const DriverPoint&, const DriverPoint&) = default;
};

// A point in window coordinates onto the mouse driver's 640 x 200, clamped at the picture's
// edges. The window is `window_w` x `window_h` in its own coordinates and `output_w` x
// `output_h` in pixels (more of them on a HiDPI display).
DriverPoint driver_point(const Layout& layout, int window_x, int window_y, int window_w,
                         int window_h, int output_w, int output_h);

// One output column or row of a scaler: screen pixels a and b, and b's share in 256ths, as a
// linear sample of the whole-number enlargement gives them.
struct Tap {
  std::uint16_t a;
  std::uint16_t b;
  std::uint32_t weight_b;
  friend bool operator==(const Tap&, const Tap&) = default;
};

std::vector<Tap> taps_for(int output, int screen, int sharp);

}  // namespace vga
