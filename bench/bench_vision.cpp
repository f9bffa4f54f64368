// The screen shown as a colour-vision deficiency sees it, against the plain view, side by side:
// a frame of wavedrop's kind whose palette cycles (the table changes every frame, so the table
// for the vision is made again every frame, the most the view can cost), through the kept
// tables and the sharp scaler into a 1280 x 960 buffer as into the window's surface; and the
// table alone, made plainly and for a vision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/ratios.h"
#include "colour/vision.h"
#include "hosts/core/frame.h"
#include "hosts/core/layout.h"
#include "hosts/core/scaler.h"
#include "hosts/core/shown_frame.h"
#include "machine/machine.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

struct Fixture {
  Fixture() {
    for (std::size_t i = 0; i < vga::kScreenBytes; ++i) {
      m.vram[i] = std::uint8_t(1 + (i + i / 320 * 3) % 254);
    }
    for (int i = 0; i < 256; ++i) {
      m.dac[std::size_t(i)] = {std::uint8_t(i % 64), std::uint8_t((i * 3) % 64),
                               std::uint8_t(63 - i % 64)};
    }
  }
  // The palette turned by one entry, as a cycling demo turns it each frame.
  void cycle() {
    std::rotate(m.dac.begin() + 1, m.dac.begin() + 2, m.dac.begin() + 255);
    ++m.dac_serial;
  }
  vga::Machine m;
  std::vector<std::uint32_t> out = std::vector<std::uint32_t>(kWidth * kHeight);
};

void BM_ViewPresented1280x960(benchmark::State& state) {
  const vga::Vision vision = vga::kVisions[static_cast<std::size_t>(state.range(0))];
  Fixture f;
  vga::FrameColours colours;
  vga::Scaler scaler;
  const vga::Layout layout = vga::layout_for(kWidth, kHeight, vga::kShownHeightAspect);
  auto* pixels = reinterpret_cast<std::uint8_t*>(f.out.data());
  for (auto _ : state) {
    f.cycle();
    const vga::ShownFrame frame = colours.frame(f.m, vga::kArgb8888, {.vision = vision}, false);
    scaler.draw(frame, layout, pixels, kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(f.out.data());
  }
}
BENCHMARK(BM_ViewPresented1280x960)->ArgName("vision")->DenseRange(0, 3);

void BM_ColourTable(benchmark::State& state) {
  const vga::Vision vision = vga::kVisions[static_cast<std::size_t>(state.range(0))];
  Fixture f;
  for (auto _ : state) {
    const vga::ColourLut lut = vga::colour_lut(f.m.dac, vga::kArgb8888, vision);
    benchmark::DoNotOptimize(lut.data());
  }
}
BENCHMARK(BM_ColourTable)->ArgName("vision")->DenseRange(0, 3);

const kit_bench::RegisterRatio kProtanView{
    {"a frame shown as protanopia sees it, the palette cycling, over the plain view "
     "(1280 x 960, sharp scaler)",
     "BM_ViewPresented1280x960/vision:1", "BM_ViewPresented1280x960/vision:0", 1.2, true}};
const kit_bench::RegisterRatio kTritanView{
    {"a frame shown as tritanopia sees it, the palette cycling, over the plain view "
     "(1280 x 960, sharp scaler)",
     "BM_ViewPresented1280x960/vision:3", "BM_ViewPresented1280x960/vision:0", 1.2, true}};

}  // namespace
