#pragma once
// Rows of the frame buffer at memory speed: the row-sized block copy and the run of palette
// indices that the programs' row writes are made of. A row has a fixed size, so its copy is a
// few wide loads and stores in line, not a call into the C library, whose dispatch on size
// costs more than a copy of 320 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vga {

inline constexpr std::size_t kRowBytes = 320;

// Marks the definition of a function whose loop copies rows. It is built twice, for processors
// with AVX2 and for any other, and the one that fits is chosen when the program is loaded: a row
// copy in the first is ten 32-byte moves, in the second twenty 16-byte ones. The choice is made
// above the loop because inside it a call, or even a test of a flag in memory, between two row
// copies costs a quarter of the copy; so what the function calls is taken in line too (the
// function that copies one row is too big for GCC to do so by itself). GCC only: Clang 14 makes
// the two builds only where the mark is on the first declaration, which GCC cannot take across
// files, and the kit builds with Clang only to fuzz.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VGA_ROW_LOOP __attribute__((target_clones("avx2", "default"), flatten))
#else
#define VGA_ROW_LOOP
#endif

// Copies the 320 bytes at `from` to `to`; the two rows do not overlap. Always in line, so that
// it takes the lanes of the function it is in.
[[gnu::always_inline]] inline void copy_row(std::uint8_t* to, const std::uint8_t* from) {
#if defined(__GNUC__) || defined(__clang__)
  // Lane by lane, written out: as a loop the compiler makes it a call of memcpy again.
  using Lane = std::uint8_t __attribute__((vector_size(32), aligned(1), may_alias));
  static_assert(kRowBytes == 10 * sizeof(Lane));
  const auto* in = reinterpret_cast<const Lane*>(from);
  auto* out = reinterpret_cast<Lane*>(to);
  out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3], out[4] = in[4];
  out[5] = in[5], out[6] = in[6], out[7] = in[7], out[8] = in[8], out[9] = in[9];
#else
  std::memcpy(to, from, kRowBytes);
#endif
}

inline constexpr std::array<std::uint8_t, 256> kIndexRamp = [] {
  std::array<std::uint8_t, 256> ramp{};
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::uint8_t(i);
  return ramp;
}();

// Writes the palette indices first, first + 1, ..., first + count - 1 to `to`, copied from a
// ramp made once; 0 <= first, 0 <= count, first + count <= 256.
inline void index_run(std::uint8_t* to, int first, int count) {
  std::memcpy(to, kIndexRamp.data() + first, std::size_t(count));
}

}  // namespace vga
