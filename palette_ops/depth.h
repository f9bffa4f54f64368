#pragma once
// The palette command `depth`: each colour snapped to the nearest one a machine of fewer bits a
// channel shows (the Mega Drive's and Atari ST's 3, the Amiga's 4, the SNES's and Game Boy
// Advance's 5, the VGA's 6).
#include <cstdint>
#include <span>

#include "machine/rgb.h"

namespace palette_ops {

inline constexpr int kFewestBits = 1;
inline constexpr int kMostBits = 8;

// What a level `level` of `bits` bits shows as in 8 bits, as the hardware widens it: its bits
// repeated from the top down (a 3-bit 101 as 10110110, 182; a 5-bit 00011 as 00011000, 24).
std::uint8_t shown_level(int level, int bits);
// The 8-bit level a machine of `bits` bits shows nearest `eight`; of two as near, the one whose
// level is nearer in the machine's own steps (18 in 3 bits is 0, not 36: 18 is 0.49 of a step).
std::uint8_t nearest_shown(std::uint8_t eight, int bits);
// Each colour of a table of levels 0..top_level (63, the DAC's; or 255) snapped to `bits`: in a
// six-bit table its 8-bit form snapped, then taken to the nearest six-bit level.
void snap_to_depth(std::span<RGB_color> colours, int bits, int top_level);

}  // namespace palette_ops
