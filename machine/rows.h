#pragma once
// Rows of the frame buffer at memory speed: the row-sized block copy and the run of palette
// indices that the programs' row writes are made of. A row has a fixed size, so its copy is a
// few wide loads and stores in line, not a call into the C library, whose dispatch on size
// costs more than a copy of 320 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/machine.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define VGA_ROWS_IN_LANES 1
#endif

namespace vga {

inline constexpr auto kRowBytes = static_cast<std::size_t>(kScreenWidth);

// How a row is copied here: in 16-byte lanes, which every x86-64 has, or in 32-byte lanes where
// the processor has AVX2, with or without clearing the upper halves of the vector registers after
// each row. Only AMD's processors need no clearing (mixing in code built for any x86-64 costs
// them nothing); on this machine the clearing costs about a tenth of a wavedrop pass.
enum class RowLanes : std::uint8_t { bytes16, bytes32, bytes32_cleared };

// The lanes chosen for this processor when the program started. Declared const, so that a loop
// of row copies asks once, before the loop: a test of a flag in memory between two row copies
// costs a quarter of the copy. (The loop built twice, as function clones chosen at load, would
// need no test at all, but GCC 12 ends the program on an exception thrown through such clones.)
[[gnu::const, gnu::noinline]] RowLanes row_lanes();
// Whether this processor can copy in `lanes`.
bool can_use(RowLanes lanes);

namespace detail {

struct Row {
  std::uint8_t bytes[kRowBytes];
};

#if defined(VGA_ROWS_IN_LANES)
// AVX2 by hand: the code around is built for any x86-64 and may not hold 32-byte vectors.
#define VGA_ROW_IN_32_BYTE_LANES     \
  "vmovdqu 0(%[from]), %%ymm0\n\t"   \
  "vmovdqu 32(%[from]), %%ymm1\n\t"  \
  "vmovdqu 64(%[from]), %%ymm2\n\t"  \
  "vmovdqu 96(%[from]), %%ymm3\n\t"  \
  "vmovdqu 128(%[from]), %%ymm4\n\t" \
  "vmovdqu 160(%[from]), %%ymm5\n\t" \
  "vmovdqu 192(%[from]), %%ymm6\n\t" \
  "vmovdqu 224(%[from]), %%ymm7\n\t" \
  "vmovdqu 256(%[from]), %%ymm8\n\t" \
  "vmovdqu 288(%[from]), %%ymm9\n\t" \
  "vmovdqu %%ymm0, 0(%[to])\n\t"     \
  "vmovdqu %%ymm1, 32(%[to])\n\t"    \
  "vmovdqu %%ymm2, 64(%[to])\n\t"    \
  "vmovdqu %%ymm3, 96(%[to])\n\t"    \
  "vmovdqu %%ymm4, 128(%[to])\n\t"   \
  "vmovdqu %%ymm5, 160(%[to])\n\t"   \
  "vmovdqu %%ymm6, 192(%[to])\n\t"   \
  "vmovdqu %%ymm7, 224(%[to])\n\t"   \
  "vmovdqu %%ymm8, 256(%[to])\n\t"   \
  "vmovdqu %%ymm9, 288(%[to])\n\t"
#define VGA_ROW_COPY_ASM(text)                                                   \
  asm(text                                                                       \
      : "=m"(*reinterpret_cast<Row*>(to))                                        \
      : [to] "r"(to), [from] "r"(from), "m"(*reinterpret_cast<const Row*>(from)) \
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9")

// Ten 16-byte lanes, all loads before all stores; written out, as a loop the compiler makes it a
// call of memcpy again.
inline void copy_10_lanes_of_16(std::uint8_t* to, const std::uint8_t* from) {
  const auto* in = reinterpret_cast<const __m128i*>(from);
  auto* out = reinterpret_cast<__m128i*>(to);
  const __m128i a0 = _mm_loadu_si128(in + 0), a1 = _mm_loadu_si128(in + 1);
  const __m128i a2 = _mm_loadu_si128(in + 2), a3 = _mm_loadu_si128(in + 3);
  const __m128i a4 = _mm_loadu_si128(in + 4), a5 = _mm_loadu_si128(in + 5);
  const __m128i a6 = _mm_loadu_si128(in + 6), a7 = _mm_loadu_si128(in + 7);
  const __m128i a8 = _mm_loadu_si128(in + 8), a9 = _mm_loadu_si128(in + 9);
  _mm_storeu_si128(out + 0, a0), _mm_storeu_si128(out + 1, a1), _mm_storeu_si128(out + 2, a2);
  _mm_storeu_si128(out + 3, a3), _mm_storeu_si128(out + 4, a4), _mm_storeu_si128(out + 5, a5);
  _mm_storeu_si128(out + 6, a6), _mm_storeu_si128(out + 7, a7), _mm_storeu_si128(out + 8, a8);
  _mm_storeu_si128(out + 9, a9);
}
#endif

}  // namespace detail

// Copies the 320 bytes at `from` to `to` in the lanes given (one that can_use); the two rows do
// not overlap.
inline void copy_row_in(RowLanes lanes, std::uint8_t* to, const std::uint8_t* from) {
#if defined(VGA_ROWS_IN_LANES)
  using detail::Row;
  if (lanes == RowLanes::bytes32) [[likely]] {
    VGA_ROW_COPY_ASM(VGA_ROW_IN_32_BYTE_LANES);
    return;
  }
  if (lanes == RowLanes::bytes32_cleared) {
    VGA_ROW_COPY_ASM(VGA_ROW_IN_32_BYTE_LANES "\n\tvzeroupper");
    return;
  }
  detail::copy_10_lanes_of_16(to, from);
  detail::copy_10_lanes_of_16(to + kRowBytes / 2, from + kRowBytes / 2);
#else
  (void)lanes;
  std::memcpy(to, from, kRowBytes);
#endif
}

// Copies the 320 bytes at `from` to `to` in the lanes of this processor; the rows do not overlap.
inline void copy_row(std::uint8_t* to, const std::uint8_t* from) {
  copy_row_in(row_lanes(), to, from);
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

#undef VGA_ROW_IN_32_BYTE_LANES
#undef VGA_ROW_COPY_ASM
