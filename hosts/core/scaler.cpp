#include "hosts/core/scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KIT_SCALER_X86 1
#endif

namespace vga {

std::uint32_t mix_pixels(std::uint32_t p, std::uint32_t q, std::uint32_t weight_q) {
  const std::uint32_t weight_p = 256 - weight_q;
  const std::uint32_t even =
      (((p & 0x00FF00FFu) * weight_p + (q & 0x00FF00FFu) * weight_q + 0x00800080u) >> 8) &
      0x00FF00FFu;
  const std::uint32_t odd =
      (((p >> 8) & 0x00FF00FFu) * weight_p + ((q >> 8) & 0x00FF00FFu) * weight_q + 0x00800080u) &
      0xFF00FF00u;
  return even | odd;
}

namespace {

// Byte by byte in blocks held in locals, which the compiler turns into vector code.
void mix_rows_portable(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
                       std::size_t pixels, std::uint32_t weight_lower) {
  constexpr std::size_t kBlock = 16;
  const auto wq = static_cast<std::uint16_t>(weight_lower);
  const auto wp = static_cast<std::uint16_t>(256 - weight_lower);
  const std::size_t bytes = pixels * 4;
  auto* o = reinterpret_cast<unsigned char*>(out);
  const auto* p = reinterpret_cast<const unsigned char*>(upper);
  const auto* q = reinterpret_cast<const unsigned char*>(lower);
  std::size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) {
    std::array<unsigned char, kBlock> a, b, r;
    std::memcpy(a.data(), p + i, kBlock);
    std::memcpy(b.data(), q + i, kBlock);
    for (std::size_t k = 0; k < kBlock; ++k) {
      r[k] =
          static_cast<unsigned char>(static_cast<std::uint16_t>(a[k] * wp + b[k] * wq + 128) >> 8);
    }
    std::memcpy(o + i, r.data(), kBlock);
  }
  for (; i < bytes; ++i) {
    o[i] = static_cast<unsigned char>(static_cast<std::uint16_t>(p[i] * wp + q[i] * wq + 128) >> 8);
  }
}

#ifdef KIT_SCALER_X86
// The mix of mix_pixels in 16-bit lanes, sixteen pixels (AVX-512) or eight (AVX2) at a time:
// pixels p and q, each lane's weights wp and wq (adding up to 256) in both halves of its 32
// bits, so that the even and the odd channels are mixed apart. No lane overflows: a channel
// times its weight plus the other's is at most 255 x 256, plus the 128 that rounds.
__attribute__((target("avx512f,avx512bw"))) inline __m512i mix_lanes(__m512i vp, __m512i vq,
                                                                     __m512i wp, __m512i wq) {
  const __m512i even_mask = _mm512_set1_epi32(0x00FF00FF);
  const __m512i odd_mask = _mm512_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m512i half = _mm512_set1_epi16(128);
  const __m512i even = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(vp, even_mask), wp),
                                        _mm512_mullo_epi16(_mm512_and_si512(vq, even_mask), wq)),
                       half),
      8);
  const __m512i odd = _mm512_and_si512(
      _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(vp, 8), wp),
                                        _mm512_mullo_epi16(_mm512_srli_epi16(vq, 8), wq)),
                       half),
      odd_mask);
  return _mm512_or_si512(even, odd);
}

__attribute__((target("avx2"))) inline __m256i mix_lanes(__m256i vp, __m256i vq, __m256i wp,
                                                         __m256i wq) {
  const __m256i even_mask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i odd_mask = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i even = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(vp, even_mask), wp),
                                        _mm256_mullo_epi16(_mm256_and_si256(vq, even_mask), wq)),
                       half),
      8);
  const __m256i odd = _mm256_and_si256(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(vp, 8), wp),
                                        _mm256_mullo_epi16(_mm256_srli_epi16(vq, 8), wq)),
                       half),
      odd_mask);
  return _mm256_or_si256(even, odd);
}
#endif

