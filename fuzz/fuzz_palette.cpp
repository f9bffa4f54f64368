// Any bytes as a palette file: the colour table ends with six-bit values, nothing else moves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine.h"
#include "machine/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& m = vga::machine();
  m.reset();
  std::memset(NumArray, 0, sizeof NumArray);
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (size == 0 || !file) return 0;  // fmemopen refuses an empty buffer
  Load_From_Stream(file);
  std::fclose(file);
  for (int i = 0; i < 256; ++i) {
    const auto& c = m.dac[i];
    if (c.red > 63 || c.green > 63 || c.blue > 63) std::abort();
    if (std::size_t(i) < size && c.red != (data[i] & 63)) std::abort();
  }
  for (std::size_t i = 0; i < vga::kWindowBytes; ++i) {
    if (m.vram[i] != 0) std::abort();
  }
  return 0;
}
