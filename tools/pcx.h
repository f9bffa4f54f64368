#pragma once
// 256-colour PCX files (version 5, run-length encoded, one 8-bit plane, palette at the end).
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "machine/rgb.h"
#include "tools/canvas.h"

namespace tools {

using Palette = std::array<RGB_color, 256>;  // six-bit channels, as the DAC holds them

// Six bits widened to eight so that dividing by 4 gives the value back: 0 -> 0, 63 -> 255.
constexpr std::uint8_t widen6(std::uint8_t v) {
  return std::uint8_t(v << 2 | v >> 4);
}

// One scan line in PCX runs: a run is C0h | count (1..63) and the colour; a colour below C0h
// that stands alone is written as itself.
void encode_pcx_line(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);

// The whole file: header with the window (0, 0)-(width - 1, height - 1), pixel data line by
// line, marker 0Ch and the palette widened to 8 bits.
std::vector<std::uint8_t> encode_pcx(const Canvas& picture, const Palette& palette);

// Through the kit's file writer; throws, naming the file and the reason, when it fails.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace tools
