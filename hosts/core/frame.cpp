#include "hosts/core/frame.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KIT_FRAME_X86 1
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "colour/vision.h"
#include "machine/levels.h"

namespace vga {

ColourLut colour_lut(const std::array<RGB_color, 256>& dac, const PixelLayout& layout,
                     Vision vision) {
  const auto pixel = [&layout](Rgb8 c) {
    return layout.opaque | std::uint32_t{c[0]} << layout.red_shift |
           std::uint32_t{c[1]} << layout.green_shift | std::uint32_t{c[2]} << layout.blue_shift;
  };
  ColourLut lut{};
  if (vision == Vision::normal) {
    for (std::size_t i = 0; i < lut.size(); ++i) {
      const RGB_color c = dac[i];
      lut[i] = pixel({dac_to_8bit(c.red), dac_to_8bit(c.green), dac_to_8bit(c.blue)});
    }
    return lut;
  }
  const Matrix3 matrix = vision_matrix(vision);
  for (std::size_t i = 0; i < lut.size(); ++i) {
    const RGB_color c = dac[i];
    lut[i] =
        pixel(seen_srgb8(matrix, {dac_to_8bit(c.red), dac_to_8bit(c.green), dac_to_8bit(c.blue)}));
  }
  return lut;
}

namespace {

void convert_eight_at_a_time(const std::uint8_t* in, std::size_t count, const std::uint32_t* colour,
                             std::uint32_t* out);

// Eight pixels a step: eight independent lookups, the loop's own work paid once for them. The
// table is copied beside a block of output of its own, which is then copied out: where the
// caller's table lies at the same offset in its 4 KiB page as some of the output (a table on
// the stack, the output on the heap), the processor takes each load from the table for one
// that may depend on the store before it, and the lookups took twice as long.
void convert_portable(const std::uint8_t* in, std::size_t count, const std::uint32_t* colour,
                      std::uint32_t* out) {
  constexpr std::size_t kBlock = 512;
  if (count < kBlock) {
    convert_eight_at_a_time(in, count, colour, out);
    return;
  }
  struct {
    std::uint32_t table[256];
    std::uint32_t block[kBlock];
  } local;
  std::memcpy(local.table, colour, sizeof local.table);
  for (std::size_t i = 0; i < count; i += kBlock) {
    const std::size_t n = std::min(kBlock, count - i);
    convert_eight_at_a_time(in + i, n, local.table, local.block);
    std::memcpy(out + i, local.block, n * sizeof *out);
  }
}

void convert_eight_at_a_time(const std::uint8_t* in, std::size_t count, const std::uint32_t* colour,
                             std::uint32_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const std::uint32_t p0 = colour[in[i]];
    const std::uint32_t p1 = colour[in[i + 1]];
    const std::uint32_t p2 = colour[in[i + 2]];
    const std::uint32_t p3 = colour[in[i + 3]];
    const std::uint32_t p4 = colour[in[i + 4]];
    const std::uint32_t p5 = colour[in[i + 5]];
    const std::uint32_t p6 = colour[in[i + 6]];
    const std::uint32_t p7 = colour[in[i + 7]];
    out[i] = p0;
    out[i + 1] = p1;
    out[i + 2] = p2;
    out[i + 3] = p3;
    out[i + 4] = p4;
    out[i + 5] = p5;
    out[i + 6] = p6;
    out[i + 7] = p7;
  }
  for (; i < count; ++i) out[i] = colour[in[i]];
}

#ifdef KIT_FRAME_X86

// A table of pairs: entry i + 256 j is the pixels of indexes i and j side by side, so that four
// lookups make eight pixels. It costs 512 KiB and some 8 us to make, more than a frame's
// conversion by it, so it is made only for a table that comes again: the second call in a row
// through the same table makes it, every call after takes it, and a table that changes every frame
// (a palette that cycles) never does. Kept for the thread, beside the table it was made from.
struct PairTable {
  std::uint32_t colour[256] = {};
  int calls = 0;  // in a row through this table, counted to two
  std::vector<std::uint64_t> pairs;
};

const std::uint64_t* repeated_pairs(const std::uint32_t* colour) {
  thread_local PairTable last;
  if (last.calls == 0 || std::memcmp(last.colour, colour, sizeof last.colour) != 0) {
    std::memcpy(last.colour, colour, sizeof last.colour);
    last.calls = 1;
    return nullptr;
  }
  if (last.calls == 1) {
    last.pairs.resize(std::size_t{1} << 16);
    for (std::size_t high = 0; high < 256; ++high) {
      const std::uint64_t right = std::uint64_t{colour[high]} << 32;
      std::uint64_t* row = &last.pairs[high << 8];
      for (std::size_t low = 0; low < 256; ++low) row[low] = right | colour[low];
    }
    last.calls = 2;
  }
  return last.pairs.data();
}

// Eight pixels a step by four lookups of two. Byte order: the lower index is the lower pixel.
void convert_by_pairs(const std::uint64_t* pairs, const std::uint8_t* in, std::size_t count,
                      const std::uint32_t* colour, std::uint32_t* out) {
  static_assert(std::endian::native == std::endian::little);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, in + i, sizeof eight);
    const std::uint64_t p0 = pairs[eight & 0xFFFF];
    const std::uint64_t p1 = pairs[(eight >> 16) & 0xFFFF];
    const std::uint64_t p2 = pairs[(eight >> 32) & 0xFFFF];
    const std::uint64_t p3 = pairs[eight >> 48];
    std::memcpy(out + i, &p0, sizeof p0);
    std::memcpy(out + i + 2, &p1, sizeof p1);
    std::memcpy(out + i + 4, &p2, sizeof p2);
    std::memcpy(out + i + 6, &p3, sizeof p3);
  }
  for (; i < count; ++i) out[i] = colour[in[i]];
}

