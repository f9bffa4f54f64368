#pragma once
// The user's picture as a window shows it: scaled as the screen is (whole multiples by nearest
// neighbour, the last fraction linear), through the live colour table; and the picture's pixel
// under a point of the window. Nothing here knows the window system.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/picture.h"
#include "hosts/core/frame.h"
#include "hosts/core/layout.h"

namespace vga {

class PictureScaler {
 public:
  // Draws `picture` through `lut` into the `w` x `h` buffer of 32-bit pixels at `pixels`, rows
  // `pitch` bytes apart, where `layout` puts it; the rest of the buffer is made `margin`.
  void draw(const Picture& picture, const ColourLut& lut, std::uint32_t margin,
            const Layout& layout, std::uint8_t* pixels, std::ptrdiff_t pitch, int w, int h);

 private:
  const std::uint32_t* stretched(const Picture& picture, const ColourLut& lut, int row, int keep);

  Layout layout_{{0, 0, 0, 0}, 0, 0};
  const Picture* picture_ = nullptr;
  std::vector<Tap> column_taps_;
  std::vector<Tap> row_taps_;
  std::array<std::vector<std::uint32_t>, 2> stretched_;
  std::array<int, 2> stretched_row_{-1, -1};
  std::vector<std::uint32_t> source_row_;  // a row of the picture through the colours
};

struct PicturePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// The pixel of a `width` x `height` picture under the centre of output pixel (x, y), where
// `layout` puts the picture; none off the picture.
std::optional<PicturePoint> picture_point(const Layout& layout, int width, int height, int x,
                                          int y);

}  // namespace vga
