#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratios.h"
#include "editor/tintbench.h"
#include "machine/machine.h"
#include "machine/services.h"

namespace {

const std::string& panel() {
  static const std::string path = vga::find_data_file("scr01.dat");
  return path;
}

void BM_PanelLoader(benchmark::State& state) {
  vga::machine().host = &vga::machine().bare_host;
  for (auto _ : state) {
    tintbench::Background(panel().c_str(), 0);
    benchmark::DoNotOptimize(vga::machine().vram.data());
  }
}
BENCHMARK(BM_PanelLoader)->Unit(benchmark::kMicrosecond);

void BM_SdlImagePcxLoader(benchmark::State& state) {
  for (auto _ : state) {
    SDL_Surface* surface = IMG_Load(panel().c_str());
    if (!surface) {
      state.SkipWithError(IMG_GetError());
      break;
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
}
BENCHMARK(BM_SdlImagePcxLoader)->Unit(benchmark::kMicrosecond);

const kit_bench::RegisterRatio kLoader{{"screen image loader / SDL2_image PCX loader (panel)",
                                        "BM_PanelLoader", "BM_SdlImagePcxLoader", 0.12, true}};

}  // namespace