// Eight lookups a step into one register, stored at once: one store in place of eight. The
// indexes come in one load of eight. The table is copied onto the stack first, as for the
// plain lookups; the output is written in place, which measured quicker here than a block.
__attribute__((target("avx2"))) void convert_avx2_lookups(const std::uint8_t* in, std::size_t count,
                                                          const std::uint32_t* caller_colour,
                                                          std::uint32_t* out) {
  std::uint32_t colour[256];
  std::memcpy(colour, caller_colour, sizeof colour);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, in + i, sizeof x);
    const auto at = [&](int byte) { return static_cast<int>(colour[(x >> (8 * byte)) & 0xFF]); };
    __m128i low = _mm_cvtsi32_si128(at(0));
    __m128i high = _mm_cvtsi32_si128(at(4));
    low = _mm_insert_epi32(low, at(1), 1);
    high = _mm_insert_epi32(high, at(5), 1);
    low = _mm_insert_epi32(low, at(2), 2);
    high = _mm_insert_epi32(high, at(6), 2);
    low = _mm_insert_epi32(low, at(3), 3);
    high = _mm_insert_epi32(high, at(7), 3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_set_m128i(high, low));
  }
  for (; i < count; ++i) out[i] = colour[in[i]];
}

// Without AVX-512: pairs for a table that came before, else eight lookups by `kNew`.
template <void (*kNew)(const std::uint8_t*, std::size_t, const std::uint32_t*, std::uint32_t*)>
void convert_repeated_or(const std::uint8_t* in, std::size_t count, const std::uint32_t* colour,
                         std::uint32_t* out) {
  if (const std::uint64_t* pairs = repeated_pairs(colour)) {
    convert_by_pairs(pairs, in, count, colour, out);
  } else {
    kNew(in, count, colour, out);
  }
}

