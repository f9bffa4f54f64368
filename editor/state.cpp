// The editor state, the digit font and the index markers.
#include <cstring>

#include "editor/tintbench.h"
#include "machine/palette.h"

namespace tintbench {

std::int16_t index_A = 0;
std::int16_t index_B = 0;
std::int16_t channel_A = 0;
std::int16_t channel_B = 0;
RGB_color color_A = {0, 0, 0};
RGB_color color_B = {0, 0, 0};
RGB_color color_black = {0, 0, 0};
RGB_color color_white = {0, 0, 0};

// Word k: glyph column 2k in the high byte, 2k + 1 in the low byte; bit 7 is the top row.
const std::uint16_t nums[10][3] = {{0x007E, 0x8799, 0xE17E}, {0x0021, 0x41FF, 0x0101},
                                   {0x0043, 0x8589, 0x9161}, {0x0042, 0x8191, 0x916E},
                                   {0x0038, 0xC808, 0x08FF}, {0x00F2, 0x9191, 0x918E},
                                   {0x003E, 0x4991, 0x910E}, {0x00C0, 0x8083, 0x9CE0},
                                   {0x006E, 0x9191, 0x916E}, {0x0070, 0x8989, 0x927C}};

// Markers A and B (a white tag with its letter in colour 0 over a point aiming down), then the
// save-under buffers, empty until a marker is first drawn.
std::uint8_t Arrows[4][9][5] = {{{255, 255, 255, 255, 255},
                                 {255, 255, 0, 255, 255},
                                 {255, 0, 255, 0, 255},
                                 {255, 0, 0, 0, 255},
                                 {255, 0, 255, 0, 255},
                                 {255, 0, 255, 0, 255},
                                 {255, 255, 255, 255, 255},
                                 {0, 255, 255, 255, 0},
                                 {0, 0, 255, 0, 0}},
                                {{255, 255, 255, 255, 255},
                                 {255, 0, 0, 255, 255},
                                 {255, 0, 255, 0, 255},
                                 {255, 0, 0, 255, 255},
                                 {255, 0, 255, 0, 255},
                                 {255, 0, 0, 255, 255},
                                 {255, 255, 255, 255, 255},
                                 {0, 255, 255, 255, 0},
                                 {0, 0, 255, 0, 0}}};

void reset_state() {
  index_A = index_B = 0;
  channel_A = channel_B = 0;
  color_A = color_B = color_black = color_white = {0, 0, 0};
  color_temp = color_1 = color = {0, 0, 0};
  std::memset(NumArray, 0, sizeof NumArray);
  // Only the save-under buffers are ever written; the sprites stay as loaded.
  std::memset(Arrows[2], 0, sizeof Arrows[2]);
  std::memset(Arrows[3], 0, sizeof Arrows[3]);
  told_pictures.clear();
  Forget_Other_Palette();
  Start_History();
}

}  // namespace tintbench
