// A ramp of entries 1..254 swinging along a sine wave, scrolling down while the palette cycles.
#include "wavedrop/wavedrop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/rows.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace wavedrop {

const std::array<std::int16_t, 36> Offsets = {0,  3,  6,  8,  11, 14, 16, 18, 21, 23, 25, 26,
                                              28, 29, 30, 31, 32, 32, 32, 32, 32, 31, 30, 29,
                                              28, 26, 25, 23, 21, 18, 16, 14, 11, 8,  6,  3};
std::int16_t deg = 0;

void Move_Down(std::int16_t y) {
  vga::copy_row(video_buffer + (y + 1) * vga::kScreenWidth, video_buffer + y * vga::kScreenWidth);
}

void Draw_Line(std::int16_t startx) {
  // Left margin, the ramp of entries 1..254, right margin.
  std::memset(video_buffer, 0, std::size_t(startx));
  vga::index_run(video_buffer + startx, 1, 254);
  std::memset(video_buffer + startx + 254, 0, std::size_t(vga::kScreenWidth - 254 - startx));
}

void Run_It() {
  if (++deg >= 72) deg = 0;
  const std::int16_t offset = deg < 36 ? Offsets[deg] : std::int16_t(-Offsets[deg - 36]);
  for (std::int16_t y = 198; y >= 0; --y) Move_Down(y);
  Draw_Line(std::int16_t(offset + 32));
  Rotate_It();
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: wavedrop [HOST OPTIONS] [--] PALETTE\n");
    return 2;
  }
  // A name that is not here may be one of the sample palettes that ship with the kit.
  const std::string filename = vga::find_palette(Palette_Name(argv[1]));
  // Tell a missing palette before the screen changes, rather than wave in the BIOS colours.
  if (!vga::readable_or_told("wavedrop", filename.c_str(), filename.c_str())) return 1;
  deg = 0;
  Set_Rotate_Pause(10);
  Set_Mode(0x13);
  Load_From_File(filename.c_str());
  while (!vga::key_waiting()) Run_It();
  Set_Mode(3);
  return 0;
}

}  // namespace wavedrop