#ifdef KIT_SCALER_X86
// Rows mixed as the taps are, one weight for every pixel: sixteen pixels a step (AVX-512) or
// eight (AVX2), the pixels past the last step byte by byte.
__attribute__((target("avx512f,avx512bw"))) void mix_rows_avx512(std::uint32_t* out,
                                                                 const std::uint32_t* upper,
                                                                 const std::uint32_t* lower,
                                                                 std::size_t pixels,
                                                                 std::uint32_t weight_lower) {
  const __m512i wq = _mm512_set1_epi16(static_cast<short>(weight_lower));
  const __m512i wp = _mm512_set1_epi16(static_cast<short>(256 - weight_lower));
  std::size_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    const __m512i vp = _mm512_loadu_si512(upper + x);
    const __m512i vq = _mm512_loadu_si512(lower + x);
    _mm512_storeu_si512(out + x, mix_lanes(vp, vq, wp, wq));
  }
  mix_rows_portable(out + x, upper + x, lower + x, pixels - x, weight_lower);
}

__attribute__((target("avx2"))) void mix_rows_avx2(std::uint32_t* out, const std::uint32_t* upper,
                                                   const std::uint32_t* lower, std::size_t pixels,
                                                   std::uint32_t weight_lower) {
  const __m256i wq = _mm256_set1_epi16(static_cast<short>(weight_lower));
  const __m256i wp = _mm256_set1_epi16(static_cast<short>(256 - weight_lower));
  std::size_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    const __m256i vp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
    const __m256i vq = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mix_lanes(vp, vq, wp, wq));
  }
  mix_rows_portable(out + x, upper + x, lower + x, pixels - x, weight_lower);
}
#endif

#ifdef KIT_SCALER_X86
// Taps in blocks: the two pixels of each taken one by one into the block (a gather is no
// quicker here), then mixed eight at a time by mix_lanes. The block is long enough that its
// stores are done before the vector loads read them: eight stores read back at once as one load
// wait for all of them.
__attribute__((target("avx2"))) void mix_taps_avx2(const std::uint32_t* row,
                                                   std::span<const Tap> taps, std::uint32_t* out) {
  constexpr std::size_t kBlock = 128;
  const __m256i whole = _mm256_set1_epi16(256);
  alignas(32) std::uint32_t p[kBlock], q[kBlock], w[kBlock];
  std::size_t x = 0;
  for (; x + kBlock <= taps.size(); x += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      const Tap& t = taps[x + k];
      p[k] = row[t.a];
      q[k] = row[t.b];
      w[k] = t.weight_b * 0x00010001u;
    }
    for (std::size_t k = 0; k < kBlock; k += 8) {
      const __m256i wq = _mm256_load_si256(reinterpret_cast<const __m256i*>(w + k));
      const __m256i wp = _mm256_sub_epi16(whole, wq);
      const __m256i vp = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + k));
      const __m256i vq = _mm256_load_si256(reinterpret_cast<const __m256i*>(q + k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + k), mix_lanes(vp, vq, wp, wq));
    }
  }
  for (; x < taps.size(); ++x) {
    out[x] = mix_pixels(row[taps[x].a], row[taps[x].b], taps[x].weight_b);
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Sixteen taps a step where they fall within 32 pixels of the row, as they do wherever the
// picture is shown at less than twice its size: both pixels of each picked from two registers
// of the row by a permute, no load of their own; the mix as above, sixteen at a time. A step
// whose taps spread wider, or whose 32 pixels run past the row, is mixed one tap at a time.
__attribute__((target("avx512f,avx512bw"))) void mix_taps_avx512(std::span<const std::uint32_t> row,
                                                                 std::span<const Tap> taps,
                                                                 std::uint32_t* out) {
  const __m512i low_half = _mm512_set1_epi32(0xFFFF);
  const __m512i whole = _mm512_set1_epi16(256);
  std::size_t x = 0;
  for (; x + 16 <= taps.size(); x += 16) {
    const std::size_t base = taps[x].a;
    const auto mix_one_by_one = [&] {
      for (std::size_t k = x; k < x + 16; ++k) {
        out[k] = mix_pixels(row[taps[k].a], row[taps[k].b], taps[k].weight_b);
      }
    };
    if (base + 32 > row.size()) {
      mix_one_by_one();
      continue;
    }
    // Sixteen taps of eight bytes: a and b in the low word of each, the weight in the high.
    const __m512i t0 = _mm512_loadu_si512(&taps[x]);
    const __m512i t1 = _mm512_loadu_si512(&taps[x + 8]);
    const __m512i pairs = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi64_epi32(t0)),
                                             _mm512_cvtepi64_epi32(t1), 1);
    const __m512i weights =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi64_epi32(_mm512_srli_epi64(t0, 32))),
                           _mm512_cvtepi64_epi32(_mm512_srli_epi64(t1, 32)), 1);
    const __m512i offset = _mm512_set1_epi32(static_cast<int>(base));
    const __m512i ia = _mm512_sub_epi32(_mm512_and_si512(pairs, low_half), offset);
    const __m512i ib = _mm512_sub_epi32(_mm512_srli_epi32(pairs, 16), offset);
    const __m512i span = _mm512_set1_epi32(32);  // below the first, a pixel wraps round: above
    if ((_mm512_cmplt_epu32_mask(ia, span) & _mm512_cmplt_epu32_mask(ib, span)) != 0xFFFF) {
      mix_one_by_one();
      continue;
    }
    const __m512i w0 = _mm512_loadu_si512(row.data() + base);
    const __m512i w1 = _mm512_loadu_si512(row.data() + base + 16);
    const __m512i vp = _mm512_permutex2var_epi32(w0, ia, w1);
    const __m512i vq = _mm512_permutex2var_epi32(w0, ib, w1);
    const __m512i wq = _mm512_or_si512(weights, _mm512_slli_epi32(weights, 16));
    const __m512i wp = _mm512_sub_epi16(whole, wq);
    _mm512_storeu_si512(out + x, mix_lanes(vp, vq, wp, wq));
  }
  for (; x < taps.size(); ++x) {
    out[x] = mix_pixels(row[taps[x].a], row[taps[x].b], taps[x].weight_b);
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The widest lanes the processor has, asked once: the AVX-512 of the frame's conversion needs
// more than the mixes do, so any processor that has it has theirs.
ConversionLanes widest_mix_lanes() {
  static const ConversionLanes lanes =
      has_conversion_lanes(ConversionLanes::avx512) ? ConversionLanes::avx512
      : has_conversion_lanes(ConversionLanes::avx2) ? ConversionLanes::avx2
                                                    : ConversionLanes::portable;
  return lanes;
}

}  // namespace

