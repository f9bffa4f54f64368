#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/ratios.h"
#include "hosts/core/frame.h"
#include "hosts/core/shown_frame.h"
#include "machine/levels.h"
#include "machine/machine.h"

namespace {

// A frame with every entry in use and a palette of distinct colours.
struct Fixture {
  Fixture() {
    for (std::size_t i = 0; i < vga::kScreenBytes; ++i) pixels[i] = std::uint8_t(i * 7 + i / 320);
    for (int i = 0; i < 256; ++i) {
      dac[i] = {std::uint8_t(i % 64), std::uint8_t((i * 3) % 64), std::uint8_t(63 - i % 64)};
    }
  }
  std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  std::array<RGB_color, 256> dac{};
};

void BM_FrameConversion(benchmark::State& state) {
  Fixture f;
  std::vector<std::uint32_t> out(vga::kScreenBytes);
  for (auto _ : state) {
    // The table is rebuilt every frame, a new one, as when the palette cycles: nothing kept
    // from the last serves.
    std::rotate(f.dac.begin() + 16, f.dac.begin() + 17, f.dac.begin() + 32);
    const vga::ColourLut lut = vga::colour_lut(f.dac, vga::kArgb8888);
    vga::convert_frame(f.pixels, lut, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameConversion);

// Each way of the conversion, the table made once: what chose the one taken.
void BM_FrameConversionBy(benchmark::State& state) {
  const auto lanes = static_cast<vga::ConversionLanes>(state.range(0));
  if (!vga::has_conversion_lanes(lanes)) {
    state.SkipWithError("this processor has not these lanes");
    return;
  }
  Fixture f;
  std::vector<std::uint32_t> out(vga::kScreenBytes);
  const vga::ColourLut lut = vga::colour_lut(f.dac, vga::kArgb8888);
  for (auto _ : state) {
    vga::convert_pixels_with(lanes, f.pixels, lut, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameConversionBy)
    ->ArgName("portable_avx2_avx512")
    ->Arg(int(vga::ConversionLanes::portable))
    ->Arg(int(vga::ConversionLanes::avx2))
    ->Arg(int(vga::ConversionLanes::avx512));

// The same while the palette cycles: a new table every frame, so that nothing made from the
// last one serves.
void BM_FrameConversionCyclingBy(benchmark::State& state) {
  const auto lanes = static_cast<vga::ConversionLanes>(state.range(0));
  if (!vga::has_conversion_lanes(lanes)) {
    state.SkipWithError("this processor has not these lanes");
    return;
  }
  Fixture f;
  std::vector<std::uint32_t> out(vga::kScreenBytes);
  for (auto _ : state) {
    std::rotate(f.dac.begin() + 16, f.dac.begin() + 17, f.dac.begin() + 32);
    const vga::ColourLut lut = vga::colour_lut(f.dac, vga::kArgb8888);
    vga::convert_pixels_with(lanes, f.pixels, lut, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameConversionCyclingBy)
    ->ArgName("portable_avx2_avx512")
    ->Arg(int(vga::ConversionLanes::portable))
    ->Arg(int(vga::ConversionLanes::avx2))
    ->Arg(int(vga::ConversionLanes::avx512));

// SDL's own blit of the same 8-bit surface with the same palette into ARGB8888.
void BM_SdlBlitReference(benchmark::State& state) {
  Fixture f;
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(f.pixels.data(), 320, 200, 8, 320, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  std::array<SDL_Color, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    colours[i] = {vga::dac_to_8bit(f.dac[i].red), vga::dac_to_8bit(f.dac[i].green),
                  vga::dac_to_8bit(f.dac[i].blue), 255};
  }
  for (auto _ : state) {
    SDL_SetPaletteColors(source->format->palette, colours.data(), 0, 256);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    benchmark::DoNotOptimize(target->pixels);
  }
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlBlitReference);

// The editor's panel as a window shows it, the tables kept: the frame through the panel's own
// colours, then the strip and the two colour boxes (9,236 of the 64,000 pixels) through the live
// table; whole, as the CRT look and the renderer take it (`compose`), or row by row, as the
// scaler takes it (`row`). Beside it the same frame through the live table alone.
struct PanelFixture : Fixture {
  PanelFixture() {
    m.vram.fill(0);
    std::copy(pixels.begin(), pixels.end(), m.vram.begin());
    m.dac = dac;
    m.panel.shown = true;
    for (std::size_t i = 0; i < 256; ++i) m.panel.colours[i] = dac[255 - i];
    m.panel.live[0] = {32, 143, 285, 173};
    m.panel.live[1] = {50, 73, 90, 113};
    m.panel.live[2] = {170, 73, 210, 113};
    m.panel.live_count = 3;
  }
  vga::Machine m;
};

void BM_ShownFrame(benchmark::State& state) {
  PanelFixture f;
  const bool faithful = state.range(0) == 0;
  const bool by_rows = state.range(1) == 1;
  vga::FrameColours colours;
  std::vector<std::uint32_t> out(vga::kScreenBytes);
  for (auto _ : state) {
    const vga::ShownFrame frame = colours.frame(f.m, vga::kArgb8888, {.faithful = faithful}, false);
    if (by_rows) {
      for (int y = 0; y < vga::kScreenHeight; ++y) frame.row(y, out.data() + y * vga::kScreenWidth);
    } else {
      frame.compose(out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ShownFrame)->ArgNames({"panel", "rows"})->ArgsProduct({{0, 1}, {0, 1}});

const kit_bench::RegisterRatio kPanelWhole{
    {"the panel in its own colours, whole frame, over the frame "
     "through the live table alone",
     "BM_ShownFrame/panel:1/rows:0", "BM_ShownFrame/panel:0/rows:0", 1.5, true}};
const kit_bench::RegisterRatio kPanelRows{
    {"the panel in its own colours, row by row, over the rows "
     "through the live table alone",
     "BM_ShownFrame/panel:1/rows:1", "BM_ShownFrame/panel:0/rows:1", 1.5, true}};

const kit_bench::RegisterRatio kFrame{{"frame conversion / SDL blit of INDEX8 to ARGB8888",
                                       "BM_FrameConversion", "BM_SdlBlitReference", 0.5, true}};
// What a processor without AVX-512 takes, each way measured here by asking for it: a table
// that comes again by pairs of pixels, a new one by eight lookups.
const kit_bench::RegisterRatio kFramePortable{
    {"frame conversion without AVX2 or AVX-512 (pairs; eight plain lookups for a new table), "
     "the table made once / SDL blit",
     "BM_FrameConversionBy/portable_avx2_avx512:0", "BM_SdlBlitReference", 0.5, true}};
const kit_bench::RegisterRatio kFrameAvx2{
    {"frame conversion with AVX2, no AVX-512 (pairs; eight lookups into a register for a new "
     "table), the table made once / SDL blit",
     "BM_FrameConversionBy/portable_avx2_avx512:1", "BM_SdlBlitReference", 0.5, true}};
const kit_bench::RegisterRatio kFrameAvx2Cycling{
    {"the same, the palette cycling (a new table every frame) / SDL blit",
     "BM_FrameConversionCyclingBy/portable_avx2_avx512:1", "BM_SdlBlitReference", 0.5, true}};

}  // namespace
