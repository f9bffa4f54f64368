#include "hosts/core/shown_frame.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vga {
namespace {

// The pointer: an arrow in screen pixels, tip at the top left; '#' outline, 'o' fill.
constexpr std::array<std::string_view, 16> kArrowRows = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....###...",
};
constexpr int kArrowHeight = static_cast<int>(kArrowRows.size());

// The arrow's pixels on screen row `y`, over that row's colours.
void draw_pointer_row(std::uint32_t* row, int y, const PointerSpot& pointer,
                      const PixelLayout& layout) {
  const int shape_y = y - pointer.top;
  if (!pointer.shown || shape_y < 0 || shape_y >= kArrowHeight) return;
  const std::string_view shape = kArrowRows[static_cast<std::size_t>(shape_y)];
  const std::uint32_t outline = layout.opaque;
  const std::uint32_t fill = outline | 0xFFu << layout.red_shift | 0xFFu << layout.green_shift |
                             0xFFu << layout.blue_shift;
  for (int x = 0; x < static_cast<int>(shape.size()) && pointer.left + x < kScreenWidth; ++x) {
    const char c = shape[static_cast<std::size_t>(x)];
    if (c != '.') row[pointer.left + x] = c == '#' ? outline : fill;
  }
}

}  // namespace

PointerSpot pointer_spot(const MouseState& mouse) {
  return {mouse.shown, std::clamp(mouse.x / 2, 0, kScreenWidth - 1),
          std::clamp(static_cast<int>(mouse.y), 0, kScreenHeight - 1)};
}

void ShownFrame::row(int y, std::uint32_t* out) const {
  convert_pixels(pixels.subspan(static_cast<std::size_t>(y) * kScreenWidth, kScreenWidth), lut,
                 out);
  draw_pointer_row(out, y, pointer, layout);
}

void ShownFrame::compose(std::uint32_t* out) const {
  convert_frame(pixels, lut, out);
  const int bottom = std::min(pointer.top + kArrowHeight, kScreenHeight);
  for (int y = pointer.top; y < bottom; ++y) {
    draw_pointer_row(out + static_cast<std::ptrdiff_t>(y) * kScreenWidth, y, pointer, layout);
  }
}

}  // namespace vga
