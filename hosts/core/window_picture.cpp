#include "hosts/core/window_picture.h"

#include "hosts/core/crt.h"
#include "hosts/core/frame.h"
#include "hosts/core/layout.h"
#include "hosts/core/scaler.h"
#include "hosts/core/shown_frame.h"

namespace vga {

WindowPicture window_picture(const Machine& m, int output_w, int output_h, int shown_h, bool crt,
                             const ShownView& view) {
  WindowPicture picture{output_w, output_h, {}};
  if (output_w <= 0 || output_h <= 0) return picture;
  FrameColours colours;
  const ShownFrame frame = colours.frame(m, kArgb8888, view, true);
  const Layout layout = layout_for(output_w, output_h, shown_h);
  const auto w = static_cast<std::size_t>(output_w);
  const auto h = static_cast<std::size_t>(output_h);
  std::vector<std::uint32_t> argb(w * h);
  auto* pixels = reinterpret_cast<std::uint8_t*>(argb.data());
  const std::ptrdiff_t pitch = output_w * 4;
  if (crt) {
    CrtLook().draw(frame, layout, pixels, pitch, output_w, output_h);
  } else {
    Scaler().draw(frame, layout, pixels, pitch, output_w, output_h);
  }
  picture.rgb.resize(w * h * 3);
  std::uint8_t* out = picture.rgb.data();
  for (const std::uint32_t p : argb) {
    *out++ = static_cast<std::uint8_t>(p >> kArgb8888.red_shift);
    *out++ = static_cast<std::uint8_t>(p >> kArgb8888.green_shift);
    *out++ = static_cast<std::uint8_t>(p >> kArgb8888.blue_shift);
  }
  return picture;
}

}  // namespace vga
