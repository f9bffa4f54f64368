// A random walk that leaves a trail of pixels in palette order.
#include "driftwalk/driftwalk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/palette.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace driftwalk {

std::uint16_t hold_place = 0;
std::int16_t col = 0;

void Run_It(std::int16_t dir) {
  // One linear offset: a horizontal move wraps to the next or previous row.
  switch (dir) {
    case 0:
      if (hold_place < 63680) hold_place = std::uint16_t(hold_place + 320);
      break;
    case 1:
      if (hold_place < 63999) ++hold_place;
      break;
    case 2:
      if (hold_place > 319) hold_place = std::uint16_t(hold_place - 320);
      break;
    case 3:
      if (hold_place > 0) --hold_place;
      break;
    default:
      break;
  }
  video_buffer[hold_place] = std::uint8_t(col);
  if (++col > 255) col = 0;
}

void Clear_Screen() {
  std::memset(video_buffer, 0, 64000);
}

void randomize() {
  vga::seed_random(unsigned(vga::clock_seconds() & 0xFFFF));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: driftwalk [HOST OPTIONS] [--] PALETTE\n");
    return 2;
  }
  // The palette's name is done with before the walk: the walk's loop then holds nothing to
  // destroy, so that where exceptions are JavaScript's (the web version) its calls go straight
  // rather than each through a wrapper, which made the walk twice as slow there.
  {
    // A name that is not here may be one of the sample palettes that ship with the kit.
    const std::string filename = vga::find_palette(Palette_Name(argv[1]));
    // Tell a missing palette before the screen changes, rather than walk in the BIOS colours.
    if (!vga::readable_or_told("driftwalk", filename.c_str(), filename.c_str())) return 1;
    hold_place = 0;
    col = 0;
    Set_Mode(0x13);
    Load_From_File(filename.c_str());
  }
  std::uint8_t ch = 'a';
  randomize();
  while (ch != 'Q' && ch != 'q') {
    const auto dir = std::int16_t(vga::next_random() % 4);
    Run_It(dir);
    if (vga::key_waiting()) {
      ch = vga::read_key();
      if (ch == ' ') Clear_Screen();
    }
  }
  Set_Mode(3);
  return 0;
}

}  // namespace driftwalk
