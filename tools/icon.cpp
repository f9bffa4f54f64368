#include "tools/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "machine/levels.h"

namespace tools {

namespace {

constexpr int kSubsamples = 4;  // a side, for the tile's rounded edge
constexpr std::array<std::uint8_t, 3> kTile = {28, 28, 44};

// Inside the tile: the square 0.06..0.94 of the unit icon with corners of radius 0.18.
bool in_tile(double x, double y) {
  constexpr double lo = 0.06, hi = 0.94, r = 0.18;
  if (x < lo || x > hi || y < lo || y > hi) return false;
  const double cx = std::clamp(x, lo + r, hi - r);
  const double cy = std::clamp(y, lo + r, hi - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A fully saturated colour at `hue` (0..1), at six-bit levels as the DAC would show it.
std::array<std::uint8_t, 3> wheel(double hue) {
  const double h = hue * 6;
  const int sector = int(h) % 6;
  const double f = h - std::floor(h);
  const double rise = f, fall = 1 - f;
  const std::array<std::array<double, 3>, 6> rgb = {
      {{1, rise, 0}, {fall, 1, 0}, {0, 1, rise}, {0, fall, 1}, {rise, 0, 1}, {1, 0, fall}}};
  std::array<std::uint8_t, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int six = int(std::lround(rgb[std::size_t(sector)][i] * 63));
    out[i] = vga::dac_to_8bit(std::uint8_t(six));
  }
  return out;
}

// The swatches on whole pixels, so that they stay sharp at every size (fewer at the small
// sizes), the grid `inset` of the side from each edge.
void draw_swatches(std::vector<std::uint8_t>& rgba, int size, double inset) {
  const auto pixel = [&](int x, int y) { return &rgba[std::size_t((y * size + x) * 4)]; };
  const int cells = size <= 24 ? 3 : 4;
  const int left = int(std::lround(size * inset));
  const int gap = std::max(1, size / 32);
  const int span = size - 2 * left + gap;  // the last cell's gap lies outside
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      const auto colour = wheel(double(row * cells + column) / (cells * cells));
      const int x0 = left + column * span / cells, x1 = left + (column + 1) * span / cells - gap;
      const int y0 = left + row * span / cells, y1 = left + (row + 1) * span / cells - gap;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) std::copy(colour.begin(), colour.end(), pixel(x, y));
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> draw_maskable_icon(int size) {
  std::vector<std::uint8_t> rgba(std::size_t(size * size * 4), 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(kTile.begin(), kTile.end(), &rgba[i]);
  // A grid a quarter of the side in from each edge: its corners are 0.35 of the side from the
  // middle, within the safe circle's 0.4.
  draw_swatches(rgba, size, 0.25);
  return rgba;
}

std::vector<std::uint8_t> draw_icon(int size) {
  std::vector<std::uint8_t> rgba(std::size_t(size * size * 4), 0);
  const auto pixel = [&](int x, int y) { return &rgba[std::size_t((y * size + x) * 4)]; };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          covered +=
              in_tile((x + (sx + 0.5) / kSubsamples) / size, (y + (sy + 0.5) / kSubsamples) / size);
        }
      }
      std::uint8_t* p = pixel(x, y);
      std::copy(kTile.begin(), kTile.end(), p);
      p[3] = std::uint8_t(covered * 255 / (kSubsamples * kSubsamples));
    }
  }
  draw_swatches(rgba, size, 0.2);
  return rgba;
}

}  // namespace tools
