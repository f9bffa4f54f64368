#include "palette_ops/depth.h"

#include <cstdlib>

#include "machine/levels.h"

namespace palette_ops {

std::uint8_t shown_level(int level, int bits) {
  int widened = 0;
  int filled = 0;
  while (filled < 8) {
    widened = widened << bits | level;
    filled += bits;
  }
  return std::uint8_t(widened >> (filled - 8));
}

std::uint8_t nearest_shown(std::uint8_t eight, int bits) {
  const int top = (1 << bits) - 1;
  // The level in the machine's own steps, rounded: the quotient never falls on a half, as 255 is
  // odd. Replication moves a level's 8-bit form by less than a step, so the nearest shown level
  // is this one or a neighbour.
  const int rounded = (2 * eight * top + 255) / 510;
  int best = rounded;
  for (int level = std::max(rounded - 1, 0); level <= std::min(rounded + 1, top); ++level) {
    const int distance = std::abs(int(shown_level(level, bits)) - eight);
    const int best_distance = std::abs(int(shown_level(best, bits)) - eight);
    if (distance < best_distance) best = level;
  }
  return shown_level(best, bits);
}

void snap_to_depth(std::span<RGB_color> colours, int bits, int top_level) {
  const auto snapped = [&](std::uint8_t level) {
    if (top_level != 63) return nearest_shown(level, bits);
    return vga::dac_from_8bit(nearest_shown(vga::dac_to_8bit(level), bits));
  };
  for (RGB_color& c : colours) c = {snapped(c.red), snapped(c.green), snapped(c.blue)};
}

}  // namespace palette_ops
