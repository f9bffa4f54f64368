#include "entry/entry.h"
#include "wavedrop/wavedrop.h"

int main(int argc, char** argv) {
  static constexpr vga::ProgramInfo kInfo{
      "wavedrop",
      "PALETTE",
      "A band of palette entries 1..254 swings along a sine wave and scrolls down while the\n"
      "palette cycles. PALETTE is a 768-byte palette file; '.tbp' is added to a name without '.'.",
      "  any key   quit\n",
      &wavedrop::main,
      1};
  return vga::run_program(kInfo, argc, argv);
}
