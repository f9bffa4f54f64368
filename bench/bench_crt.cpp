// The CRT look and the host's sharp scaler, each drawing one frame into a 1280 x 960 buffer as
// into the window's surface: the look's own cost, without the display's; and the cost of its
// tables when the window takes a new size.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "hosts/core/crt.h"
#include "hosts/core/scaler.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// A frame of wavedrop's kind: every pixel a different entry from its neighbours.
struct Fixture {
  Fixture() {
    for (std::size_t i = 0; i < vga::kScreenBytes; ++i) {
      pixels[i] = std::uint8_t(1 + (i + i / 320 * 3) % 254);
    }
    for (int i = 0; i < 256; ++i) {
      dac[i] = {std::uint8_t(i % 64), std::uint8_t((i * 3) % 64), std::uint8_t(63 - i % 64)};
    }
    lut = vga::colour_lut(dac, vga::kArgb8888);
  }
  vga::ShownFrame frame() const {
    return {std::span<const std::uint8_t, vga::kScreenBytes>(pixels), lut, vga::kArgb8888,
            vga::PointerSpot{}, false};
  }
  std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  std::array<RGB_color, 256> dac{};
  vga::ColourLut lut{};
  std::vector<std::uint32_t> out = std::vector<std::uint32_t>(kWidth * kHeight);
};

template <class Look>
void draw_frames(benchmark::State& state) {
  Fixture f;
  Look look;
  const vga::Layout layout = vga::layout_for(kWidth, kHeight, vga::kShownHeightAspect);
  const vga::ShownFrame frame = f.frame();
  auto* pixels = reinterpret_cast<std::uint8_t*>(f.out.data());
  look.draw(frame, layout, pixels, kWidth * 4, kWidth, kHeight);  // the layout's tables
  for (auto _ : state) {
    look.draw(frame, layout, pixels, kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(f.out.data());
  }
}

void BM_CrtLook1280x960(benchmark::State& state) {
  draw_frames<vga::CrtLook>(state);
}
BENCHMARK(BM_CrtLook1280x960);

void BM_SharpScaler1280x960(benchmark::State& state) {
  draw_frames<vga::Scaler>(state);
}
BENCHMARK(BM_SharpScaler1280x960);

// A new size: the look's tables of the layout.
void BM_CrtLookNewLayout(benchmark::State& state) {
  Fixture f;
  vga::CrtLook look;
  const vga::Layout layout = vga::layout_for(kWidth, kHeight, vga::kShownHeightAspect);
  const vga::ShownFrame frame = f.frame();
  auto* pixels = reinterpret_cast<std::uint8_t*>(f.out.data());
  for (auto _ : state) {
    look.forget();
    look.draw(frame, layout, pixels, kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(f.out.data());
  }
}
BENCHMARK(BM_CrtLookNewLayout)->Unit(benchmark::kMillisecond);

}  // namespace
