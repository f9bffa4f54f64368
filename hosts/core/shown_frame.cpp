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

// An area cut to the screen's columns [left, right) and rows [top, bottom); empty when it lies
// off the screen.
struct Span {
  int left, right, top, bottom;
};

Span on_screen(const ScreenArea& area) {
  return {std::max<int>(area.left, 0), std::min<int>(area.right + 1, kScreenWidth),
          std::max<int>(area.top, 0), std::min<int>(area.bottom + 1, kScreenHeight)};
}

// The live areas' pixels of row `y` through `lut`, over a row already converted.
void convert_live(std::span<const std::uint8_t> row, int y, std::span<const ScreenArea> live,
                  const ColourLut& lut, std::uint32_t* out) {
  for (const ScreenArea& area : live) {
    const Span s = on_screen(area);
    if (y < s.top || y >= s.bottom || s.left >= s.right) continue;
    convert_pixels(
        row.subspan(static_cast<std::size_t>(s.left), static_cast<std::size_t>(s.right - s.left)),
        lut, out + s.left);
  }
}

}  // namespace

PointerSpot pointer_spot(const MouseState& mouse) {
  return {mouse.shown, std::clamp(mouse.x / 2, 0, kScreenWidth - 1),
          std::clamp(static_cast<int>(mouse.y), 0, kScreenHeight - 1)};
}

void ShownFrame::row(int y, std::uint32_t* out) const {
  const auto line = pixels.subspan(static_cast<std::size_t>(y) * kScreenWidth, kScreenWidth);
  convert_pixels(line, panel_lut != nullptr ? *panel_lut : lut, out);
  if (panel_lut != nullptr) convert_live(line, y, live, lut, out);
  draw_pointer_row(out, y, pointer, layout);
}

// The whole screen in one conversion, at the widest lanes, then the live areas over it.
void ShownFrame::compose(std::uint32_t* out) const {
  convert_frame(pixels, panel_lut != nullptr ? *panel_lut : lut, out);
  if (panel_lut != nullptr) {
    for (const ScreenArea& area : live) {
      const Span s = on_screen(area);
      if (s.left >= s.right || s.top >= s.bottom) continue;
      const std::size_t at =
          static_cast<std::size_t>(s.top) * kScreenWidth + static_cast<std::size_t>(s.left);
      convert_area(pixels.subspan(at), static_cast<std::size_t>(s.right - s.left),
                   static_cast<std::size_t>(s.bottom - s.top), kScreenWidth, lut, out + at);
    }
  }
  const int bottom = std::min(pointer.top + kArrowHeight, kScreenHeight);
  for (int y = pointer.top; y < bottom; ++y) {
    draw_pointer_row(out + static_cast<std::ptrdiff_t>(y) * kScreenWidth, y, pointer, layout);
  }
}

ShownFrame FrameColours::frame(const Machine& m, const PixelLayout& layout, const ShownView& view,
                               bool whole) {
  if (!(layout_ == layout) || vision_ != view.vision) live_valid_ = panel_valid_ = false;
  layout_ = layout;
  vision_ = view.vision;
  if (!live_valid_ || live_serial_ != m.dac_serial) {
    live_ = colour_lut(m.dac, layout, vision_);
    live_serial_ = m.dac_serial;
    live_valid_ = true;
  }
  const bool own = m.panel.shown && !view.faithful;
  if (own && (!panel_valid_ || panel_serial_ != m.panel.serial)) {
    panel_ = colour_lut(m.panel.colours, layout, vision_);
    panel_serial_ = m.panel.serial;
    panel_valid_ = true;
  }
  ShownFrame shown{std::span<const std::uint8_t, kScreenBytes>(m.vram.data(), kScreenBytes), live_,
                   layout, pointer_spot(m.mouse), whole};
  if (own) {
    shown.panel_lut = &panel_;
    shown.live = std::span<const ScreenArea>(m.panel.live.data(), m.panel.live_count);
  }
  return shown;
}

}  // namespace vga
