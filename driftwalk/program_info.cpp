// driftwalk as the entry runs it, in the one file of the program that meets the entry, so that
// the desktop's main and the page's program table share it.
#include "driftwalk/driftwalk.h"
#include "entry/entry.h"

namespace driftwalk {

const vga::ProgramInfo& program_info() {
  static constexpr vga::ProgramInfo kInfo{
      "driftwalk",
      "PALETTE",
      "A point wanders at random and leaves a trail in palette order.\n"
      "PALETTE is a 768-byte palette file; '.tbp' is added to a name without '.'.",
      "  space   clear the screen\n"
      "  q, Q    quit\n",
      &driftwalk::main,
      1};
  return kInfo;
}

}  // namespace driftwalk
