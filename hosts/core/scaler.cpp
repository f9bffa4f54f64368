#include "hosts/core/scaler.h"

#include <algorithm>
#include <cstring>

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

// Byte by byte in blocks held in locals, which the compiler turns into vector code.
void mix_rows(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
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
    for (std::size_t x = 0; x < column_taps_.size(); ++x) {
      const Tap& t = column_taps_[x];
      out[x] = t.weight_b == 0 ? row_pixels_[t.a]
                               : mix_pixels(row_pixels_[t.a], row_pixels_[t.b], t.weight_b);
    }
  }
  stretched_row_[slot] = row;
  return stretched_[slot].data();
}

}  // namespace vga
