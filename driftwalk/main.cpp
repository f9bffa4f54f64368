#include "driftwalk/driftwalk.h"
#include "entry/entry.h"

int main(int argc, char** argv) {
  static constexpr vga::ProgramInfo kInfo{
      "driftwalk",
      "PALETTE",
      "A point wanders at random and leaves a trail in palette order.\n"
      "PALETTE is a 768-byte palette file; '.tbp' is added to a name without '.'.",
      "  space   clear the screen\n"
      "  q, Q    quit\n",
      &driftwalk::main,
      1};
  return vga::run_program(kInfo, argc, argv);
}