void mix_rows_with([[maybe_unused]] ConversionLanes lanes, std::uint32_t* out,
                   const std::uint32_t* upper, const std::uint32_t* lower, std::size_t pixels,
                   std::uint32_t weight_lower) {
#ifdef KIT_SCALER_X86
  if (lanes == ConversionLanes::avx512) {
    mix_rows_avx512(out, upper, lower, pixels, weight_lower);
    return;
  }
  if (lanes == ConversionLanes::avx2) {
    mix_rows_avx2(out, upper, lower, pixels, weight_lower);
    return;
  }
#endif
  mix_rows_portable(out, upper, lower, pixels, weight_lower);
}

void mix_rows(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
              std::size_t pixels, std::uint32_t weight_lower) {
  mix_rows_with(widest_mix_lanes(), out, upper, lower, pixels, weight_lower);
}

void mix_taps_with([[maybe_unused]] ConversionLanes lanes, std::span<const std::uint32_t> row,
                   std::span<const Tap> taps, std::uint32_t* out) {
#ifdef KIT_SCALER_X86
  if (lanes == ConversionLanes::avx512) {
    mix_taps_avx512(row, taps, out);
    return;
  }
  if (lanes == ConversionLanes::avx2) {
    mix_taps_avx2(row.data(), taps, out);
    return;
  }
#endif
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const Tap& t = taps[x];
    out[x] = t.weight_b == 0 ? row[t.a] : mix_pixels(row[t.a], row[t.b], t.weight_b);
  }
}

void mix_taps(std::span<const std::uint32_t> row, std::span<const Tap> taps, std::uint32_t* out) {
  mix_taps_with(widest_mix_lanes(), row, taps, out);
}

void fill_margin(std::uint8_t* pixels, std::ptrdiff_t pitch, int w, int h, const Rect& inside,
                 std::uint32_t margin) {
  const int top = std::clamp(inside.y, 0, h), bottom = std::clamp(inside.y + inside.h, top, h);
  const int left = std::clamp(inside.x, 0, w), right = std::clamp(inside.x + inside.w, left, w);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
    if (y < top || y >= bottom || left == right) {
      std::fill_n(row, w, margin);
    } else {
      std::fill(row, row + left, margin);
      std::fill(row + right, row + w, margin);
    }
  }
}

