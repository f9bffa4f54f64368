#pragma once
// A tiny capitals font, five pixels high, for labels on the panel's buttons.
#include <string_view>

#include "tools/canvas.h"

namespace tools {

inline constexpr int kLabelHeight = 5;

// One clear column between glyphs, two for a space. Throws for a character it lacks.
Mask label(std::string_view text);

}  // namespace tools
