#pragma once
// The palette command `separate`: moves as few colours as it can, as little as it can, until
// every pair of entries that vision_findings (colour/vision_check.h) names is at least a
// distance apart in OKLab under protanopia, deuteranopia and tritanopia alike.
#include <span>
#include <vector>

#include "colour/vision_check.h"
#include "machine/rgb.h"

namespace palette_ops {

struct Separation {
  int moves = 0;  // colours changed, one entry at a time (an entry may move twice)
  struct Left {
    int first, second;
    float seen;  // the least of the three deficiencies' distances
  };
  std::vector<Left> left;  // the pairs still too close at the end, worst first
};

// The most moves one command makes: a palette that needs more cannot be helped by small ones.
inline constexpr int kMostMoves = 1024;

// Works on `colours` (levels 0..top_level, 63 or 255) between `low` and `high`, both included:
// only pairs with both entries there count, and only their entries move. A pair counts when
// vision_findings would name it with `apart` in place of kSeenAsOne (and, with `touching`,
// only when its entries touch in the picture). A moved colour is a six-bit colour (in an 8-bit
// table, its 8-bit form) within a few levels of the entry's own.
Separation separate(std::span<RGB_color> colours, int top_level, int low, int high, float apart,
                    const vga::Touching* touching);

}  // namespace palette_ops
