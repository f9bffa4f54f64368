#pragma once
// The kit's icon: a dark rounded tile holding a grid of palette swatches round the colour wheel.
#include <cstdint>
#include <vector>

namespace tools {

// The sizes of the hicolor icon theme the kit installs its icon at.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The size of the icon an installed web app's launcher may cut to its own shape.
inline constexpr int kMaskableIconSize = 512;

// `size` x `size` pixels, r, g, b, a each, row after row; the tile's edge is antialiased.
std::vector<std::uint8_t> draw_icon(int size);

// The same for a launcher that cuts the icon to a shape of its own (a circle, a squircle): the
// tile fills the square, opaque, and the swatches keep within the circle of 80 % of its side in
// the middle, which every such shape holds.
std::vector<std::uint8_t> draw_maskable_icon(int size);

}  // namespace tools