// The same for an area: the table is looked at once for all its rows.
template <void (*kNew)(const std::uint8_t*, std::size_t, const std::uint32_t*, std::uint32_t*)>
void convert_area_repeated_or(const std::uint8_t* in, std::size_t width, std::size_t rows,
                              std::size_t in_stride, const std::uint32_t* colour,
                              std::uint32_t* out, std::size_t out_stride) {
  const std::uint64_t* pairs = repeated_pairs(colour);
  for (std::size_t row = 0; row < rows; ++row) {
    if (pairs) {
      convert_by_pairs(pairs, in + row * in_stride, width, colour, out + row * out_stride);
    } else {
      kNew(in + row * in_stride, width, colour, out + row * out_stride);
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 headers make their "undefined" registers as `__m512i __Y = __Y;`, which its
// own -Wuninitialized then reports wherever the address sanitizer keeps those inlined calls
// apart: a warning about the header's idiom, not about this file's values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The table as four tables of bytes, one for each byte of the pixel, each in four registers
// of 64 entries: byte lookups of 64 pixels at once, without a gather. Two 128-entry lookups
// give each byte, the index's top bit choosing between them; the four bytes of 64 pixels are
// then interleaved into 64 words.
struct ByteTables {
  __m512i table[4][4];
  bool top_constant;  // the top byte the same in every entry (the alpha of opaque pixels)
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) ByteTables byte_tables(
    const std::uint32_t* colour) {
  alignas(64) std::uint8_t planes[4][256];
  for (int entry = 0; entry < 256; entry += 16) {
    const __m512i words = _mm512_loadu_si512(colour + entry);
    for (int plane = 0; plane < 4; ++plane) {
      const __m512i shifted = _mm512_srli_epi32(words, unsigned(8 * plane));
      _mm_store_si128(reinterpret_cast<__m128i*>(&planes[plane][entry]),
                      _mm512_cvtepi32_epi8(shifted));
    }
  }
  ByteTables tables;
  std::uint32_t top_differs = 0;  // the bits of the top byte where an entry differs from the first
  for (int entry = 1; entry < 256; ++entry) top_differs |= colour[entry] ^ colour[0];
  tables.top_constant = (top_differs >> 24) == 0;
  for (int plane = 0; plane < 4; ++plane) {
    for (int quarter = 0; quarter < 4; ++quarter) {
      tables.table[plane][quarter] = _mm512_load_si512(&planes[plane][64 * quarter]);
    }
  }
  return tables;
}

// 64 indexes into 64 pixels, in order in four registers of sixteen.
struct SixtyFour {
  __m512i v[4];
};
template <bool kTopConstant>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline SixtyFour pixels_of(
    const ByteTables& tables, __m512i index) {
  const auto& table = tables.table;
  const __mmask64 upper = _mm512_movepi8_mask(index);
  __m512i byte[4];
  for (int plane = 0; plane < (kTopConstant ? 3 : 4); ++plane) {
    const __m512i low = _mm512_permutex2var_epi8(table[plane][0], index, table[plane][1]);
    const __m512i high = _mm512_permutex2var_epi8(table[plane][2], index, table[plane][3]);
    byte[plane] = _mm512_mask_blend_epi8(upper, low, high);
  }
  if constexpr (kTopConstant) byte[3] = table[3][0];
  // Within each 128-bit lane: pixels 0-3, 4-7, 8-11, 12-15 of the lane's sixteen.
  const __m512i low01 = _mm512_unpacklo_epi8(byte[0], byte[1]);
  const __m512i high01 = _mm512_unpackhi_epi8(byte[0], byte[1]);
  const __m512i low23 = _mm512_unpacklo_epi8(byte[2], byte[3]);
  const __m512i high23 = _mm512_unpackhi_epi8(byte[2], byte[3]);
  const __m512i q0 = _mm512_unpacklo_epi16(low01, low23);
  const __m512i q1 = _mm512_unpackhi_epi16(low01, low23);
  const __m512i q2 = _mm512_unpacklo_epi16(high01, high23);
  const __m512i q3 = _mm512_unpackhi_epi16(high01, high23);
  // A transpose of the lanes puts the sixteen pixels of each lane in one register, in order.
  const __m512i t0 = _mm512_shuffle_i64x2(q0, q1, 0x44);
  const __m512i t1 = _mm512_shuffle_i64x2(q2, q3, 0x44);
  const __m512i t2 = _mm512_shuffle_i64x2(q0, q1, 0xEE);
  const __m512i t3 = _mm512_shuffle_i64x2(q2, q3, 0xEE);
  return {{_mm512_shuffle_i64x2(t0, t1, 0x88), _mm512_shuffle_i64x2(t0, t1, 0xDD),
           _mm512_shuffle_i64x2(t2, t3, 0x88), _mm512_shuffle_i64x2(t2, t3, 0xDD)}};
}

// With `kTopConstant` the top byte of every pixel is the table's one top byte: three lookups
// a step instead of four. The last step of fewer than 64 reads and writes only its own pixels
// (masked), so that a narrow area, the panel's boxes of 41, takes the lanes too.
template <bool kTopConstant>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_by_tables_with(
    const ByteTables& tables, const std::uint8_t* in, std::size_t count,
    std::uint32_t* __restrict out) {
  // The output is no table's (restrict), so the tables stay in registers across its stores.
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const SixtyFour pixels = pixels_of<kTopConstant>(tables, _mm512_loadu_si512(in + i));
    _mm512_storeu_si512(out + i, pixels.v[0]);
    _mm512_storeu_si512(out + i + 16, pixels.v[1]);
    _mm512_storeu_si512(out + i + 32, pixels.v[2]);
    _mm512_storeu_si512(out + i + 48, pixels.v[3]);
  }
  const std::size_t left = count - i;
  if (left == 0) return;
  const __mmask64 read = (std::uint64_t{1} << left) - 1;
  const auto pixels = pixels_of<kTopConstant>(tables, _mm512_maskz_loadu_epi8(read, in + i));
  const auto written = [left](std::size_t from) {
    return static_cast<__mmask16>(
        left <= from ? 0 : (1u << std::min<std::size_t>(16, left - from)) - 1);
  };
  _mm512_mask_storeu_epi32(out + i, written(0), pixels.v[0]);
  _mm512_mask_storeu_epi32(out + i + 16, written(16), pixels.v[1]);
  _mm512_mask_storeu_epi32(out + i + 32, written(32), pixels.v[2]);
  _mm512_mask_storeu_epi32(out + i + 48, written(48), pixels.v[3]);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_by_tables(
    const ByteTables& tables, const std::uint8_t* in, std::size_t count, std::uint32_t* out) {
  if (tables.top_constant) {
    convert_by_tables_with<true>(tables, in, count, out);
  } else {
    convert_by_tables_with<false>(tables, in, count, out);
  }
}

// A picture shown at a fraction of its size converts a row at a time through one table, the
// panel's frame goes through two in turn, each frame: the tables of the last two are kept for
// the thread, and a table is compared with theirs (1 KiB) in place of made again.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) const ByteTables& kept_byte_tables(
    const std::uint32_t* colour) {
  struct Made {
    std::uint32_t colour[256];
    ByteTables tables;
    bool made = false;
  };
  thread_local Made last[2];
  thread_local int older = 0;
  for (const Made& kept : last) {
    if (kept.made && std::memcmp(kept.colour, colour, sizeof kept.colour) == 0) {
      return kept.tables;
    }
  }
  Made& made = last[older];
  older = 1 - older;
  std::memcpy(made.colour, colour, sizeof made.colour);
  made.tables = byte_tables(colour);
  made.made = true;
  return made.tables;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_avx512(
    const std::uint8_t* in, std::size_t count, const std::uint32_t* colour, std::uint32_t* out) {
  // Fewer pixels than a step: the tables would be made for nothing.
  if (count < 64) {
    convert_portable(in, count, colour, out);
    return;
  }
  convert_by_tables(kept_byte_tables(colour), in, count, out);
}

// The byte tables are made once for all the rows: for a narrow area they would cost as much as
// the row itself.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_area_avx512(
    const std::uint8_t* in, std::size_t width, std::size_t rows, std::size_t in_stride,
    const std::uint32_t* colour, std::uint32_t* out, std::size_t out_stride) {
  const ByteTables& tables = kept_byte_tables(colour);
  for (std::size_t row = 0; row < rows; ++row) {
    convert_by_tables(tables, in + row * in_stride, width, out + row * out_stride);
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

using Conversion = void (*)(const std::uint8_t*, std::size_t, const std::uint32_t*, std::uint32_t*);

Conversion conversion_for(ConversionLanes lanes) {
  switch (lanes) {
#ifdef KIT_FRAME_X86
    case ConversionLanes::avx512:
      return convert_avx512;
    case ConversionLanes::avx2:
      return convert_repeated_or<convert_avx2_lookups>;
    default:
      return convert_repeated_or<convert_portable>;
#else
    default:
      return convert_portable;
#endif
  }
}

// Asked once: a test of the processor between two frames would cost more than it saves.
const Conversion chosen_conversion = conversion_for(best_conversion_lanes());

using AreaConversion = void (*)(const std::uint8_t*, std::size_t, std::size_t, std::size_t,
                                const std::uint32_t*, std::uint32_t*, std::size_t);

#ifndef KIT_FRAME_X86
void convert_area_rows(const std::uint8_t* in, std::size_t width, std::size_t rows,
                       std::size_t in_stride, const std::uint32_t* colour, std::uint32_t* out,
                       std::size_t out_stride) {
  for (std::size_t row = 0; row < rows; ++row) {
    convert_portable(in + row * in_stride, width, colour, out + row * out_stride);
  }
}
#endif

AreaConversion area_conversion_for(ConversionLanes lanes) {
  switch (lanes) {
#ifdef KIT_FRAME_X86
    case ConversionLanes::avx512:
      return convert_area_avx512;
    case ConversionLanes::avx2:
      return convert_area_repeated_or<convert_avx2_lookups>;
    default:
      return convert_area_repeated_or<convert_portable>;
#else
    default:
      return convert_area_rows;
#endif
  }
}

const AreaConversion chosen_area_conversion = area_conversion_for(best_conversion_lanes());

}  // namespace

bool has_conversion_lanes(ConversionLanes lanes) {
#ifdef KIT_FRAME_X86
  switch (lanes) {
    case ConversionLanes::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vbmi");
    case ConversionLanes::avx2:
      return __builtin_cpu_supports("avx2");
    default:
      return true;
  }
#else
  return lanes == ConversionLanes::portable;
#endif
}

// The byte lookups in registers where the processor has them; else the lookups into AVX2
// registers, the pairs for a table that comes again.
ConversionLanes best_conversion_lanes() {
  if (has_conversion_lanes(ConversionLanes::avx512)) return ConversionLanes::avx512;
  if (has_conversion_lanes(ConversionLanes::avx2)) return ConversionLanes::avx2;
  return ConversionLanes::portable;
}

void convert_pixels(std::span<const std::uint8_t> pixels, const ColourLut& lut,
                    std::uint32_t* out) {
  chosen_conversion(pixels.data(), pixels.size(), lut.data(), out);
}

void convert_area(std::span<const std::uint8_t> pixels, std::size_t width, std::size_t rows,
                  std::size_t stride, const ColourLut& lut, std::uint32_t* out) {
  convert_rows(pixels, width, rows, stride, lut, out, stride);
}

void convert_rows(std::span<const std::uint8_t> pixels, std::size_t width, std::size_t rows,
                  std::size_t in_stride, const ColourLut& lut, std::uint32_t* out,
                  std::size_t out_stride) {
  if (width == 0 || rows == 0 || pixels.size() < (rows - 1) * in_stride + width) return;
  chosen_area_conversion(pixels.data(), width, rows, in_stride, lut.data(), out, out_stride);
}

void convert_pixels_with(ConversionLanes lanes, std::span<const std::uint8_t> pixels,
                         const ColourLut& lut, std::uint32_t* out) {
  conversion_for(lanes)(pixels.data(), pixels.size(), lut.data(), out);
}

}  // namespace vga
