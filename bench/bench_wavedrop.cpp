#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/ratios.h"
#include "vga/machine.h"
#include "vga/palette.h"
#include "wavedrop/wavedrop.h"

namespace {

// One pass without its pause: the row moves, the new top row, one rotation step.
void BM_WavedropPass(benchmark::State& state) {
  auto& m = vga::machine();
  m.reset();
  m.host = &vga::the_bare_host;  // no host: the pause of the rotation costs nothing
  Set_Rotate_Pause(0);
  for (auto _ : state) {
    wavedrop::Run_It();
    benchmark::DoNotOptimize(m.vram.data());
  }
}
BENCHMARK(BM_WavedropPass);

void BM_MemmoveReference(benchmark::State& state) {
  auto& m = vga::machine();
  for (auto _ : state) {
    std::memmove(m.vram.data() + 320, m.vram.data(), 63680);
    for (int x = 0; x < 320; ++x) m.vram[x] = std::uint8_t(x);
    benchmark::DoNotOptimize(m.vram.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemmoveReference);

const kit_bench::RegisterRatio kWavedrop{{"wavedrop pass / memmove of 63,680 bytes + 320 stores",
                                          "BM_WavedropPass", "BM_MemmoveReference", 1.5, true}};

}  // namespace
