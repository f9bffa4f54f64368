#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ratios.h"
#include "hosts/core/frame.h"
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
    // The table is rebuilt every frame, as when the palette cycles.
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

const kit_bench::RegisterRatio kFrame{{"frame conversion / SDL blit of INDEX8 to ARGB8888",
                                       "BM_FrameConversion", "BM_SdlBlitReference", 0.5, true}};

}  // namespace
