#pragma once
// One frame as a display shows it: the frame buffer through the colour table, with the pointer
// drawn over it (never into the frame buffer).
#include <cstdint>
#include <span>

#include "hosts/core/frame.h"
#include "machine/machine.h"

namespace vga {

// Where the host draws the pointer: its tip at screen pixel (left, top).
struct PointerSpot {
  bool shown = false;
  int left = 0;
  int top = 0;
  friend bool operator==(const PointerSpot&, const PointerSpot&) = default;
};

PointerSpot pointer_spot(const MouseState& mouse);

struct ShownFrame {
  std::span<const std::uint8_t, kScreenBytes> pixels;
  const ColourLut& lut;  // in the presenter's pixel layout
  PixelLayout layout;
  PointerSpot pointer;
  bool whole = false;  // the window was exposed or resized: draw all of it, margins too

  // Screen row `y` as shown, 320 pixels into `out`.
  void row(int y, std::uint32_t* out) const;
  // The whole screen as shown, 64,000 pixels into `out`.
  void compose(std::uint32_t* out) const;
};

}  // namespace vga