void convert_row_times(const std::uint8_t* row, std::size_t width, const ColourLut& lut, int times,
                       std::uint32_t* out) {
  if (times == 1) {
    convert_pixels({row, width}, lut, out);
    return;
  }
  const auto n = static_cast<std::size_t>(times);
  for (std::size_t x = 0; x < width; ++x, out += n) std::fill_n(out, n, lut[row[x]]);
}

bool whole_taps(const std::vector<Tap>& taps, int width, int times) {
  if (taps.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(times)) {
    return false;
  }
  for (std::size_t x = 0; x < taps.size(); ++x) {
    if (taps[x].weight_b != 0 || taps[x].a != x / static_cast<std::size_t>(times)) return false;
  }
  return true;
}

namespace {

// Each pixel of a screen row `kTimes` over.
template <int kTimes>
void replicate_by(const std::uint32_t* in, std::uint32_t* out) {
  for (int x = 0; x < kScreenWidth; ++x, out += kTimes) {
    for (int k = 0; k < kTimes; ++k) out[k] = in[x];
  }
}

// The same for any factor, the usual ones with their inner loop unrolled.
void replicate(const std::uint32_t* in, std::uint32_t* out, int times) {
  switch (times) {
    case 1:
      std::memcpy(out, in, kScreenWidth * sizeof *in);
      break;
    case 2:
      replicate_by<2>(in, out);
      break;
    case 3:
      replicate_by<3>(in, out);
      break;
    case 4:
      replicate_by<4>(in, out);
      break;
    case 5:
      replicate_by<5>(in, out);
      break;
    case 6:
      replicate_by<6>(in, out);
      break;
    default:
      for (int x = 0; x < kScreenWidth; ++x) out = std::fill_n(out, times, in[x]);
      break;
  }
}

}  // namespace

bool Scaler::draw(const ShownFrame& frame, const Layout& layout, std::uint8_t* pixels,
                  std::ptrdiff_t pitch, int w, int h) {
  const bool whole = frame.whole || !(layout == layout_);
  if (!(layout == layout_)) {
    column_taps_ = taps_for(layout.picture.w, kScreenWidth, layout.sharp_x);
    row_taps_ = taps_for(layout.picture.h, kScreenHeight, layout.sharp_y);
    for (auto& row : stretched_) row.assign(static_cast<std::size_t>(layout.picture.w), 0);
    layout_ = layout;
  }
  if (whole) {
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
      std::fill_n(row, w, frame.layout.opaque);
    }
  }
  const Rect& p = layout_.picture;
  const auto width = static_cast<std::size_t>(p.w);
  std::uint8_t* origin = pixels + static_cast<std::ptrdiff_t>(p.y) * pitch + p.x * 4;
  stretched_row_[0] = stretched_row_[1] = -1;
  const std::uint32_t* previous = nullptr;
  for (int y = 0; y < p.h; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(origin + static_cast<std::ptrdiff_t>(y) * pitch);
    const Tap& t = row_taps_[static_cast<std::size_t>(y)];
    if (previous && y > 0 && t == row_taps_[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, previous, width * 4);
    } else if (t.weight_b == 0) {
      std::memcpy(out, stretched(frame, t.a, -1), width * 4);
    } else {
      const std::uint32_t* upper = stretched(frame, t.a, -1);
      mix_rows(out, upper, stretched(frame, t.b, t.a), width, t.weight_b);
    }
    previous = out;
  }
  return whole;
}

// Screen row `row` as shown, stretched across the picture's width; keeps the last two, and
// never drops the one that `keep` names.
const std::uint32_t* Scaler::stretched(const ShownFrame& frame, int row, int keep) {
  for (int slot = 0; slot < 2; ++slot) {
    if (stretched_row_[slot] == row) return stretched_[slot].data();
  }
  int slot = stretched_row_[0] == keep ? 1 : 0;
  if (stretched_row_[0] != keep && stretched_row_[1] != keep &&
      stretched_row_[1] < stretched_row_[0]) {
    slot = 1;
  }
  std::uint32_t* out = stretched_[slot].data();
  frame.row(row, row_pixels_.data());
  if (column_taps_.size() == static_cast<std::size_t>(kScreenWidth * layout_.sharp_x)) {
    replicate(row_pixels_.data(), out, layout_.sharp_x);
  } else {
    mix_taps(row_pixels_, column_taps_, out);
  }
  stretched_row_[slot] = row;
  return stretched_[slot].data();
}

}  // namespace vga
