#pragma once
// The kit's icon: a dark rounded tile holding a grid of palette swatches round the colour wheel.
#include <cstdint>
#include <vector>

namespace tools {

// The sizes of the hicolor icon theme the kit installs its icon at.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// `size` x `size` pixels, r, g, b, a each, row after row; the tile's edge is antialiased.
std::vector<std::uint8_t> draw_icon(int size);

}  // namespace tools
