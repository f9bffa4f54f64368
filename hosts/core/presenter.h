#pragma once
// What puts frames on a screen: so that sharp integer scaling, square pixels or the CRT look
// are presenters, not branches of a host.
#include <optional>

#include "hosts/core/layout.h"
#include "hosts/core/shown_frame.h"

namespace vga {

// Puts frames on the screen, and maps window coordinates back to the screen it drew, so that
// however the picture is shaped the pointer lands where it is drawn.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Where the channels go in the pixels the presenter takes.
  virtual PixelLayout pixel_layout() const = 0;
  // False when nothing could be drawn (no surface yet, a window of no size).
  virtual bool present(const ShownFrame& frame) = 0;
  // The mouse driver's position for a point in window coordinates; none while the window has
  // no size.
  virtual std::optional<DriverPoint> to_driver(int window_x, int window_y) const = 0;
  // The size of what it draws, in pixels, where a picture of it can be taken; none otherwise.
  virtual std::optional<Size> output_size() const { return std::nullopt; }
};

}  // namespace vga
