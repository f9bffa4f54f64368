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
  const ColourLut& lut;  // the live colour table, in the presenter's pixel layout
  PixelLayout layout;
  PointerSpot pointer;
  bool whole = false;  // the window was exposed or resized: draw all of it, margins too
  // A panel shown in its own colours: the screen through `panel_lut` but for the areas in
  // `live`, which show the live table. Null: the whole screen through `lut`.
  const ColourLut* panel_lut = nullptr;
  std::span<const ScreenArea> live{};

  // Screen row `y` as shown, 320 pixels into `out`.
  void row(int y, std::uint32_t* out) const;
  // The whole screen as shown, 64,000 pixels into `out`.
  void compose(std::uint32_t* out) const;
};

// What a view of the screen changes of what is shown, never of the machine's pixels or colours:
// which table a panel is shown through, and whose eyes the colours are shown for.
struct ShownView {
  // A panel the program told shown through the live table too, as the machine holds it, rather
  // than in its own colours.
  bool faithful = false;
  // The colours as a person with this vision sees them.
  Vision vision = Vision::normal;
  friend bool operator==(const ShownView&, const ShownView&) = default;
};

// The colour tables frames are shown through, each rebuilt only when what it comes from changed:
// the machine's table, the panel's colours, the presenter's pixel layout, the vision.
class FrameColours {
 public:
  // The screen of `m` as `view` shows it: a panel the program told in the panel's own colours
  // unless the view is faithful, everything in the live table otherwise; both tables as the
  // view's vision sees them. The frame refers to the tables kept here.
  ShownFrame frame(const Machine& m, const PixelLayout& layout, const ShownView& view, bool whole);

 private:
  PixelLayout layout_{};
  Vision vision_ = Vision::normal;  // of the tables kept
  ColourLut live_{};
  std::uint32_t live_serial_ = 0;
  bool live_valid_ = false;
  ColourLut panel_{};
  std::uint32_t panel_serial_ = 0;
  bool panel_valid_ = false;
};

}  // namespace vga
