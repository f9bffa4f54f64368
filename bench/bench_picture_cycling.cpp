#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/ratios.h"
#include "hosts/core/frame.h"
#include "hosts/core/picture_view.h"
#include "pictures/picture_show.h"

namespace {

constexpr int kSide = 1024;  // the largest picture there is

// The largest picture, every entry in use, four ranges turning 60 steps a second (or sixteen,
// of sixteen entries each, the most a picture keeps).
struct Fixture {
  explicit Fixture(bool sixteen = false) {
    auto made = std::make_shared<vga::Picture>();
    made->width = made->height = kSide;
    made->pixels.resize(std::size_t(kSide) * kSide);
    for (std::size_t i = 0; i < made->pixels.size(); ++i) {
      made->pixels[i] = std::uint8_t(i * 7 + i / kSide);
    }
    made->ranges = {{16, 31, 60, false, true},
                    {32, 63, 60, true, true},
                    {64, 127, 60, false, true},
                    {128, 191, 60, true, true}};
    if (sixteen) {
      made->ranges.clear();
      for (int r = 0; r < 16; ++r) {
        made->ranges.push_back(
            {std::uint8_t(16 * r), std::uint8_t(16 * r + 15), 60, r % 2 == 1, true});
      }
    }
    picture = made;
    for (std::size_t i = 0; i < 256; ++i) {
      dac[i] = {std::uint8_t(i % 64), std::uint8_t((i * 3) % 64), std::uint8_t(63 - i % 64)};
    }
  }
  std::shared_ptr<const vga::Picture> picture;
  std::array<RGB_color, 256> dac{};
  std::vector<std::uint32_t> out = std::vector<std::uint32_t>(std::size_t(kSide) * kSide);
  vga::PictureScaler scaler;
  const vga::Layout layout = vga::layout_for(kSide, kSide, kSide, kSide, kSide);

  void draw(const std::array<RGB_color, 256>& colours) {
    const vga::ColourLut lut = vga::colour_lut(colours, vga::kArgb8888);
    scaler.draw(*picture, lut, vga::kArgb8888.opaque, layout,
                reinterpret_cast<std::uint8_t*>(out.data()), kSide * 4, kSide, kSide);
    benchmark::DoNotOptimize(out.data());
  }
};

// One step of the four ranges: the table turned, its LUT rebuilt, the picture drawn at 1:1.
void BM_PictureCyclingStep(benchmark::State& state) {
  Fixture f;
  vga::PictureShow show(f.picture);
  std::int64_t time_ns = 0;
  for (auto _ : state) {
    time_ns += 1'000'000'000 / 60 + 1;
    show.update(f.dac, 1, time_ns);
    f.draw(show.colours());
  }
}
BENCHMARK(BM_PictureCyclingStep);

// The same step with sixteen ranges: the turning's own share of a step.
void BM_PictureCyclingStep16(benchmark::State& state) {
  Fixture f(true);
  vga::PictureShow show(f.picture);
  std::int64_t time_ns = 0;
  for (auto _ : state) {
    time_ns += 1'000'000'000 / 60 + 1;
    show.update(f.dac, 1, time_ns);
    f.draw(show.colours());
  }
}
BENCHMARK(BM_PictureCyclingStep16);

// The same picture drawn when the table itself changed: the plain conversion.
void BM_PicturePlainConversion(benchmark::State& state) {
  Fixture f;
  std::uint32_t serial = 0;
  vga::PictureShow show(
      std::make_shared<vga::Picture>(vga::Picture{"plain", kSide, kSide, f.picture->pixels, {}}));
  for (auto _ : state) {
    std::swap(f.dac[1], f.dac[2]);
    show.update(f.dac, ++serial, 0);
    f.draw(show.colours());
  }
}
BENCHMARK(BM_PicturePlainConversion);

// The same step shown smaller, as the window test shows it beside the editor: 640 x 640, each
// output pixel mixed from four of the picture's.
void BM_PictureCyclingStepShrunk(benchmark::State& state) {
  Fixture f;
  constexpr int kShown = 640;
  const vga::Layout shrunk = vga::layout_for(kShown, kShown, kSide, kSide, kSide);
  std::vector<std::uint32_t> out(std::size_t(kShown) * kShown);
  vga::PictureShow show(f.picture);
  std::int64_t time_ns = 0;
  for (auto _ : state) {
    time_ns += 1'000'000'000 / 60 + 1;
    show.update(f.dac, 1, time_ns);
    const vga::ColourLut lut = vga::colour_lut(show.colours(), vga::kArgb8888);
    f.scaler.draw(*f.picture, lut, vga::kArgb8888.opaque, shrunk,
                  reinterpret_cast<std::uint8_t*>(out.data()), kShown * 4, kShown, kShown);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PictureCyclingStepShrunk);

// The floor of a step: the output written once, by the C library's fill.
void BM_PictureOutputFill(benchmark::State& state) {
  Fixture f;
  std::uint32_t value = 0;
  for (auto _ : state) {
    std::memset(f.out.data(), int(++value & 0xFF), f.out.size() * sizeof f.out[0]);
    benchmark::DoNotOptimize(f.out.data());
  }
}
BENCHMARK(BM_PictureOutputFill);

const kit_bench::RegisterRatio kCyclingFloor{
    {"picture cycling step (4 ranges, 1024 x 1024 at 1:1) / a fill of its output",
     "BM_PictureCyclingStep", "BM_PictureOutputFill", 2.0, true}};

const kit_bench::RegisterRatio kCycling{
    {"picture cycling step (4 ranges) / plain picture conversion", "BM_PictureCyclingStep",
     "BM_PicturePlainConversion", 1.1, true}};

}  // namespace
