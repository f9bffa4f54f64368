#include "hosts/core/crt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The passes over the frame are loops of arithmetic that the compiler makes vector code of:
// twice as wide where the processor has AVX2, chosen when the program starts.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#include <immintrin.h>
#define KIT_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#define KIT_WIDER_VECTORS_X86 1
#else
#define KIT_WIDER_VECTORS
#endif

namespace vga {
namespace {

// Points of the beam's spread across a screen pixel, 4 (one an output pixel at four times) or 2;
// never one in a pixel's middle, which would take light from both sides.
constexpr int kMostSamples = 4;
constexpr int kGlowWeightSum = (kCrtGlowRadius + 1) * (kCrtGlowRadius + 1);

// An 8-bit level as the tube's light, to the power 2 / kDisplayGamma.
const std::array<float, 256>& light_of_level() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double light = std::pow(static_cast<double>(i) / 255.0, kCrtGamma);
      t[i] = static_cast<float>(std::pow(light, 2.0 / kDisplayGamma));
    }
    return t;
  }();
  return table;
}

double normal_cdf(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Multiplies the four 8-bit channels of `p` by factor / 128 (factor 0..128).
constexpr std::uint32_t dim(std::uint32_t p, std::uint32_t factor) {
  const std::uint32_t even = ((p & 0x00FF00FFu) * factor >> 7) & 0x00FF00FFu;
  const std::uint32_t odd = (((p >> 8) & 0x00FF00FFu) * factor << 1) & 0xFF00FF00u;
  return even | odd;
}

#if defined(KIT_WIDER_VECTORS_X86)
// Eight pixels a step, each pixel's factor in both 16-bit halves of its 32 bits so that the even
// and the odd channels are multiplied in 16-bit lanes apart: the compiler's own vector code
// would multiply in 32 bits, at several times the cost.
__attribute__((target("avx2"))) void dim_span_avx2(const std::uint32_t* in,
                                                   const std::uint8_t* factor, std::uint32_t opaque,
                                                   std::uint32_t* out, int count) {
  const __m256i even_mask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i odd_mask = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m256i opaque8 = _mm256_set1_epi32(static_cast<int>(opaque));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    long long eight = 0;
    std::memcpy(&eight, factor + x, sizeof eight);
    const __m256i f32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(eight));
    const __m256i f = _mm256_or_si256(f32, _mm256_slli_epi32(f32, 16));
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i even =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, even_mask), f), 7);
    const __m256i odd = _mm256_and_si256(
        _mm256_slli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 8), f), 1), odd_mask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_or_si256(_mm256_or_si256(even, odd), opaque8));
  }
  for (; x < count; ++x) out[x] = dim(in[x], factor[x]) | opaque;
}
#endif

// Output pixels from a scanline's pixels, each dimmed by its factor in 128ths (0..128).
void dim_span(const std::uint32_t* in, const std::uint8_t* factor, std::uint32_t opaque,
              std::uint32_t* out, int count) {
#if defined(KIT_WIDER_VECTORS_X86)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    dim_span_avx2(in, factor, opaque, out, count);
    return;
  }
#endif
  for (int x = 0; x < count; ++x) out[x] = dim(in[x], factor[x]) | opaque;
}

// The picture's proportions through the curve: a^2 and the two normalisers.
struct Curve {
  double a2, r2_x, r2_y, norm_x, norm_y;
  explicit Curve(const Rect& p)
      : a2(static_cast<double>(p.w) * p.w / (static_cast<double>(p.h) * p.h)),
        r2_x(a2 / (a2 + 1.0)),
        r2_y(1.0 / (a2 + 1.0)),
        norm_x(1.0 + kCrtCurve * r2_x),
        norm_y(1.0 + kCrtCurve * r2_y) {}
  double bulge(double nx, double ny) const {
    return 1.0 + kCrtCurve * (r2_x * nx * nx + r2_y * ny * ny);
  }
};

