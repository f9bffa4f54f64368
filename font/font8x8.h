#pragma once
// The console's 8 x 8 font: printable ASCII, one byte per pixel row, row 0 at the top and
// bit 7 the leftmost column. Glyphs leave their right column and bottom row blank (only the
// descenders of g j p q y , ; and the underscore reach the last row), so text on the 40 x 25
// grid never touches.
#include <array>
#include <cstdint>

namespace vga {

inline constexpr int kFontFirst = 32;
inline constexpr int kFontLast = 126;

// The glyph for character c is kFont8x8[c - kFontFirst].
extern const std::array<std::array<std::uint8_t, 8>, 95> kFont8x8;

}  // namespace vga
