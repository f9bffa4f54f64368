#include "hosts/core/layout.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace vga {

Layout layout_for(int output_w, int output_h, int shown_h) {
  return layout_for(output_w, output_h, kScreenWidth, kScreenHeight, shown_h);
}

Layout layout_for(int output_w, int output_h, int width, int height, int shown_h) {
  Layout l;
  if (static_cast<long>(output_w) * shown_h <= static_cast<long>(output_h) * width) {
    l.picture.w = output_w;
    l.picture.h = static_cast<int>((static_cast<long>(output_w) * shown_h + width / 2) / width);
  } else {
    l.picture.h = output_h;
    l.picture.w = static_cast<int>((static_cast<long>(output_h) * width + shown_h / 2) / shown_h);
  }
  l.picture.w = std::max(l.picture.w, 1);
  l.picture.h = std::max(l.picture.h, 1);
  l.picture.x = (output_w - l.picture.w) / 2;
  l.picture.y = (output_h - l.picture.h) / 2;
  l.sharp_x = std::max(1, l.picture.w / width);
  l.sharp_y = std::max(1, l.picture.h / height);
  return l;
}

int fitting_scale(int usable_w, int usable_h, int shown_h) {
  return std::max(1, std::min(usable_w / kScreenWidth, usable_h / shown_h));
}

DriverPoint driver_point(const Layout& layout, int window_x, int window_y, int window_w,
                         int window_h, int output_w, int output_h) {
  const Rect& p = layout.picture;
  const double px = (window_x + 0.5) * output_w / window_w - p.x;
  const double py = (window_y + 0.5) * output_h / window_h - p.y;
  const int x = static_cast<int>(std::floor(px * kDriverWidth / p.w));
  const int y = static_cast<int>(std::floor(py * kScreenHeight / p.h));
  return {std::clamp(x, 0, kDriverWidth - 1), std::clamp(y, 0, kScreenHeight - 1)};
}

std::vector<Tap> taps_for(int output, int screen, int sharp) {
  const int enlarged = screen * sharp;
  std::vector<Tap> taps(static_cast<std::size_t>(output));
  for (int i = 0; i < output; ++i) {
    const double u = std::clamp((i + 0.5) * enlarged / output - 0.5, 0.0, enlarged - 1.0);
    const int t0 = static_cast<int>(u);
    const int t1 = std::min(t0 + 1, enlarged - 1);
    const auto weight = static_cast<std::uint32_t>(std::lround((u - t0) * 256));
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.a = static_cast<std::uint16_t>(t0 / sharp);
    tap.b = static_cast<std::uint16_t>(t1 / sharp);
    tap.weight_b = tap.a == tap.b ? 0 : weight;
    if (tap.weight_b >= 256) tap = {tap.b, tap.b, 0};
  }
  return taps;
}

}  // namespace vga