// The two below through a curve made once for the picture, so that the tables of a layout and
// the mouse go through the same arithmetic.
ScreenPoint screen_point(const Curve& curve, const Rect& p, double output_x, double output_y) {
  const double nx = 2.0 * (output_x - p.x) / p.w - 1.0;
  const double ny = 2.0 * (output_y - p.y) / p.h - 1.0;
  const double bulge = curve.bulge(nx, ny);
  const double u = nx * bulge / curve.norm_x;
  const double v = ny * bulge / curve.norm_y;
  return {kScreenWidth / 2.0 * (u + 1.0), kScreenHeight / 2.0 * (v + 1.0)};
}

double scan_x(const Curve& curve, const Rect& p, double output_x, int row) {
  const double nx = 2.0 * (output_x - p.x) / p.w - 1.0;
  const double v = (row + 0.5) / (kScreenHeight / 2.0) - 1.0;
  // v = ny bulge(nx, ny) / norm_y rises steadily with ny: Newton's steps from ny = v.
  double ny = v;
  for (int step = 0; step < 8; ++step) {
    const double f = ny * curve.bulge(nx, ny) / curve.norm_y - v;
    const double slope =
        (curve.bulge(nx, ny) + 2.0 * kCrtCurve * curve.r2_y * ny * ny) / curve.norm_y;
    const double next = ny - f / slope;
    if (next == ny) break;
    ny = next;
  }
  const double u = nx * curve.bulge(nx, ny) / curve.norm_x;
  return kScreenWidth / 2.0 * (u + 1.0);
}

}  // namespace

ScreenPoint crt_screen_point(const Layout& layout, double output_x, double output_y) {
  return screen_point(Curve(layout.picture), layout.picture, output_x, output_y);
}

double crt_scan_x(const Layout& layout, double output_x, int row) {
  return scan_x(Curve(layout.picture), layout.picture, output_x, row);
}

DriverPoint crt_driver_point(const Layout& layout, int window_x, int window_y, int window_w,
                             int window_h, int output_w, int output_h) {
  const double ox = std::floor((window_x + 0.5) * output_w / window_w);
  const double oy = std::floor((window_y + 0.5) * output_h / window_h);
  const ScreenPoint s = crt_screen_point(layout, ox + 0.5, oy + 0.5);
  const int row = std::clamp(static_cast<int>(std::floor(s.y)), 0, kScreenHeight - 1);
  const int x = static_cast<int>(std::floor(crt_scan_x(layout, ox + 0.5, row) * 2.0));
  return {std::clamp(x, 0, kDriverWidth - 1), row};
}

