#pragma once
// The editor's three screen images, drawn in code: the panel, the help page and the farewell.
#include "tools/canvas.h"
#include "tools/pcx.h"

namespace tools {

inline constexpr int kScreenW = 320;
inline constexpr int kScreenH = 200;

// The palette entries the pictures are drawn in. Every button, label and caption is white
// (255) on black (0): the editor's own digits and markers use these two, the loader makes 255
// white, and clear, rotate and blend never touch either, so no edit of entries 1..254 can make
// the panel unreadable. Two entries at the top of the strip only add colour to frames and
// ornaments; whatever the user makes of them, nothing is lost.
inline constexpr std::uint8_t kBack = 0;
inline constexpr std::uint8_t kInk = 255;
inline constexpr std::uint8_t kFrame = 254;
inline constexpr std::uint8_t kWarm = 253;

// The palette the user starts editing: the panel's colours, ramps of grey and hue to begin
// from, entry 0 black and entry 255 white.
Palette start_palette();

Canvas draw_panel();
Canvas draw_help();
Canvas draw_farewell();

}  // namespace tools
