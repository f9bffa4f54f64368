// The editor state and the digit font.
#include "editor/tintbench.h"
#include "machine/palette.h"

namespace tintbench {

EditorState state;

// Word k: glyph column 2k in the high byte, 2k + 1 in the low byte; bit 7 is the top row.
const std::uint16_t nums[10][3] = {{0x007E, 0x8799, 0xE17E}, {0x0021, 0x41FF, 0x0101},
                                   {0x0043, 0x8589, 0x9161}, {0x0042, 0x8191, 0x916E},
                                   {0x0038, 0xC808, 0x08FF}, {0x00F2, 0x9191, 0x918E},
                                   {0x003E, 0x4991, 0x910E}, {0x00C0, 0x8083, 0x9CE0},
                                   {0x006E, 0x9191, 0x916E}, {0x0070, 0x8989, 0x927C}};

void Reset_State() {
  state = EditorState{};
  palette_scratch = PaletteScratch{};
  Forget_Other_Palette();
  Start_History();
}

}  // namespace tintbench