void CrtLook::build(const Layout& layout) {
  layout_ = layout;
  const Rect& p = layout.picture;
  sub_ = layout.sharp_x >= kMostSamples ? kMostSamples : 2;
  const auto width = static_cast<std::size_t>(p.w);
  const Curve curve(p);

  // The beam across a pixel: each of its samples takes the light of its own pixel and of the
  // one beside it on its side through a Gaussian blur of a box (the pixel on the far side
  // would give it less than 2%), made whole again; and the glow between the middles of the two
  // pixels, in a straight line, with the glow's share.
  sample_weights_.assign(static_cast<std::size_t>(sub_), {});
  for (int k = 0; k < sub_; ++k) {
    const double t = (k + 0.5) / sub_;
    SampleWeights& w = sample_weights_[static_cast<std::size_t>(k)];
    w.first = t < 0.5 ? -1 : 0;
    std::array<double, 2> raw{};
    for (int j = 0; j < 2; ++j) {
      const int left = w.first + j;  // the pixel's left edge, relative to the sample's pixel
      raw[static_cast<std::size_t>(j)] =
          normal_cdf((left + 1 - t) / kCrtBeamWidth) - normal_cdf((left - t) / kCrtBeamWidth);
    }
    const double sum = raw[0] + raw[1];
    const double beside = std::abs(t - 0.5);
    const std::size_t own = t < 0.5 ? 1 : 0;
    for (std::size_t j = 0; j < 2; ++j) {
      w.spread[j] = static_cast<float>((1.0 - kCrtGlow) * raw[j] / sum);
      w.glow[j] = static_cast<float>(kCrtGlow * (j == own ? 1.0 - beside : beside));
    }
  }
  for (int j = -kCrtGlowRadius; j <= kCrtGlowRadius; ++j) {
    glow_weights_[static_cast<std::size_t>(j + kCrtGlowRadius)] =
        static_cast<float>(static_cast<double>(kCrtGlowRadius + 1 - std::abs(j)) / kGlowWeightSum);
  }

  // Along each screen row, at every output column, the sample its scanline shows there.
  const int columns = kScreenWidth * sub_;
  std::vector<double> xs(width * kScreenHeight);
  scan_sample_.assign(width * kScreenHeight, 0);
  for (int row = 0; row < kScreenHeight; ++row) {
    for (int ox = 0; ox < p.w; ++ox) {
      const std::size_t i = static_cast<std::size_t>(row) * width + static_cast<std::size_t>(ox);
      xs[i] = scan_x(curve, p, p.x + ox + 0.5, row);
      const int column = std::clamp(static_cast<int>(std::floor(xs[i] * sub_)), 0, columns - 1);
      scan_sample_[i] = static_cast<std::uint16_t>(column % sub_ * kScreenWidth + column / sub_);
    }
  }

  // Each output pixel: the row it shows, in runs along the output row, and its brightness: the
  // light's factor through the display's gamma, a factor on the display's levels. The scanline
  // and the vignette from tables of their fine steps.
  const double row_px = static_cast<double>(p.h) / kScreenHeight;
  const double strength =
      std::clamp((row_px - kCrtScanNone) / (kCrtScanFull - kCrtScanNone), 0.0, 1.0);
  const double two_sigma2 = 0.25 / -std::log(kCrtScanFloor);
  constexpr int kSteps = 1024;
  std::vector<double> scan_level(kSteps + 1);  // |d| over 0..0.5
  std::vector<double> edge_level(kSteps + 1);  // |u| or |v| over 0..1
  for (int i = 0; i <= kSteps; ++i) {
    const double d = 0.5 * i / kSteps;
    const double t = static_cast<double>(i) / kSteps;
    const double scan = 1.0 - strength * (1.0 - std::exp(-d * d / two_sigma2));
    scan_level[static_cast<std::size_t>(i)] = std::pow(scan, 1.0 / kDisplayGamma);
    edge_level[static_cast<std::size_t>(i)] =
        std::pow(1.0 - kCrtVignette * t * t * t * t, 1.0 / kDisplayGamma);
  }
  const auto step = [](double t) {
    return static_cast<std::size_t>(std::min(std::abs(t), 1.0) * kSteps + 0.5);
  };
  const double px_per_x = static_cast<double>(p.w) / kScreenWidth;
  factor_.assign(width * static_cast<std::size_t>(p.h), 0);
  runs_.clear();
  run_first_.assign(static_cast<std::size_t>(p.h) + 1, 0);
  for (int oy = 0; oy < p.h; ++oy) {
    run_first_[static_cast<std::size_t>(oy)] = runs_.size();
    for (int ox = 0; ox < p.w; ++ox) {
      const ScreenPoint s = screen_point(curve, p, p.x + ox + 0.5, p.y + oy + 0.5);
      const int row = std::clamp(static_cast<int>(std::floor(s.y)), 0, kScreenHeight - 1);
      if (runs_.size() == run_first_[static_cast<std::size_t>(oy)] || runs_.back().row != row) {
        runs_.push_back({ox, row});
      }
      const double x = xs[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(ox)];
      const double inside = std::min(std::min(x, kScreenWidth - x) * px_per_x,
                                     std::min(s.y, kScreenHeight - s.y) * row_px);
      const double edge = std::clamp(inside + 0.5, 0.0, 1.0);
      if (edge <= 0.0) continue;  // black
      const double d = std::clamp(s.y - row - 0.5, -0.5, 0.5);
      const double level = scan_level[step(2.0 * d)] *
                           edge_level[step(x / (kScreenWidth / 2.0) - 1.0)] *
                           edge_level[step(s.y / (kScreenHeight / 2.0) - 1.0)] *
                           (edge < 1.0 ? std::pow(edge, 1.0 / kDisplayGamma) : 1.0);
      factor_[static_cast<std::size_t>(oy) * width + static_cast<std::size_t>(ox)] =
          static_cast<std::uint8_t>(128.0 * level + 0.5);
    }
  }
  run_first_.back() = runs_.size();
  samples_.assign(static_cast<std::size_t>(columns), 0);
  lines_.assign(width * kScreenHeight, 0);
}

