#include "hosts/core/picture_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hosts/core/scaler.h"

namespace vga {

void PictureScaler::draw(const Picture& picture, const ColourLut& lut, std::uint32_t margin,
                         const Layout& layout, std::uint8_t* pixels, std::ptrdiff_t pitch, int w,
                         int h) {
  if (!(layout == layout_) || picture_ != &picture) {
    column_taps_ = taps_for(layout.picture.w, picture.width, layout.sharp_x);
    row_taps_ = taps_for(layout.picture.h, picture.height, layout.sharp_y);
    for (auto& row : stretched_) row.assign(static_cast<std::size_t>(layout.picture.w), 0);
    layout_ = layout;
    picture_ = &picture;
  }
  // The margin only where it shows; the picture covers the rest.
  const Rect& p = layout_.picture;
  fill_margin(pixels, pitch, w, h, p, margin);
  const auto width = static_cast<std::size_t>(p.w);
  // At whole multiples a row goes straight from the picture into the output, and a row the
  // same as the one above is a copy of it; at 1:1 the rows go in one conversion, whatever the
  // lanes need made from the table made once.
  const bool whole_columns = whole_taps(column_taps_, picture.width, layout_.sharp_x);
  const int shown_rows = std::max(0, std::min(p.h, h - p.y));
  if (whole_columns && layout_.sharp_x == 1 && pitch % 4 == 0 &&
      whole_taps(row_taps_, picture.height, 1)) {
    convert_rows(picture.pixels, width, std::size_t(shown_rows), width, lut,
                 reinterpret_cast<std::uint32_t*>(pixels + p.y * pitch) + p.x,
                 std::size_t(pitch / 4));
    return;
  }
  stretched_row_[0] = stretched_row_[1] = -1;  // the colours may have changed since
  const std::uint32_t* above = nullptr;
  for (int y = 0; y < shown_rows; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + (p.y + y) * pitch) + p.x;
    const Tap& t = row_taps_[static_cast<std::size_t>(y)];
    if (whole_columns && t.weight_b == 0) {
      if (above && t == row_taps_[static_cast<std::size_t>(y - 1)]) {
        std::memcpy(out, above, width * 4);
      } else {
        convert_row_times(&picture.pixels[std::size_t(t.a) * std::size_t(picture.width)],
                          std::size_t(picture.width), lut, layout_.sharp_x, out);
      }
      above = out;
      continue;
    }
    above = nullptr;
    const std::uint32_t* upper = stretched(picture, lut, t.a, -1);
    if (t.weight_b == 0) {
      std::memcpy(out, upper, width * 4);
    } else {
      mix_rows(out, upper, stretched(picture, lut, t.b, t.a), width, t.weight_b);
    }
  }
}

// Picture row `row` through the colours, stretched across the picture's width; keeps the last
// two, never dropping the one that `keep` names.
const std::uint32_t* PictureScaler::stretched(const Picture& picture, const ColourLut& lut, int row,
                                              int keep) {
  for (int slot = 0; slot < 2; ++slot) {
    if (stretched_row_[slot] == row) return stretched_[slot].data();
  }
  const int slot = stretched_row_[0] == keep ? 1 : 0;
  std::uint32_t* out = stretched_[slot].data();
  // The row through the colours first, by the widest lanes, then its taps over the pixels; the
  // row has room for the 32 pixels that the taps' lanes read from their first.
  const auto width = static_cast<std::size_t>(picture.width);
  source_row_.resize(width + 32);
  convert_pixels({&picture.pixels[static_cast<std::size_t>(row) * width], width}, lut,
                 source_row_.data());
  mix_taps(source_row_, column_taps_, out);
  stretched_row_[slot] = row;
  return out;
}

std::optional<PicturePoint> picture_point(const Layout& layout, int width, int height, int x,
                                          int y) {
  const Rect& p = layout.picture;
  if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return std::nullopt;
  const auto px = static_cast<int>(std::floor((x - p.x + 0.5) * width / p.w));
  const auto py = static_cast<int>(std::floor((y - p.y + 0.5) * height / p.h));
  return PicturePoint{std::clamp(px, 0, width - 1), std::clamp(py, 0, height - 1)};
}

}  // namespace vga
