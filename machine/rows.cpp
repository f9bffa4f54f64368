#include "machine/rows.h"

namespace vga {
namespace {

RowLanes lanes_of_this_processor() {
#if defined(VGA_ROWS_IN_LANES)
  __builtin_cpu_init();  // this may run before the library's own start-up has
  if (__builtin_cpu_supports("avx2") == 0) return RowLanes::bytes16;
  return __builtin_cpu_is("amd") != 0 ? RowLanes::bytes32 : RowLanes::bytes32_cleared;
#else
  return RowLanes::bytes16;
#endif
}

// Asked before it is set (a row copy in another file's start-up), it reads 16-byte lanes.
const RowLanes chosen = lanes_of_this_processor();

}  // namespace

RowLanes row_lanes() {
  return chosen;
}

bool can_use(RowLanes lanes) {
  return lanes == RowLanes::bytes16 || chosen != RowLanes::bytes16;
}

}  // namespace vga
