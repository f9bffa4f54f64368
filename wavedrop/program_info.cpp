// wavedrop as the entry runs it, in the one file of the program that meets the entry, so that
// the desktop's main and the page's program table share it.
#include "entry/entry.h"
#include "wavedrop/wavedrop.h"

namespace wavedrop {

const vga::ProgramInfo& program_info() {
  static constexpr vga::ProgramInfo kInfo{
      "wavedrop",
      "PALETTE",
      "A band of palette entries 1..254 swings along a sine wave and scrolls down while the\n"
      "palette cycles. PALETTE is a 768-byte palette file; '.tbp' is added to a name without '.'.",
      "  any key   quit\n",
      &wavedrop::main,
      1};
  return kInfo;
}

}  // namespace wavedrop