// Row `y` of the frame as light, and its glow along the row, into `slot` of the rows at hand.
KIT_WIDER_VECTORS void CrtLook::light_row(int y, std::size_t slot, const PixelLayout& pl) {
  const std::array<int, 3> shifts = {pl.red_shift, pl.green_shift, pl.blue_shift};
  const std::array<float, 256>& light_of = light_of_level();
  constexpr int r = kCrtGlowRadius;
  const std::uint32_t* in = screen_.data() + y * kScreenWidth;
  std::array<RowLight, 3>& rows = rows_[slot];
  float* red = rows[0].light.data() + r;
  float* green = rows[1].light.data() + r;
  float* blue = rows[2].light.data() + r;
  for (int x = 0; x < kScreenWidth; ++x) {
    const std::uint32_t p = in[x];
    red[x] = light_of[(p >> shifts[0]) & 0xFFu];
    green[x] = light_of[(p >> shifts[1]) & 0xFFu];
    blue[x] = light_of[(p >> shifts[2]) & 0xFFu];
  }
  const std::array<float, 2 * r + 1> weights = glow_weights_;
  for (RowLight& row : rows) {
    const float* l = row.light.data();
    float* out = row.glow.data();
    for (int x = 0; x < kScreenWidth; ++x) {
      float sum = 0;
      for (int j = 0; j <= 2 * r; ++j) sum += weights[static_cast<std::size_t>(j)] * l[x + j];
      out[x] = sum;
    }
  }
}

// The frame as the screen's light: the tube's gamma, the glow, the beam's spread, and back to
// the display's levels, sub_ samples a pixel. The light is held to the power 2 / kDisplayGamma,
// so that a square root gives the display's level. A row at a time, with the one above and
// below it at hand.
KIT_WIDER_VECTORS void CrtLook::shade(const ShownFrame& frame) {
  frame.compose(screen_.data());
  const PixelLayout& pl = frame.layout;
  constexpr int r = kCrtGlowRadius;
  std::array<std::array<float, kScreenWidth + 2>, 3> glow{};  // black beyond either end
  light_row(0, 0, pl);
  for (int y = 0; y < kScreenHeight; ++y) {
    if (y + 1 < kScreenHeight) light_row(y + 1, static_cast<std::size_t>((y + 1) % 3), pl);
    const std::array<RowLight, 3>& mid = rows_[static_cast<std::size_t>(y % 3)];
    for (std::size_t c = 0; c < 3; ++c) {
      const float* here = mid[c].glow.data();
      const float* above =
          y > 0 ? rows_[static_cast<std::size_t>((y + 2) % 3)][c].glow.data() : zero_row_.data();
      const float* below = y + 1 < kScreenHeight
                               ? rows_[static_cast<std::size_t>((y + 1) % 3)][c].glow.data()
                               : zero_row_.data();
      for (std::size_t x = 0; x < kScreenWidth; ++x) {
        glow[c][x + 1] = 0.5f * here[x] + 0.25f * (above[x] + below[x]);
      }
    }
    const float* lr = mid[0].light.data() + r - 1;
    const float* lg = mid[1].light.data() + r - 1;
    const float* lb = mid[2].light.data() + r - 1;
    const float* gr = glow[0].data();
    const float* gg = glow[1].data();
    const float* gb = glow[2].data();
    const std::uint32_t opaque = pl.opaque;
    const int red_shift = pl.red_shift, green_shift = pl.green_shift, blue_shift = pl.blue_shift;
    std::uint32_t* row_samples = samples_.data();  // sub_ runs of 320: each pixel's first, ...
    // Each sample from its pixel and the one beside it, as the display's levels in place in a
    // pixel; the shares of spread and glow make 1, so a level never passes 255.
    for (int k = 0; k < sub_; ++k) {
      const SampleWeights& w = sample_weights_[static_cast<std::size_t>(k)];
      const float s0 = w.spread[0], s1 = w.spread[1], g0 = w.glow[0], g1 = w.glow[1];
      const int o = w.first + 1;  // the rows begin one pixel before the screen's
      const auto level = [=](const float* l, const float* g, int x) {
        const float total = s0 * l[x + o] + s1 * l[x + o + 1] + g0 * g[x + o] + g1 * g[x + o + 1];
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>(std::sqrt(total) * 255.0f + 0.5f));
      };
      std::uint32_t* out = row_samples + k * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) {
        out[x] = opaque | level(lr, gr, x) << red_shift | level(lg, gg, x) << green_shift |
                 level(lb, gb, x) << blue_shift;
      }
    }
    // The row as its scanline shows it across the output's columns.
    const auto width = static_cast<std::size_t>(layout_.picture.w);
    const std::uint16_t* sample = scan_sample_.data() + static_cast<std::size_t>(y) * width;
    std::uint32_t* line = lines_.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t ox = 0; ox < width; ++ox) line[ox] = row_samples[sample[ox]];
  }
}

bool CrtLook::draw(const ShownFrame& frame, const Layout& layout, std::uint8_t* pixels,
                   std::ptrdiff_t pitch, int w, int h) {
  const bool whole = frame.whole || !(layout == layout_);
  if (!(layout == layout_)) build(layout);
  const Rect& p = layout_.picture;
  if (whole) {  // the margins; the picture is drawn whole every frame
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
      if (y < p.y || y >= p.y + p.h) {
        std::fill_n(row, w, frame.layout.opaque);
      } else {
        std::fill_n(row, p.x, frame.layout.opaque);
        std::fill(row + p.x + p.w, row + w, frame.layout.opaque);
      }
    }
  }
  shade(frame);
  // Each output pixel from the scanline it lies in.
  const auto width = static_cast<std::size_t>(p.w);
  const std::uint32_t opaque = frame.layout.opaque;
  std::uint8_t* origin = pixels + static_cast<std::ptrdiff_t>(p.y) * pitch + p.x * 4;
  for (int oy = 0; oy < p.h; ++oy) {
    auto* out = reinterpret_cast<std::uint32_t*>(origin + static_cast<std::ptrdiff_t>(oy) * pitch);
    const std::uint8_t* factor = factor_.data() + static_cast<std::size_t>(oy) * width;
    const std::size_t last = run_first_[static_cast<std::size_t>(oy) + 1];
    for (std::size_t i = run_first_[static_cast<std::size_t>(oy)]; i < last; ++i) {
      const int begin = runs_[i].begin;
      const int end = i + 1 < last ? runs_[i + 1].begin : p.w;
      const std::uint32_t* line = lines_.data() + static_cast<std::size_t>(runs_[i].row) * width;
      dim_span(line + begin, factor + begin, opaque, out + begin, end - begin);
    }
  }
  return whole;
}

}  // namespace vga
